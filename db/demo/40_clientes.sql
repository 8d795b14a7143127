-- Clients (about 300 × scale): in every block of 300, one network of eight
-- stores under one head office, ten head offices with two branches each and
-- independent shops; a few people (CPF). Some are blocked (latest block
-- history entry 'B' and situation 3 "Bloqueado"), some have an inactive
-- entity, some pay by card (charge kind of TIPO 'CT'). Entities, phones,
-- delivery places, agents, tables, sections, categories, agreements, block
-- history, credit requests and attachments come with them.

-- CPF with its two check digits, formatted 999.999.999-99.
CREATE FUNCTION orvex_demo.cpf(raiz bigint) RETURNS varchar
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  WITH b AS (SELECT lpad((raiz % 1000000000)::text, 9, '0') AS n9),
  d1 AS (
    SELECT n9, CASE WHEN 11 - s % 11 >= 10 THEN 0 ELSE 11 - s % 11 END AS d
      FROM b, LATERAL (SELECT sum(substr(n9, i, 1)::int * (11 - i)) AS s FROM generate_series(1, 9) i) x),
  d2 AS (
    SELECT n9 || d AS n10, CASE WHEN 11 - s % 11 >= 10 THEN 0 ELSE 11 - s % 11 END AS d
      FROM d1, LATERAL (SELECT sum(substr(n9 || d, i, 1)::int * (12 - i)) AS s FROM generate_series(1, 10) i) x)
  SELECT (substr(n10, 1, 3) || '.' || substr(n10, 4, 3) || '.' || substr(n10, 7, 3) || '-' || substr(n10, 10, 1) || d)::varchar
    FROM d2
$$;

