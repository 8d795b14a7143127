-- Demo company: a food and cleaning-products distributor of the interior of
-- São Paulo, with a branch in Paraná. Everything is generated here, set-based,
-- from a seeded hash (no random()), and dated from the server clock's day, so
-- that loading twice on the same day gives the same rows and the desk always
-- shows the current week.
--
-- The scale (psql variable `scale`, 1 when not given) multiplies clients,
-- products and history: scale 1 is about 300 clients and 3,000 products.

\if :{?scale}
\else
\set scale 1
\endif

SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS orvex_demo;

-- The day the data is dated from and the scale it was built with.
CREATE TABLE orvex_demo.carga (
  id      integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  hoje    timestamp(0) NOT NULL,          -- today, at midnight
  domingo timestamp(0) NOT NULL,          -- Sunday that opens the desk's week
  escala  integer      NOT NULL CHECK (escala >= 1)
);
INSERT INTO orvex_demo.carga (hoje, domingo, escala)
SELECT d, d - make_interval(days => extract(dow FROM d)::int), greatest(:scale::int, 1)
  FROM (SELECT date_trunc('day', orvex.sysdate())::timestamp(0) AS d) x;

CREATE FUNCTION orvex_demo.hoje() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$ SELECT hoje FROM orvex_demo.carga $$;
CREATE FUNCTION orvex_demo.domingo() RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$ SELECT domingo FROM orvex_demo.carga $$;
CREATE FUNCTION orvex_demo.escala() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT escala FROM orvex_demo.carga $$;

