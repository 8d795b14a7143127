-- Entities (the registration shared by clients, agents and employees), their
-- phones, the user set-up of entity registration, and the sales structure
-- (regions, teams, commercial sections).

CREATE SEQUENCE orvex_ven.sq_entidade;
CREATE TABLE orvex_ven.entidade (
  id_entidade          numeric(15,0) PRIMARY KEY,
  codigo_entidade      numeric(15,0),                 -- the code the entity has in its role (e.g. the client code)
  tipo_entidade        varchar(1),                    -- 'J' company, 'F' person
  nome                 varchar(100) NOT NULL,
  fantasia             varchar(60),
  cpf_cnpj             varchar(18),
  rg_inscricao         varchar(20),
  inscricao_municipal  varchar(20),
  cep                  varchar(9),
  endereco             varchar(60),
  numero               varchar(10),
  bairro               varchar(40),
  cidade               varchar(40),
  uf                   varchar(2),
  caixa_postal         varchar(10),
  fone                 varchar(20),
  fax                  varchar(20),
  celular              varchar(20),
  e_mail               varchar(100),
  contato              varchar(150),
  ativa                numeric(1,0) NOT NULL DEFAULT 1,
  data_cadastro        timestamp(0)
);
CREATE INDEX entidade_codigo_ix ON orvex_ven.entidade (codigo_entidade);

-- Phones of an entity; TIPO_TELEFONE: PR, CO, RS, CE, OU, RC, FX.
CREATE SEQUENCE orvex_ven.sq_telefone_entidade;
CREATE TABLE orvex_ven.telefone_entidade (
  id_telefone_entidade  numeric(15,0) PRIMARY KEY,
  id_entidade           numeric(15,0) NOT NULL,
  tipo_telefone         varchar(2),
  ddi                   numeric(3,0),
  ddd                   numeric(3,0),
  numero_telefone       numeric(12,0)
);
CREATE INDEX telefone_entidade_entidade_ix ON orvex_ven.telefone_entidade (id_entidade);

-- Kinds of entity (1 = client, 2 = agent, ...).
CREATE TABLE orvex_ven.tipo_entidade (
  id_tipo_entidade  numeric(5,0) PRIMARY KEY,
  descricao         varchar(60)  NOT NULL
);

-- Which kinds of entity a login may register.
CREATE SEQUENCE orvex_ven.sq_setup_entidade;
CREATE TABLE orvex_ven.setup_entidade (
  id_setup_entidade  numeric(10,0) PRIMARY KEY,
  username           varchar(30)   NOT NULL UNIQUE
);
CREATE TABLE orvex_ven.item_setup_entidade (
  id_setup_entidade   numeric(10,0) NOT NULL,
  id_tipo_entidade    numeric(5,0)  NOT NULL,
  permissao_full      numeric(1,0)  NOT NULL DEFAULT 0,
  permissao_cadastro  numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (id_setup_entidade, id_tipo_entidade)
);

CREATE TABLE orvex_ven.regiao_venda (
  sequencial_regiao_venda  numeric(10,0) PRIMARY KEY,
  descricao                varchar(60)   NOT NULL
);

CREATE TABLE orvex_ven.equipe_venda (
  id_equipe_venda  numeric(10,0) PRIMARY KEY,
  descricao        varchar(60)   NOT NULL
);

CREATE TABLE orvex_ven.secao_comercial (
  id_secao_comercial  numeric(10,0) PRIMARY KEY,
  descricao           varchar(60)   NOT NULL
);