-- Text without accents, for e-mail addresses.
CREATE FUNCTION orvex_demo.sem_acento(t text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT translate(t, 'áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ', 'aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC')
$$;

CREATE TABLE orvex_demo.cliente_demo AS
WITH base AS (
  SELECT i, (i - 1) / 300 AS b, (i - 1) % 300 + 1 AS j
    FROM generate_series(1, 300 * orvex_demo.escala()) i
), grp AS (
  SELECT base.*,
         CASE WHEN j <= 8 THEN 'R' WHEN j <= 38 THEN 'G' ELSE 'S' END AS forma,
         -- key of the company root (the first client of its group) and branch number
         CASE WHEN j <= 8 THEN b * 300 + 1 WHEN j <= 38 THEN b * 300 + 9 + ((j - 9) / 3) * 3 ELSE b * 300 + j END AS chave,
         CASE WHEN j <= 8 THEN j WHEN j <= 38 THEN (j - 9) % 3 + 1 ELSE 1 END AS filial,
         j % 50 = 45 AS pessoa
    FROM base
), nomes AS MATERIALIZED (
  SELECT g.*,
         orvex_demo.um('ramo', g.chave, orvex_demo.lista('ramo')) AS ramo,
         CASE WHEN g.b = 0 AND g.forma = 'R' THEN 'Bortolotto'
              ELSE orvex_demo.um('fam', g.chave, orvex_demo.lista('familia')) END AS fam,
         orvex_demo.um('fam2', g.chave, orvex_demo.lista('familia')) AS fam2,
         orvex_demo.um('lugar', g.chave, orvex_demo.lista('lugar')) AS lugar,
         orvex_demo.um('sufixo', g.chave, orvex_demo.lista('sufixo')) AS sufixo,
         orvex_demo.um('nome', g.i, orvex_demo.lista('nome')) AS pnome,
         orvex_demo.rnd('tiponome', g.chave, 10) < 6 AS por_familia,
         s.n AS cid_sorteio
    FROM grp g
    JOIN orvex_demo.cidade_sorteio s
      ON s.pos = orvex_demo.rnd('cidade', CASE WHEN g.forma = 'S' THEN g.i ELSE g.chave END,
                                (SELECT count(*)::int FROM orvex_demo.cidade_sorteio))
), c AS MATERIALIZED (
  SELECT n.*,
         -- the network sits around Campinas
         CASE WHEN n.forma = 'R' THEN (ARRAY[1, 1, 5, 6, 7, 8, 1, 6])[n.j] ELSE n.cid_sorteio END AS cidade,
         CASE
           WHEN n.forma = 'R' THEN 'Super ' || n.fam || ' - Loja ' || n.j
           WHEN n.pessoa THEN n.pnome || ' Lanches'
           WHEN n.por_familia THEN n.ramo || ' ' || n.fam
           ELSE n.ramo || ' ' || n.lugar
         END || CASE WHEN n.forma = 'G' THEN CASE n.filial WHEN 1 THEN ' - Matriz' ELSE ' - Filial ' || n.filial END ELSE '' END AS fantasia,
         CASE
           WHEN n.forma = 'R' THEN 'Supermercados ' || n.fam || ' Ltda'
           WHEN n.pessoa THEN n.pnome || ' ' || n.fam2 || ' ' || n.fam
           WHEN n.por_familia THEN
             CASE WHEN n.sufixo LIKE 'Com%' THEN n.fam || ' ' || n.sufixo ELSE n.ramo || ' ' || n.fam || ' ' || n.sufixo END
           ELSE n.fam || ' & ' || n.fam2 || ' ' ||
             CASE WHEN n.sufixo LIKE 'Com%' THEN n.sufixo ELSE 'Comércio de Alimentos ' || n.sufixo END
         END AS razao,
         10000000 + (n.chave::bigint * 104729) % 89999999 AS raiz
    FROM nomes n
)
SELECT c.i, c.b, c.j, 1000 + c.i AS codigo, 1000 + c.i AS entidade, c.forma, c.filial, c.pessoa, c.chave,
       c.ramo, left(c.fantasia, 60) AS fantasia, left(c.razao, 100) AS razao, c.cidade, cd.uf, cd.empresa, cd.ddd, cd.nome AS nome_cidade,
       CASE WHEN c.pessoa THEN orvex_demo.cpf(c.raiz * 10 + c.i % 10) ELSE orvex_demo.cnpj(c.raiz, c.filial) END AS cgc,
       CASE WHEN c.forma = 'S' OR c.pessoa THEN NULL ELSE orvex_demo.cnpj(c.raiz, 1) END AS cgc_matriz,
       CASE WHEN c.forma = 'R' THEN 6
            WHEN c.ramo IN ('Restaurante', 'Lanchonete', 'Hotel', 'Cantina') OR c.pessoa THEN 5
            WHEN c.ramo IN ('Padaria', 'Padaria e Confeitaria') THEN 3
            WHEN c.ramo IN ('Atacadão', 'Distribuidora') THEN 4
            WHEN c.ramo = 'Supermercado' THEN 1
            ELSE 2 END AS tipo_cliente,
       CASE WHEN c.cidade IN (1, 5, 6, 7, 8) THEN 1 WHEN c.cidade = 2 THEN 2 WHEN c.cidade IN (3, 9, 10, 14) THEN 3
            WHEN c.cidade IN (4, 12, 13) THEN 4 WHEN c.cidade IN (11, 15, 16) THEN 5 WHEN c.cidade BETWEEN 17 AND 23 THEN 6
            WHEN c.cidade IN (24, 25, 30) THEN 7 ELSE 8 END AS regiao,
       -- the agent who calls the client: ANA keeps the network
       CASE WHEN c.forma = 'R' THEN 1
            WHEN cd.empresa = 2 THEN CASE WHEN orvex_demo.rnd('ag', c.i, 100) < 70 THEN 3 ELSE 5 END
            ELSE CASE WHEN orvex_demo.rnd('ag', c.i, 100) < 38 THEN 1
                      WHEN orvex_demo.rnd('ag', c.i, 100) < 68 THEN 2
                      WHEN orvex_demo.rnd('ag', c.i, 100) < 78 THEN 3
                      ELSE 4 END END AS agente,
       orvex_demo.rnd('bloq', c.i, 100) < 6 AND c.j <> 1 AS bloqueado,
       orvex_demo.rnd('bloq', c.i, 100) BETWEEN 6 AND 8 AND c.j > 8 AS inativo,
       orvex_demo.rnd('bloq', c.i, 100) BETWEEN 9 AND 16 AS novo,
       orvex_demo.rnd('bloq', c.i, 100) BETWEEN 17 AND 20 AS so_vista,
       CASE WHEN orvex_demo.rnd('cartao', c.i, 100) < 8
              OR (orvex_demo.rnd('bloq', c.i, 100) < 6 AND orvex_demo.rnd('cartao_bloq', c.i, 3) = 0) THEN 5
            WHEN orvex_demo.rnd('cartao', c.i, 100) < 12 THEN 6 END AS cartao
  FROM c JOIN orvex_demo.cidade_demo cd ON cd.n = c.cidade;
ALTER TABLE orvex_demo.cliente_demo ADD PRIMARY KEY (codigo);
ANALYZE orvex_demo.cliente_demo;

-- Client's registration data shared by the entity and the client rows.
CREATE TABLE orvex_demo.cliente_endereco AS
SELECT c.codigo,
       lpad((c.cidade_cep / 1000)::text, 5, '0') || '-' || lpad((c.cidade_cep % 1000)::text, 3, '0') AS cep,
       orvex_demo.um('rua', c.codigo, orvex_demo.lista('rua')) AS endereco,
       (10 + orvex_demo.rnd('num', c.codigo, 2400))::text AS numero,
       orvex_demo.um('bairro', c.codigo, orvex_demo.lista('bairro')) AS bairro,
       '(' || c.ddd || ') ' || (2 + orvex_demo.rnd('f1', c.codigo, 3)) || lpad(orvex_demo.rnd('f2', c.codigo, 1000)::text, 3, '0')
           || '-' || lpad(orvex_demo.rnd('f3', c.codigo, 10000)::text, 4, '0') AS fone,
       '(' || c.ddd || ') 9' || lpad(orvex_demo.rnd('c1', c.codigo, 10000)::text, 4, '0')
           || '-' || lpad(orvex_demo.rnd('c2', c.codigo, 10000)::text, 4, '0') AS celular,
       lower(left(regexp_replace(orvex_demo.sem_acento(c.fantasia), '[^A-Za-z0-9]', '', 'g'), 24)) AS dominio,
       orvex_demo.um('contato', c.codigo, orvex_demo.lista('nome')) AS contato,
       orvex_demo.um('cargo', c.codigo, orvex_demo.lista('cargo')) AS cargo,
       CASE c.uf
         WHEN 'SP' THEN lpad(orvex_demo.rnd('ie', c.codigo, 1000)::text, 3, '0') || '.' || lpad(orvex_demo.rnd('ie2', c.codigo, 1000)::text, 3, '0')
                        || '.' || lpad(orvex_demo.rnd('ie3', c.codigo, 1000)::text, 3, '0') || '.' || lpad(orvex_demo.rnd('ie4', c.codigo, 1000)::text, 3, '0')
         WHEN 'MG' THEN lpad(orvex_demo.rnd('ie', c.codigo, 1000)::text, 3, '0') || '.' || lpad(orvex_demo.rnd('ie2', c.codigo, 1000000)::text, 6, '0')
                        || '.' || lpad(orvex_demo.rnd('ie3', c.codigo, 100)::text, 2, '0') || '-' || lpad(orvex_demo.rnd('ie4', c.codigo, 100)::text, 2, '0')
         ELSE lpad(orvex_demo.rnd('ie', c.codigo, 100000000)::text, 8, '0') || '-' || lpad(orvex_demo.rnd('ie2', c.codigo, 100)::text, 2, '0')
       END AS ie,
       orvex_demo.hoje() - make_interval(days => CASE WHEN c.novo THEN 5 + orvex_demo.rnd('cad', c.codigo, 80)
                                                     ELSE 200 + orvex_demo.rnd('cad', c.codigo, 3000) END) AS cadastro
  FROM (SELECT cl.*, cd.cep_base * 1000 + orvex_demo.rnd('cep', cl.codigo, 990) AS cidade_cep
          FROM orvex_demo.cliente_demo cl JOIN orvex_demo.cidade_demo cd ON cd.n = cl.cidade) c;
ALTER TABLE orvex_demo.cliente_endereco ADD PRIMARY KEY (codigo);
ANALYZE orvex_demo.cliente_endereco;

INSERT INTO orvex_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, rg_inscricao,
                                inscricao_municipal, cep, endereco, numero, bairro, cidade, uf, caixa_postal, fone, fax,
                                celular, e_mail, contato, ativa, data_cadastro)
