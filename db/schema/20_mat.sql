-- Materials: states, units, materials and their blocks, warehouses and stock
-- balances, and the registry of outside REST integrations with their log.

-- Brazilian states; SITE_SINTEGRA is the address of the state's registry page.
CREATE TABLE orvex_mat.estado (
  uf                varchar(2)   PRIMARY KEY,
  nome              varchar(60)  NOT NULL,
  codigo_ibge       numeric(2,0),
  codigo_regiao_uf  numeric(2,0),          -- ICMS destination group of the state
  site_sintegra     varchar(500)
);

CREATE TABLE orvex_mat.unidade_medida (
  codigo_unidade_medida  varchar(3)  PRIMARY KEY,   -- 'UN', 'KG', 'CX' ...
  descricao              varchar(60) NOT NULL
);

CREATE TABLE orvex_mat.material (
  codigo_material        numeric(15,0) PRIMARY KEY,
  descricao              varchar(120)  NOT NULL,
  codigo_unidade_medida  varchar(3)
);

-- Block history of a material: the latest entry decides ('B' blocked, 'D' released).
CREATE SEQUENCE orvex_mat.sq_historico_bloqueio_material;
CREATE TABLE orvex_mat.historico_bloqueio_material (
  id_historico_bloqueio_material  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_mat.sq_historico_bloqueio_material'),
  codigo_material                 numeric(15,0) NOT NULL,
  data                            timestamp(0)  NOT NULL,
  tipo                            varchar(1)    NOT NULL,
  motivo                          varchar(200),
  usuario                         varchar(30)
);
CREATE INDEX historico_bloqueio_material_material_ix ON orvex_mat.historico_bloqueio_material (codigo_material, data);

CREATE TABLE orvex_mat.almoxarifado (
  codigo_almoxarifado  numeric(10,0) PRIMARY KEY,
  codigo_empresa       numeric(10,0) NOT NULL,
  descricao            varchar(60)   NOT NULL,
  ativo                numeric(1,0)  NOT NULL DEFAULT 1
);

-- Warehouses in use.
CREATE VIEW orvex_mat.v_almoxarifado AS
  SELECT a.codigo_almoxarifado, a.codigo_empresa, a.descricao
    FROM orvex_mat.almoxarifado a
   WHERE a.ativo = 1;

-- Stock on hand per company, warehouse and product (units and kilograms).
CREATE TABLE orvex_mat.saldo_estoque (
  codigo_empresa       numeric(10,0) NOT NULL,
  codigo_almoxarifado  numeric(10,0) NOT NULL,
  sequencial_produto   numeric(15,0) NOT NULL,
  codigo_material      numeric(15,0) NOT NULL,
  quantidade           numeric(15,3) NOT NULL DEFAULT 0,
  peso                 numeric(15,3) NOT NULL DEFAULT 0,
  quantidade_reservada numeric(15,3) NOT NULL DEFAULT 0,
  peso_reservado       numeric(15,3) NOT NULL DEFAULT 0,
  peso_medio           numeric(15,4),                  -- average kilograms per unit in stock
  data_atualizacao     timestamp(0),
  PRIMARY KEY (codigo_empresa, codigo_almoxarifado, sequencial_produto)
);
CREATE INDEX saldo_estoque_material_ix ON orvex_mat.saldo_estoque (codigo_material, codigo_empresa);
CREATE INDEX saldo_estoque_produto_ix ON orvex_mat.saldo_estoque (sequencial_produto, codigo_empresa);

-- An outside REST API: base URL, credentials and the current bearer token.
CREATE TABLE orvex_mat.integracao_api (
  id_integracao_api  numeric(10,0) PRIMARY KEY,
  nome               varchar(100)  NOT NULL,
  url                varchar(500),
  usuario            varchar(200),
  senha              varchar(500),
  token              varchar(4000),
  validade_token     timestamp(0)
);

-- A named operation of an API; STORED_PROCEDURE holds the service path.
CREATE TABLE orvex_mat.integracao_recurso (
  id_integracao_recurso  numeric(10,0) PRIMARY KEY,
  id_integracao_api      numeric(10,0) NOT NULL,
  nome_recurso           varchar(100)  NOT NULL,
  stored_procedure       varchar(500),
  frequencia             numeric(10,0),
  id_job                 numeric(10,0),
  ponteiro_integracao    timestamp(0),
  ultima_mensagem        varchar(500),
  resolve_automatico     numeric(1,0)
);
CREATE INDEX integracao_recurso_nome_ix ON orvex_mat.integracao_recurso (id_integracao_api, upper(nome_recurso));

-- One row per request sent to an API.
CREATE SEQUENCE orvex_mat.sq_integracao_log;
CREATE TABLE orvex_mat.integracao_log (
  id_integracao_log      numeric(15,0) PRIMARY KEY,
  id_integracao_recurso  numeric(10,0) NOT NULL,
  timestamp_log          timestamp(0)  NOT NULL,
  identificador          varchar(100),
  chave                  varchar(100),
  situacao               varchar(100),
  resolve_integracao     numeric(1,0),
  id_resolve_integracao  numeric(15,0),
  json_envio             text,
  json_retorno           text,
  mensagem_retorno       text
);
CREATE INDEX integracao_log_recurso_ix ON orvex_mat.integracao_log (id_integracao_recurso, chave);
