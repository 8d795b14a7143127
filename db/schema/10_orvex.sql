-- Core of the ERP: single-row configuration and the companies each login
-- may work with.

-- Single-row configuration of the installation.
CREATE TABLE orvex.config_orvex (
  id_config_orvex            numeric(1,0) PRIMARY KEY DEFAULT 1 CHECK (id_config_orvex = 1),
  codigo_pais_empresa        numeric(5,0),          -- 5860: amounts may be kept in a foreign currency
  moeda_estrangeira1         numeric(5,0),          -- index (orvex_fin.indice) of the first foreign currency
  condicao_pagamento_vista   numeric(10,0),         -- cash payment condition used to price 'CA'/'CO' tables
  utiliza_tabela_preco       numeric(1,0),          -- 1: price-table floors and ceilings are enforced
  utiliza_telemarketing      numeric(1,0),          -- 1: the entity phone list is kept
  aprovacao_limite_credito   numeric(1,0),          -- 1: a delivery place needs its own billing CNPJ
  mascara_cnpj               varchar(30),
  mascara_cpf                varchar(30)
);

-- Companies a login may work with (login in upper case, as orvex.usuario()).
CREATE TABLE orvex.usuario_empresa (
  username        varchar(30)   NOT NULL,
  codigo_empresa  numeric(10,0) NOT NULL,
  PRIMARY KEY (username, codigo_empresa)
);

-- The companies of the logged-in user.
CREATE VIEW orvex.empresas_permitidas AS
  SELECT ue.codigo_empresa
    FROM orvex.usuario_empresa ue
   WHERE ue.username = orvex.usuario();