SELECT c.entidade, c.codigo, CASE WHEN c.pessoa THEN 'F' ELSE 'J' END, c.razao, c.fantasia, c.cgc,
       CASE WHEN c.pessoa THEN lpad(orvex_demo.rnd('rg', c.codigo, 100000000)::text, 8, '0') || '-' || orvex_demo.rnd('rgd', c.codigo, 10)
            ELSE e.ie END,
       CASE WHEN orvex_demo.rnd('im', c.codigo, 3) = 0 THEN lpad(orvex_demo.rnd('imn', c.codigo, 1000000)::text, 6, '0') END,
       e.cep, e.endereco, e.numero, e.bairro, c.nome_cidade, c.uf, NULL, e.fone,
       CASE WHEN orvex_demo.rnd('fax', c.codigo, 8) = 0 THEN regexp_replace(e.fone, '.{4}$', '9999') END,
       e.celular, 'compras@' || e.dominio || '.com.br',
       e.contato || ' (' || e.cargo || ')' ||
         CASE WHEN orvex_demo.rnd('c2', c.codigo, 3) = 0
              THEN ' / ' || orvex_demo.um('contato2', c.codigo, orvex_demo.lista('nome')) || ' (Financeiro)' ELSE '' END,
       CASE WHEN c.inativo THEN 0 ELSE 1 END, e.cadastro
  FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo
 ORDER BY c.codigo;

INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, tipo_pessoa, cgc, cgc_matriz,
                               inscricao_estadual, inscricao_municipal, cep, endereco, numero, bairro, cidade, codigo_cidade, uf,
                               ponto_referencia, fone, fax, e_mail, caixa_postal,
                               cep_cobranca, endereco_cobranca, numero_cobranca, bairro_cobranca, cidade_cobranca, uf_cobranca,
                               fone_cobranca, e_mail_cobranca, cnpj_cobranca,
                               codigo_situacao, id_tipo_cliente, sequencial_regiao_venda, data_cadastro, limite_credito,
                               limite_pedido, tipo_limite_pedido, ignorar_limite_credito_matriz, bloqueio_limite,
                               forma_analise_credito, id_tipo_analise_credito, permitir_desconto_especial,
                               codigo_modalidade_frete, cobrar_frete_venda,
                               compra_seg, compra_ter, compra_qua, compra_qui, compra_sex, compra_sab,
                               compra_seg_horario, compra_ter_horario, compra_qua_horario, compra_qui_horario,
                               compra_sex_horario, compra_sab_horario)
SELECT c.codigo, c.entidade, c.razao, c.fantasia, CASE WHEN c.pessoa THEN 'F' ELSE 'J' END, c.cgc, c.cgc_matriz,
       CASE WHEN c.pessoa THEN 'ISENTO' ELSE e.ie END, en.inscricao_municipal,
       e.cep, e.endereco, e.numero, e.bairro, c.nome_cidade, c.cidade, c.uf,
       CASE WHEN orvex_demo.rnd('ref', c.codigo, 4) = 0
            THEN (ARRAY['Próximo à praça da matriz','Em frente ao posto de gasolina','Ao lado da farmácia',
                        'Esquina com a avenida principal','Próximo à rodoviária'])[1 + orvex_demo.rnd('ref2', c.codigo, 5)] END,
       e.fone, en.fax, 'compras@' || e.dominio || '.com.br', NULL,
       -- billing: the branches are billed at the head office
       COALESCE(m.cep, e.cep), COALESCE(m.endereco, e.endereco), COALESCE(m.numero, e.numero), COALESCE(m.bairro, e.bairro),
       COALESCE(mc.nome_cidade, c.nome_cidade), COALESCE(mc.uf, c.uf), COALESCE(m.fone, e.fone),
       'financeiro@' || COALESCE(m.dominio, e.dominio) || '.com.br', COALESCE(c.cgc_matriz, c.cgc),
       CASE WHEN c.bloqueado THEN 3 WHEN c.novo THEN 2 WHEN c.so_vista THEN 4 ELSE 1 END,
       c.tipo_cliente, c.regiao, e.cadastro,
       x.limite, round(x.limite * 0.3 / 100) * 100,
       CASE WHEN orvex_demo.rnd('tlim', c.codigo, 10) = 0 THEN 'D' ELSE 'P' END,
       CASE WHEN c.forma = 'G' AND c.filial = 3 AND orvex_demo.rnd('ign', c.codigo, 2) = 0 THEN 1 ELSE 0 END,
       CASE WHEN c.bloqueado AND orvex_demo.rnd('blim', c.codigo, 2) = 0 THEN 1 ELSE 0 END,
       CASE WHEN orvex_demo.rnd('anal', c.codigo, 7) = 0 THEN 2 ELSE 1 END,
       CASE WHEN orvex_demo.rnd('anal', c.codigo, 7) = 0 THEN 2 ELSE 1 END,
       CASE WHEN orvex_demo.rnd('desc', c.codigo, 10) = 0 OR c.forma = 'R' THEN 1 ELSE 0 END,
       CASE WHEN orvex_demo.rnd('frete', c.codigo, 10) = 0 THEN 1 ELSE 0 END,
       CASE WHEN orvex_demo.rnd('frete', c.codigo, 10) = 0 THEN 1 ELSE 0 END,
       (d.d1 = 1 OR d.d2 IS NOT DISTINCT FROM 1)::int, (d.d1 = 2 OR d.d2 IS NOT DISTINCT FROM 2)::int, (d.d1 = 3 OR d.d2 IS NOT DISTINCT FROM 3)::int,
       (d.d1 = 4 OR d.d2 IS NOT DISTINCT FROM 4)::int, (d.d1 = 5 OR d.d2 IS NOT DISTINCT FROM 5)::int, (d.d1 = 6 OR d.d2 IS NOT DISTINCT FROM 6)::int,
       CASE WHEN d.d1 = 1 OR d.d2 IS NOT DISTINCT FROM 1 THEN d.hora END, CASE WHEN d.d1 = 2 OR d.d2 IS NOT DISTINCT FROM 2 THEN d.hora END,
       CASE WHEN d.d1 = 3 OR d.d2 IS NOT DISTINCT FROM 3 THEN d.hora END, CASE WHEN d.d1 = 4 OR d.d2 IS NOT DISTINCT FROM 4 THEN d.hora END,
       CASE WHEN d.d1 = 5 OR d.d2 IS NOT DISTINCT FROM 5 THEN d.hora END, CASE WHEN d.d1 = 6 OR d.d2 IS NOT DISTINCT FROM 6 THEN d.hora END
  FROM orvex_demo.cliente_demo c
  JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo
  JOIN orvex_ven.entidade en ON en.id_entidade = c.entidade
  LEFT JOIN orvex_demo.cliente_demo mcl ON c.forma <> 'S' AND c.filial > 1 AND mcl.cgc = c.cgc_matriz
  LEFT JOIN orvex_demo.cliente_endereco m ON m.codigo = mcl.codigo
  LEFT JOIN orvex_demo.cliente_demo mc ON mc.codigo = mcl.codigo,
  LATERAL (SELECT (CASE c.tipo_cliente WHEN 6 THEN CASE WHEN c.filial = 1 THEN 150000 ELSE 40000 END
                                       WHEN 1 THEN 20000 + orvex_demo.rnd('lim', c.codigo, 60) * 1000
                                       WHEN 4 THEN 30000 + orvex_demo.rnd('lim', c.codigo, 70) * 1000
                                       ELSE 3000 + orvex_demo.rnd('lim', c.codigo, 24) * 500 END)::numeric AS limite) x,
  -- buying days (1 Monday .. 6 Saturday) and the time the buyer takes calls
  LATERAL (SELECT 1 + orvex_demo.rnd('dia', c.codigo, 5) AS d1,
                  CASE WHEN orvex_demo.rnd('dia2', c.codigo, 10) < 4 THEN 1 + orvex_demo.rnd('dia3', c.codigo, 6) END AS d2,
                  timestamp '1899-12-30 00:00' + make_interval(hours => 8 + orvex_demo.rnd('hora', c.codigo, 8),
                                                               mins => 30 * orvex_demo.rnd('min', c.codigo, 2)) AS hora) d
 ORDER BY c.codigo;

