-- Companies of the group and the NF-e freight modes.

CREATE TABLE orvex_fis.empresa (
  codigo_empresa              numeric(10,0) PRIMARY KEY,
  razao_social                varchar(100) NOT NULL,
  nome_fantasia               varchar(60),
  cnpj                        varchar(18),
  inscricao_estadual          varchar(20),
  uf                          varchar(2),
  cidade                      varchar(60),
  participa_credito_cobranca  numeric(1,0) NOT NULL DEFAULT 1,  -- 1: its receivables count for the clients' credit
  frete_padrao                numeric(2,0),                     -- default NF-e freight mode of the company
  versao_xml_nfe              varchar(10)                       -- NF-e layout version, e.g. '4.00'
);

-- NF-e freight modes (modFrete): 0 sender, 1 receiver, 2 third party, 3 and 4 own transport, 9 none.
CREATE TABLE orvex_fis.modalidade_frete_nfe (
  codigo_modalidade_frete  numeric(2,0) PRIMARY KEY,
  descricao                varchar(100) NOT NULL
);