-- Seeded pseudo-random integer in [0, n): the first 60 bits of the md5 of
-- the seed (an integral number, keys included) and of an optional salt, so
-- that two uses of the same key draw independent values.
CREATE FUNCTION orvex_demo.rnd(seed numeric, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (('x' || substr(md5(seed::text), 1, 15))::bit(60)::bigint % greatest(n, 1))::integer
$$;
CREATE FUNCTION orvex_demo.rnd(sal text, seed numeric, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT (('x' || substr(md5(sal || ':' || seed::text), 1, 15))::bit(60)::bigint % greatest(n, 1))::integer
$$;
-- The same as a fraction in [0, 1).
CREATE FUNCTION orvex_demo.frac(sal text, seed numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT orvex_demo.rnd(sal, seed, 1000000)::numeric / 1000000
$$;
-- One element of a list, drawn by the seed.
CREATE FUNCTION orvex_demo.um(sal text, seed numeric, lista text[]) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT lista[1 + orvex_demo.rnd(sal, seed, cardinality(lista))]
$$;

-- CNPJ with its two check digits, formatted 99.999.999/9999-99, from the
-- 8-digit root and the 4-digit branch number.
CREATE FUNCTION orvex_demo.cnpj(raiz bigint, filial integer) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  WITH b AS (SELECT lpad((raiz % 100000000)::text, 8, '0') || lpad(filial::text, 4, '0') AS n12),
  d1 AS (
    SELECT n12, CASE WHEN 11 - s % 11 >= 10 THEN 0 ELSE 11 - s % 11 END AS d
      FROM b, LATERAL (SELECT sum(substr(n12, i, 1)::int * (ARRAY[5,4,3,2,9,8,7,6,5,4,3,2])[i]) AS s
                         FROM generate_series(1, 12) i) x),
  d2 AS (
    SELECT n12 || d AS n13, CASE WHEN 11 - s % 11 >= 10 THEN 0 ELSE 11 - s % 11 END AS d
      FROM d1, LATERAL (SELECT sum(substr(n12 || d, i, 1)::int * (ARRAY[6,5,4,3,2,9,8,7,6,5,4,3,2])[i]) AS s
                          FROM generate_series(1, 13) i) x)
  SELECT (substr(n13, 1, 2) || '.' || substr(n13, 3, 3) || '.' || substr(n13, 6, 3) || '/' ||
          substr(n13, 9, 4) || '-' || substr(n13, 13, 1) || d)::varchar
    FROM d2
$$;

DO $$
BEGIN
  IF orvex_demo.cnpj(11222333, 1) <> '11.222.333/0001-81' THEN
    RAISE EXCEPTION 'orvex_demo.cnpj: check digits wrong (%)', orvex_demo.cnpj(11222333, 1);
  END IF;
END $$;

-- Logins of the demo agents (cluster-wide, created only when missing).
-- Demo-only passwords, equal to the login: never use them outside a demo.
DO $$
DECLARE n text;
BEGIN
  FOREACH n IN ARRAY ARRAY['ana', 'bruno', 'carla'] LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = n) THEN
      EXECUTE format('CREATE ROLE %I LOGIN NOINHERIT PASSWORD %L IN ROLE orvex_user', n, n);
    END IF;
  END LOOP;
END $$;

-- Word lists shared by the generators.
CREATE TABLE orvex_demo.cidade_demo (
  n          integer PRIMARY KEY,
  nome       varchar(40) NOT NULL,
  uf         varchar(2)  NOT NULL,
  ibge       integer     NOT NULL,
  ddd        integer     NOT NULL,
  cep_base   integer     NOT NULL,      -- first five digits of the city's postal codes
  peso       integer     NOT NULL,      -- how many clients it gets, relatively
  empresa    integer     NOT NULL       -- company that serves it
);
INSERT INTO orvex_demo.cidade_demo VALUES
  ( 1, 'Campinas',              'SP', 3509502, 19, 13010, 14, 1),
  ( 2, 'São Paulo',             'SP', 3550308, 11,  1010, 12, 1),
  ( 3, 'Ribeirão Preto',        'SP', 3543402, 16, 14010,  6, 1),
  ( 4, 'Sorocaba',              'SP', 3552205, 15, 18010,  5, 1),
  ( 5, 'Jundiaí',               'SP', 3525904, 11, 13201,  5, 1),
  ( 6, 'Piracicaba',            'SP', 3538709, 19, 13400,  5, 1),
  ( 7, 'Limeira',               'SP', 3526902, 19, 13480,  4, 1),
  ( 8, 'Americana',             'SP', 3501608, 19, 13465,  4, 1),
  ( 9, 'São Carlos',            'SP', 3548906, 16, 13560,  3, 1),
  (10, 'Araraquara',            'SP', 3503208, 16, 14800,  3, 1),
  (11, 'Bauru',                 'SP', 3506003, 14, 17010,  3, 1),
  (12, 'Santos',                'SP', 3548500, 13, 11010,  3, 1),
  (13, 'São José dos Campos',   'SP', 3549904, 12, 12210,  3, 1),
  (14, 'Franca',                'SP', 3516200, 16, 14400,  2, 1),
  (15, 'Marília',               'SP', 3529005, 14, 17500,  2, 1),
  (16, 'Presidente Prudente',   'SP', 3541406, 18, 19010,  2, 1),
  (17, 'Belo Horizonte',        'MG', 3106200, 31, 30110,  4, 1),
  (18, 'Uberlândia',            'MG', 3170206, 34, 38400,  3, 1),
  (19, 'Poços de Caldas',       'MG', 3151800, 35, 37701,  2, 1),
  (20, 'Pouso Alegre',          'MG', 3152501, 35, 37550,  2, 1),
  (21, 'Uberaba',               'MG', 3170107, 34, 38010,  2, 1),
  (22, 'Varginha',              'MG', 3170701, 35, 37010,  1, 1),
  (23, 'Juiz de Fora',          'MG', 3136702, 32, 36010,  1, 1),
  (24, 'Londrina',              'PR', 4113700, 43, 86010,  5, 2),
  (25, 'Maringá',               'PR', 4115200, 44, 87010,  4, 2),
  (26, 'Curitiba',              'PR', 4106902, 41, 80010,  4, 2),
  (27, 'Ponta Grossa',          'PR', 4119905, 42, 84010,  2, 2),
  (28, 'Cascavel',              'PR', 4104808, 45, 85801,  2, 2),
  (29, 'Foz do Iguaçu',         'PR', 4108304, 45, 85851,  1, 2),
  (30, 'Apucarana',             'PR', 4101408, 43, 86800,  1, 2);

-- City of the k-th client draw, weighted.
CREATE TABLE orvex_demo.cidade_sorteio AS
SELECT row_number() OVER (ORDER BY c.n, g) - 1 AS pos, c.n
  FROM orvex_demo.cidade_demo c, generate_series(1, c.peso) g;

CREATE FUNCTION orvex_demo.lista(nome text) RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE nome
    WHEN 'familia' THEN ARRAY['Silva','Santos','Oliveira','Souza','Rodrigues','Ferreira','Alves','Pereira',
      'Lima','Gomes','Costa','Ribeiro','Martins','Carvalho','Almeida','Lopes','Soares','Fernandes','Vieira',
      'Barbosa','Rocha','Dias','Nascimento','Andrade','Moreira','Nunes','Marques','Machado','Mendes','Freitas',
      'Cardoso','Ramos','Gonçalves','Santana','Teixeira','Bortolotto','Zanella','Tomazini','Bertoldi','Pacheco',
      'Moretti','Fontana','Cavalcanti','Guimarães','Pizzolato','Yamamoto','Nakamura','Haddad','Kowalski','Bianchi',
      'Rossi','Coutinho','Brandão','Camargo','Prado','Toledo','Sampaio','Amaral','Padovani','Furlan']
    WHEN 'lugar' THEN ARRAY['São Jorge','Bom Jesus','Santa Luzia','Nossa Senhora Aparecida','Boa Vista',
      'Primavera','Estrela','Central','Vila Nova','Jardim América','Três Irmãos','Bela Vista','Progresso',
      'Real','Popular','da Praça','Aliança','Paraíso','São Cristóvão','Santo Antônio','Sol Nascente','Bom Preço',
      'Dois Irmãos','Avenida','da Estação','Santa Rita','Brasil','Nova Era','Pioneiro','Mirante']
    WHEN 'ramo' THEN ARRAY['Supermercado','Mercearia','Padaria','Atacadão','Empório','Mercadinho',
      'Minimercado','Supermercado','Mercearia','Padaria e Confeitaria','Açougue e Mercearia','Sacolão',
      'Restaurante','Lanchonete','Distribuidora','Armazém','Casa de Carnes','Hotel','Cantina','Supermercado']
    WHEN 'sufixo' THEN ARRAY['Ltda','Ltda','Ltda - ME','EIRELI','Ltda - EPP','Comércio de Alimentos Ltda',
      'Comércio Varejista Ltda','& Cia Ltda','& Filhos Ltda','S.A.']
    WHEN 'rua' THEN ARRAY['Rua Sete de Setembro','Avenida Brasil','Rua XV de Novembro','Avenida Santos Dumont',
      'Rua Tiradentes','Avenida Dom Pedro II','Avenida Getúlio Vargas','Rua Barão de Jaguara','Rua das Palmeiras',
      'Rua José Bonifácio','Rua Marechal Deodoro','Avenida Rio Branco','Avenida Independência',
      'Rua Campos Sales','Rua Francisco Glicério','Avenida Presidente Vargas','Rua São Paulo','Rua Paraná',
      'Rua Minas Gerais','Avenida das Nações','Rua Sete de Abril','Rua Duque de Caxias','Rua Floriano Peixoto',
      'Avenida Amazonas','Rua Benjamin Constant','Rua Quintino Bocaiúva','Avenida Higienópolis',
      'Rua Santa Catarina','Rua Voluntários da Pátria','Avenida Bandeirantes']
    WHEN 'bairro' THEN ARRAY['Centro','Vila Industrial','Jardim Paulista','Vila Nova','Jardim América',
      'Boa Vista','São Bernardo','Jardim das Flores','Parque Industrial','Vila Rica','Bela Vista','Alto da Glória',
      'Jardim Europa','Vila Operária','Santa Terezinha','Jardim Bandeirantes','Cidade Nova','Vila Maria',
      'Jardim Primavera','São José']
    WHEN 'nome' THEN ARRAY['José','Maria','João','Antônio','Francisco','Carlos','Paulo','Pedro','Lucas','Luiz',
      'Marcos','Luís','Gabriel','Rafael','Daniel','Marcelo','Bruna','Juliana','Patrícia','Aline','Sandra',
      'Camila','Fernanda','Adriana','Renata','Roberto','Sérgio','Cláudia','Márcia','Rodrigo','Tatiane','Edson',
      'Valdir','Rosângela','Simone','Luciana']
    WHEN 'cargo' THEN ARRAY['Comprador','Compradora','Proprietário','Proprietária','Gerente','Encarregado de compras',
      'Sócio','Financeiro']
  END
$$;