-- Phones of the clients' entities: commercial, the buyer's mobile, and for
-- some a fax or a number for messages.
INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd, numero_telefone)
SELECT 100 + row_number() OVER (ORDER BY c.entidade, t.k), c.entidade, t.tipo, 55, c.ddd,
       CASE t.tipo
         WHEN 'CO' THEN regexp_replace(e.fone, '[^0-9]', '', 'g')::numeric % 100000000
         WHEN 'CE' THEN regexp_replace(e.celular, '[^0-9]', '', 'g')::numeric % 1000000000
         WHEN 'FX' THEN regexp_replace(e.fone, '[^0-9]', '', 'g')::numeric % 100000000 + 1
         ELSE 900000000 + orvex_demo.rnd('rc', c.codigo, 99999999) END
  FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo,
       (VALUES (1, 'CO'), (2, 'CE'), (3, 'FX'), (4, 'RC')) t(k, tipo)
 WHERE t.k <= 2 OR (t.k = 3 AND orvex_demo.rnd('fax', c.codigo, 8) = 0) OR (t.k = 4 AND orvex_demo.rnd('rec', c.codigo, 5) = 0);

-- Agents of each client: the one who calls, a field representative for
-- many, and a former representative's link that no longer counts.
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante, data_inclusao, data_exclusao)
SELECT codigo, rep, inc, exc FROM (
  SELECT c.codigo, c.agente AS rep, e.cadastro AS inc, NULL::timestamp AS exc
    FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo
  UNION ALL
  SELECT c.codigo, CASE WHEN c.empresa = 2 THEN 5 ELSE 4 END, e.cadastro + interval '30 days', NULL
    FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo
   WHERE c.agente NOT IN (4, 5) AND orvex_demo.rnd('ext', c.codigo, 10) < 4
  UNION ALL
  SELECT c.codigo, 6, e.cadastro, orvex_demo.hoje() - make_interval(days => 120 + orvex_demo.rnd('exc', c.codigo, 100))
    FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo
   WHERE orvex_demo.rnd('fern', c.codigo, 20) = 0 AND e.cadastro < orvex_demo.hoje() - interval '300 days'
) x ORDER BY codigo, rep;

