-- The sales team: three telemarketing agents with logins (ANA, BRUNO,
-- CARLA), two field representatives and a former representative whose
-- registration is inactive; their entities, employee records, companies and
-- permissions.

CREATE TABLE orvex_demo.agente (
  codigo   integer PRIMARY KEY,
  login    varchar(30),
  nome     varchar(100) NOT NULL,
  fantasia varchar(60)  NOT NULL,
  comissao integer      NOT NULL,
  equipe   integer      NOT NULL,
  ativo    integer      NOT NULL,
  cidade   integer      NOT NULL
);
INSERT INTO orvex_demo.agente VALUES
  (1, 'ANA',   'Ana Paula Ferreira',                      'Ana Paula',      1, 1, 1,  1),
  (2, 'BRUNO', 'Bruno Henrique Costa',                    'Bruno Costa',    1, 1, 1,  1),
  (3, 'CARLA', 'Carla Regina Souza',                      'Carla Souza',    1, 3, 1, 24),
  (4, NULL,    'Diego Martins Representações Ltda',       'Diego Martins',  2, 2, 1,  3),
  (5, NULL,    'Tanaka Representações Comerciais Ltda',   'Eduardo Tanaka', 2, 3, 1, 25),
  (6, NULL,    'Fernanda Lopes Representações Ltda - ME', 'Fernanda Lopes', 2, 2, 0,  6);

-- Entities 1..99 are the staff's; clients start at 1001.
INSERT INTO orvex_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia, cpf_cnpj, rg_inscricao,
                                cep, endereco, numero, bairro, cidade, uf, fone, celular, e_mail, contato, ativa,
                                data_cadastro)
SELECT a.codigo, a.codigo, CASE WHEN a.login IS NULL THEN 'J' ELSE 'F' END, a.nome, a.fantasia,
       CASE WHEN a.login IS NULL THEN orvex_demo.cnpj(30120450 + a.codigo * 7919, 1)
            ELSE lpad((a.codigo * 111111111)::text, 9, '0') || '-' || lpad((a.codigo * 7 % 100)::text, 2, '0') END,
       CASE WHEN a.login IS NULL THEN 'ISENTO' ELSE (a.codigo * 3141592 % 90000000 + 10000000)::text END,
       lpad((c.cep_base + a.codigo)::text, 5, '0') || '-' || lpad((a.codigo * 37 % 1000)::text, 3, '0'),
       orvex_demo.um('rua', a.codigo, orvex_demo.lista('rua')), (100 + a.codigo * 47)::text,
       orvex_demo.um('bairro', a.codigo, orvex_demo.lista('bairro')), c.nome, c.uf,
       '(' || c.ddd || ') 3' || lpad((a.codigo * 271 % 1000)::text, 3, '0') || '-' || lpad((a.codigo * 5077 % 10000)::text, 4, '0'),
       '(' || c.ddd || ') 9' || lpad((a.codigo * 8123 % 10000)::text, 4, '0') || '-' || lpad((a.codigo * 4391 % 10000)::text, 4, '0'),
       lower(translate(split_part(a.fantasia, ' ', 1), 'áéíóúãõç', 'aeiouaoc')) || '@sabordocampo.com.br',
       a.fantasia, a.ativo, orvex_demo.hoje() - make_interval(days => 400 + a.codigo * 97)
  FROM orvex_demo.agente a JOIN orvex_demo.cidade_demo c ON c.n = a.cidade;

INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd, numero_telefone)
SELECT row_number() OVER (ORDER BY a.codigo, t.k), a.codigo, t.tipo, 55, c.ddd,
       CASE t.tipo WHEN 'CE' THEN 900000000 + a.codigo * 1234567 % 99999999 ELSE 30000000 + a.codigo * 765431 % 9999999 END
  FROM orvex_demo.agente a JOIN orvex_demo.cidade_demo c ON c.n = a.cidade,
       (VALUES (1, 'CO'), (2, 'CE')) t(k, tipo);

INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia, id_tipo_comissao,
                                     id_equipe_venda, percentual_limite_pedido, desconto_promocional, desconto_concedido,
                                     desconto_especial, ativo)
SELECT a.codigo, a.codigo, a.nome, a.fantasia, a.comissao, a.equipe,
       CASE WHEN a.login IS NULL THEN 3.0000 ELSE 5.0000 END,
       1, 1, CASE WHEN a.codigo IN (1, 4) THEN 1 ELSE 0 END, a.ativo
  FROM orvex_demo.agente a;

-- Employees: the telemarketing agents share their entity with their agent
-- record, which ties an order's agent to the login that typed it.
INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, id_entidade, ativo, permite_reabrir_pedido,
                                  permite_liberar_preco_venda, visualiza_frete_pedido, cancelar_pedido) VALUES
  (101, 'Ana Paula Ferreira',   'ANA',   1, 1, 1, 0, 1, 1),
  (102, 'Bruno Henrique Costa', 'BRUNO', 2, 1, 1, 1, 0, 0),
  (103, 'Carla Regina Souza',   'CARLA', 3, 1, 0, 0, 1, 1);

INSERT INTO orvex.usuario_empresa (username, codigo_empresa) VALUES
  ('ANA', 1), ('ANA', 2), ('BRUNO', 1), ('BRUNO', 2), ('CARLA', 1), ('CARLA', 2);

-- Who may register clients: ANA everything, BRUNO registration, CARLA nothing.
INSERT INTO orvex_ven.setup_entidade (id_setup_entidade, username) VALUES (1, 'ANA'), (2, 'BRUNO'), (3, 'CARLA');
INSERT INTO orvex_ven.item_setup_entidade (id_setup_entidade, id_tipo_entidade, permissao_full, permissao_cadastro) VALUES
  (1, 1, 1, 1), (1, 2, 0, 1), (2, 1, 0, 1), (3, 1, 0, 0);

INSERT INTO orvex_ven.permissao_analise_credito (codigo_empresa, usuario, solicitar_credito, aprovar_credito) VALUES
  (1, 'ANA', 1, 0), (2, 'ANA', 1, 0), (1, 'BRUNO', 1, 0), (1, 'CARLA', 0, 0), (2, 'CARLA', 1, 0);

-- Minimum order per charge kind of each agent.
INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo, padrao)
SELECT a.codigo, e.id, e.minimo, CASE WHEN e.id = 1 THEN 1 ELSE 0 END
  FROM orvex_demo.agente a,
       (VALUES (1, 300.00), (2, 150.00), (3, 500.00), (4, 100.00), (5, 150.00), (6, 200.00)) e(id, minimo)
 WHERE a.ativo = 1;

-- Order categories of each agent (Venda Normal by default).
INSERT INTO orvex_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante, "DEFAULT")
SELECT c, a.codigo, CASE WHEN c = 1 THEN 1 ELSE 0 END
  FROM orvex_demo.agente a, generate_series(1, 5) c
 WHERE a.ativo = 1 AND (c <> 3 OR a.login IS NOT NULL);