-- Price tables of the client: the network buys on the mix table, food
-- service on the volume bands, Paraná on its own table, some on wholesale.
INSERT INTO orvex_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao)
SELECT codigo, t, p FROM (
  SELECT c.codigo, x.t, x.p
    FROM orvex_demo.cliente_demo c,
         LATERAL (VALUES
           (CASE WHEN c.forma = 'R' THEN 4 WHEN c.empresa = 2 THEN 5 WHEN c.tipo_cliente = 5 THEN 3
                 WHEN c.tipo_cliente = 4 THEN 2 WHEN orvex_demo.rnd('ctp', c.codigo, 2) = 0 THEN 1 END, 1),
           (CASE WHEN c.forma = 'R' OR c.tipo_cliente IN (4, 5) THEN CASE WHEN c.empresa = 2 THEN NULL ELSE 1 END END, 0)) x(t, p)
   WHERE x.t IS NOT NULL) y
 ORDER BY codigo, t;

INSERT INTO orvex_fin.cliente_secao_comercial (codigo_cliente, id_secao_comercial)
SELECT c.codigo, CASE WHEN c.forma = 'R' THEN 5 WHEN c.tipo_cliente = 5 THEN 2 WHEN c.tipo_cliente = 4 THEN 3
                      WHEN c.ramo = 'Hotel' THEN 4 ELSE 1 END
  FROM orvex_demo.cliente_demo c ORDER BY c.codigo;

INSERT INTO orvex_ven.categoria_pedido_cliente (sequencial_categoria_pedido, codigo_cliente, "DEFAULT")
SELECT x.cat, c.codigo, x.padrao
  FROM orvex_demo.cliente_demo c,
       LATERAL (VALUES (1, CASE WHEN c.forma = 'R' OR c.tipo_cliente = 5 THEN 0 ELSE 1 END),
                       (CASE WHEN c.forma = 'R' THEN 4 WHEN c.tipo_cliente = 5 THEN 2 END, 1),
                       (CASE WHEN orvex_demo.rnd('cco', c.codigo, 15) = 0 THEN 5 END, 0)) x(cat, padrao)
 WHERE x.cat IS NOT NULL
 ORDER BY c.codigo, x.cat;

-- Charge kinds of the client: bank slip for everybody, Pix and cheques for
-- some; card clients charge the card by default.
INSERT INTO orvex_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao)
SELECT c.codigo, x.esp, x.padrao
  FROM orvex_demo.cliente_demo c,
       LATERAL (VALUES (1, CASE WHEN c.cartao IS NULL THEN 1 ELSE 0 END),
                       (CASE WHEN orvex_demo.rnd('pix', c.codigo, 10) < 3 THEN 2 END, 0),
                       (CASE WHEN orvex_demo.rnd('chq', c.codigo, 20) < 3 THEN 3 END, 0),
                       (c.cartao, 1)) x(esp, padrao)
 WHERE x.esp IS NOT NULL
 ORDER BY c.codigo, x.esp;

-- Call-center settings: price table, agent and how often to call.
INSERT INTO orvex_crm.cliente_callcenter (codigo_cliente, sequencial_tabela_preco, id_agente_vendas, periodicidade_dias, observacao)
SELECT c.codigo,
       COALESCE((SELECT t.sequencial_tabela_preco FROM orvex_fin.cliente_tabela_preco t
                  WHERE t.codigo_cliente = c.codigo AND t.padrao = 1), CASE WHEN c.empresa = 2 THEN 5 ELSE 1 END),
       c.agente,
       (ARRAY[7, 7, 7, 7, 14, 14, 21, 30])[1 + orvex_demo.rnd('per', c.codigo, 8)],
       CASE orvex_demo.rnd('obs', c.codigo, 8)
         WHEN 0 THEN 'Ligar somente após as 14h.'
         WHEN 1 THEN 'Comprador prefere contato por WhatsApp.'
         WHEN 2 THEN 'Recebimento de mercadoria somente pela manhã.'
         WHEN 3 THEN 'Confirmar pedido mínimo antes de fechar.' END
  FROM orvex_demo.cliente_demo c ORDER BY c.codigo;

-- Delivery places other than the main address.
INSERT INTO orvex_fin.local_entrega (sequencial_local_entrega, codigo_local, codigo_cliente, endereco, bairro, cidade,
                                     codigo_cidade, uf, cep, telefone, cnpj_cobranca, inscricao_estadual, numero_matricula, itinerario)
SELECT row_number() OVER (ORDER BY c.codigo, k), NULL, c.codigo,
       left(orvex_demo.um('rua_le' || k, c.codigo, orvex_demo.lista('rua')) || ', ' || (10 + orvex_demo.rnd('nle' || k, c.codigo, 2000)), 40),
       left(orvex_demo.um('bairro_le' || k, c.codigo, orvex_demo.lista('bairro')), 30), left(c.nome_cidade, 30), c.cidade, c.uf,
       left(e.cep, 6) || lpad(orvex_demo.rnd('cle' || k, c.codigo, 1000)::text, 3, '0'), left(e.fone, 15), c.cgc,
       CASE WHEN c.pessoa THEN 'ISENTO' ELSE e.ie END, NULL,
       (ARRAY['Rota 01 - Centro','Rota 02 - Zona Norte','Rota 03 - Zona Sul','Rota 04 - Região','Rota 05 - Interior'])[1 + orvex_demo.rnd('rota', c.codigo, 5)]
  FROM orvex_demo.cliente_demo c JOIN orvex_demo.cliente_endereco e ON e.codigo = c.codigo,
       generate_series(1, 2) k
 WHERE orvex_demo.rnd('le', c.codigo, 4) = 0 AND (k = 1 OR orvex_demo.rnd('le2', c.codigo, 3) = 0);
UPDATE orvex_fin.local_entrega SET codigo_local = sequencial_local_entrega::text;

-- Commercial agreements of some clients; the network's holds for every store.
INSERT INTO orvex_ven.condicao_desconto (id_condicao_desconto, codigo_empresa, codigo_cliente, codigo_representante,
                                         sequencial_especie_cobranca, sequencial_condicao_pagamento, id_secao_comercial,
                                         incluir_rede, desconto_financeiro, desconto_financeiro_ate, desconto_financeiro_acrescido,
                                         desconto_instrucao, desconto_instrucao_acrescido, desconto_acrescido_fifo,
                                         desconto_promocional, desconto_promocional_ate, desconto_especial, desconto_especial_ate,
                                         data_vigencia_inicial, data_vigencia_final)
SELECT 100 + row_number() OVER (ORDER BY c.codigo), c.empresa, c.codigo, NULL, NULL, NULL, NULL,
       CASE WHEN c.forma = 'R' THEN 1 ELSE 0 END,
       CASE WHEN c.forma = 'R' THEN 3.0 ELSE 1.0 END, CASE WHEN c.forma = 'R' THEN 4.0 ELSE 2.0 END,
       CASE WHEN orvex_demo.rnd('acr', c.codigo, 3) = 0 THEN 1 ELSE 0 END,
       CASE WHEN c.forma = 'R' THEN 1.5 ELSE 0 END, 0, CASE WHEN c.forma = 'R' THEN 1 ELSE 0 END,
       2.0, 4.0, CASE WHEN c.forma = 'R' THEN 2.0 END, CASE WHEN c.forma = 'R' THEN 4.0 END,
       orvex_demo.hoje() - make_interval(days => 30 + orvex_demo.rnd('vig', c.codigo, 300)),
       orvex_demo.hoje() + make_interval(days => 30 + orvex_demo.rnd('vigf', c.codigo, 300))
  FROM orvex_demo.cliente_demo c
 WHERE (c.forma = 'R' AND c.filial = 1) OR (c.forma <> 'R' AND orvex_demo.rnd('acordo', c.codigo, 12) = 0);

-- Block history: blocked clients end with a block; some others were blocked
-- once and released.
INSERT INTO orvex_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, codigo_empresa, data, tipo, tipo_motivo,
                                                  motivo, usuario, sequencial_situacao_anterior)
SELECT row_number() OVER (ORDER BY x.codigo, x.data, x.k), x.codigo, x.empresa, x.data, x.tipo, x.tm, x.motivo, x.usuario, x.ant
  FROM (
    SELECT c.codigo, c.empresa, 1 AS k,
           orvex_demo.hoje() - make_interval(days => 2 + orvex_demo.rnd('db', c.codigo, 50), hours => -9, mins => -orvex_demo.rnd('mb', c.codigo, 50)) AS data,
           'B' AS tipo, 1 + orvex_demo.rnd('tm', c.codigo, 3) AS tm,
           (ARRAY['Títulos vencidos há mais de 15 dias','Cheque devolvido por insuficiência de fundos',
                  'Cadastro desatualizado - aguardando documentos'])[1 + orvex_demo.rnd('tm', c.codigo, 3)] AS motivo,
           'FINANCEIRO' AS usuario, 1 AS ant
      FROM orvex_demo.cliente_demo c WHERE c.bloqueado
    UNION ALL
    SELECT c.codigo, c.empresa, k.k,
           orvex_demo.hoje() - make_interval(days => CASE k.k WHEN 1 THEN 90 ELSE 80 END + orvex_demo.rnd('dr', c.codigo, 60), hours => -10),
           CASE k.k WHEN 1 THEN 'B' ELSE 'D' END, 1,
           CASE k.k WHEN 1 THEN 'Títulos vencidos há mais de 15 dias' ELSE 'Débitos quitados - liberado' END,
           'FINANCEIRO', CASE k.k WHEN 1 THEN 1 ELSE 3 END
      FROM orvex_demo.cliente_demo c, (VALUES (1), (2)) k(k)
     WHERE NOT c.bloqueado AND orvex_demo.rnd('hbl', c.codigo, 10) = 0
  ) x;

-- Credit limit requests made from the desk.
INSERT INTO orvex_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado, situacao,
                                          data_situacao, valor_anterior, motivo, valor_aprovado, valor_recomendado, observacao,
                                          sequencial_situacao_cliente, situacao_aprovada, usuario_aprovacao, origem)
SELECT row_number() OVER (ORDER BY c.codigo_cliente), c.codigo_cliente,
       orvex_demo.hoje() - make_interval(days => d.d, hours => -11),
       (ARRAY['ANA','BRUNO','CARLA'])[1 + orvex_demo.rnd('lsu', c.codigo_cliente::bigint, 3)],
       c.limite_credito * 1.5, s.s,
       CASE WHEN s.s IN ('A', 'C') THEN orvex_demo.hoje() - make_interval(days => greatest(d.d - 2, 0), hours => -15) END,
       c.limite_credito,
       'Cliente aumentou o volume de compras',
       CASE WHEN s.s = 'A' THEN c.limite_credito * 1.3 END,
       c.limite_credito * 1.3,
       CASE s.s WHEN 'C' THEN 'Histórico de atrasos nos últimos 90 dias' END,
       1, CASE WHEN s.s = 'A' THEN 1 END, CASE WHEN s.s IN ('A', 'C') THEN 'FINANCEIRO' END, 'TE'
  FROM orvex_fin.cliente c,
       LATERAL (SELECT orvex_demo.rnd('lsd', c.codigo_cliente::bigint, 40) AS d) d,
       LATERAL (SELECT (ARRAY['P','E','A','A','C'])[1 + orvex_demo.rnd('lss', c.codigo_cliente::bigint, 5)] AS s) s
 WHERE orvex_demo.rnd('lsol', c.codigo_cliente::bigint, 20) = 0;

-- Tax-registry inquiry pages kept with some clients.
INSERT INTO orvex_fin.anexo_cliente (id_anexo, codigo_cliente, anexo, nome_anexo, data, usuario, observacao, situacao_sintegra)
SELECT row_number() OVER (ORDER BY c.codigo), c.codigo,
       convert_to('<html><body><h3>Consulta Pública ao Cadastro - ' || c.uf || '</h3><p>CNPJ: ' || c.cgc ||
                  '</p><p>Razão Social: ' || c.razao || '</p><p>Situação Cadastral: HABILITADO</p></body></html>', 'UTF8'),
       'sintegra_' || regexp_replace(c.cgc, '[^0-9]', '', 'g') || '.html',
       orvex_demo.hoje() - make_interval(days => 10 + orvex_demo.rnd('anx', c.codigo, 300), hours => -10),
       (ARRAY['ANA','BRUNO','CARLA'])[1 + orvex_demo.rnd('anu', c.codigo, 3)],
       'Consulta Sintegra na inclusão do pedido', 'HABILITADO'
  FROM orvex_demo.cliente_demo c
 WHERE NOT c.pessoa AND orvex_demo.rnd('anexo', c.codigo, 12) = 0;

-- Postal codes of the clients' streets.
INSERT INTO orvex_fin.cep (cep, logradouro, bairro, codigo_cidade)
SELECT DISTINCT ON (c.cep) c.cep, c.endereco, c.bairro, c.codigo_cidade
  FROM orvex_fin.cliente c
 ORDER BY c.cep, c.codigo_cliente;
