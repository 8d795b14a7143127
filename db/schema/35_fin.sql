-- Finance and clients: cities and postal codes, client situations, agents
-- (representatives), clients with their agents, price tables, charge kinds,
-- block history, delivery places, attachments and credit requests, and the
-- receivables (titles and post-dated cheques) that make up the client's debt.

CREATE TABLE orvex_fin.cidade (
  id_cidade    numeric(10,0) PRIMARY KEY,
  descricao    varchar(60)   NOT NULL,
  uf           varchar(2)    NOT NULL,
  codigo_ibge  numeric(7,0)
);

CREATE TABLE orvex_fin.cep (
  cep            varchar(9)    PRIMARY KEY,
  logradouro     varchar(100),
  bairro         varchar(60),
  codigo_cidade  numeric(10,0) NOT NULL
);
CREATE INDEX cep_cidade_ix ON orvex_fin.cep (codigo_cidade);

-- Registration situation of a client; it decides the payment conditions offered.
CREATE TABLE orvex_fin.situacao_cliente (
  sequencial_situacao_cliente  numeric(10,0) PRIMARY KEY,
  codigo_situacao              numeric(5,0)  NOT NULL UNIQUE,
  descricao                    varchar(60)   NOT NULL,
  bloqueia_venda               numeric(1,0)  NOT NULL DEFAULT 0
);

-- Payment conditions of a situation (for every company when CODIGO_EMPRESA is null).
CREATE SEQUENCE orvex_fin.sq_situacao_cliente_condicao;
CREATE TABLE orvex_fin.situacao_cliente_condicao (
  id_situacao_cliente_condicao   numeric(10,0) PRIMARY KEY DEFAULT nextval('orvex_fin.sq_situacao_cliente_condicao'),
  sequencial_situacao_cliente    numeric(10,0) NOT NULL,
  sequencial_condicao_pagamento  numeric(10,0) NOT NULL,
  codigo_empresa                 numeric(10,0),
  principal                      numeric(1,0)  NOT NULL DEFAULT 0
);
CREATE INDEX situacao_cliente_condicao_ix ON orvex_fin.situacao_cliente_condicao (sequencial_situacao_cliente, sequencial_condicao_pagamento);

-- Price indexes and currencies.
CREATE TABLE orvex_fin.indice (
  codigo_indice  numeric(5,0) PRIMARY KEY,
  descricao      varchar(60)  NOT NULL
);

-- Commission kinds of agents; COMPOSICAO 'R' marks an agent who buys for several clients.
CREATE TABLE orvex_fin.tipo_comissao (
  id_tipo_comissao  numeric(10,0) PRIMARY KEY,
  descricao         varchar(60)   NOT NULL,
  composicao        varchar(1)
);

CREATE TABLE orvex_fin.tipo_cliente (
  id_tipo_cliente  numeric(10,0) PRIMARY KEY,
  descricao        varchar(60)   NOT NULL
);

-- Credit-analysis kinds (the supplier's logo is a JPEG picture).
CREATE TABLE orvex_fin.tipo_analise_credito (
  id_tipo_analise_credito  numeric(10,0) PRIMARY KEY,
  descricao                varchar(60)   NOT NULL,
  supplier_logotipo        bytea
);

-- Agents (sales representatives). The flags say which discounts the agent may grant.
CREATE TABLE orvex_fin.representante (
  codigo_representante      numeric(10,0) PRIMARY KEY,
  id_entidade               numeric(15,0),
  razao_social              varchar(100)  NOT NULL,
  nome_fantasia             varchar(60),
  id_tipo_comissao          numeric(10,0),
  id_equipe_venda           numeric(10,0),
  percentual_limite_pedido  numeric(7,4),
  desconto_promocional      numeric(1,0)  NOT NULL DEFAULT 0,
  desconto_concedido        numeric(1,0)  NOT NULL DEFAULT 0,
  desconto_especial         numeric(1,0)  NOT NULL DEFAULT 0,
  ativo                     numeric(1,0)  NOT NULL DEFAULT 1
);
CREATE INDEX representante_entidade_ix ON orvex_fin.representante (id_entidade);

-- Clients. CGC is the client's CNPJ/CPF, CGC_MATRIZ the CNPJ of its head office
-- (the network it belongs to). COMPRA_* are the buying days with their times.
CREATE TABLE orvex_fin.cliente (
  codigo_cliente                 numeric(10,0) PRIMARY KEY,
  id_entidade                    numeric(15,0),
  razao_social                   varchar(100)  NOT NULL,
  nome_fantazia                  varchar(60),
  tipo_pessoa                    varchar(1),             -- 'J' company, 'F' person
  cgc                            varchar(18),
  cgc_matriz                     varchar(18),
  inscricao_estadual             varchar(20),
  inscricao_municipal            varchar(20),
  cep                            varchar(9),
  endereco                       varchar(60),
  numero                         varchar(10),
  bairro                         varchar(40),
  cidade                         varchar(40),
  codigo_cidade                  numeric(10,0),
  uf                             varchar(2),
  ponto_referencia               varchar(100),
  fone                           varchar(20),
  fax                            varchar(20),
  e_mail                         varchar(100),
  caixa_postal                   varchar(10),
  cep_cobranca                   varchar(9),
  endereco_cobranca              varchar(60),
  numero_cobranca                varchar(10),
  bairro_cobranca                varchar(40),
  cidade_cobranca                varchar(40),
  uf_cobranca                    varchar(2),
  ponto_referencia_cobranca      varchar(100),
  fone_cobranca                  varchar(20),
  fax_cobranca                   varchar(20),
  e_mail_cobranca                varchar(100),
  caixa_postal_cobranca          varchar(10),
  cnpj_cobranca                  varchar(18),
  codigo_situacao                numeric(5,0),           -- orvex_fin.situacao_cliente.codigo_situacao
  id_tipo_cliente                numeric(10,0),
  sequencial_regiao_venda        numeric(10,0),
  data_cadastro                  timestamp(0),
  limite_credito                 numeric(15,2),
  limite_pedido                  numeric(15,2),
  tipo_limite_pedido             varchar(1),             -- 'D' per day, otherwise per order
  ignorar_limite_credito_matriz  numeric(1,0)  NOT NULL DEFAULT 0,
  bloqueio_limite                numeric(1,0)  NOT NULL DEFAULT 0,
  forma_analise_credito          numeric(1,0),           -- 2: analysed by an outside supplier
  id_tipo_analise_credito        numeric(10,0),
  permitir_desconto_especial     numeric(1,0)  NOT NULL DEFAULT 0,
  suframa                        varchar(20),
  data_validade_suframa          timestamp(0),
  codigo_modalidade_frete        numeric(2,0),
  cobrar_frete_venda             numeric(1,0)  NOT NULL DEFAULT 0,
  compra_seg                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_ter                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_qua                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_qui                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_sex                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_sab                     numeric(1,0)  NOT NULL DEFAULT 0,
  compra_seg_horario             timestamp(0),
  compra_ter_horario             timestamp(0),
  compra_qua_horario             timestamp(0),
  compra_qui_horario             timestamp(0),
  compra_sex_horario             timestamp(0),
  compra_sab_horario             timestamp(0)
);
CREATE INDEX cliente_entidade_ix ON orvex_fin.cliente (id_entidade);
CREATE INDEX cliente_cgc_ix ON orvex_fin.cliente (cgc);
CREATE INDEX cliente_cgc_matriz_ix ON orvex_fin.cliente (cgc_matriz);
CREATE INDEX cliente_razao_social_ix ON orvex_fin.cliente (upper(razao_social));
CREATE INDEX cliente_nome_fantazia_ix ON orvex_fin.cliente (upper(nome_fantazia));

-- Agents of a client; a row with DATA_EXCLUSAO no longer counts.
CREATE TABLE orvex_fin.cliente_representante (
  codigo_cliente        numeric(10,0) NOT NULL,
  codigo_representante  numeric(10,0) NOT NULL,
  data_inclusao         timestamp(0),
  data_exclusao         timestamp(0),
  PRIMARY KEY (codigo_cliente, codigo_representante)
);
CREATE INDEX cliente_representante_repr_ix ON orvex_fin.cliente_representante (codigo_representante);

-- Price tables of a client (PADRAO 1: the default one).
CREATE TABLE orvex_fin.cliente_tabela_preco (
  codigo_cliente           numeric(10,0) NOT NULL,
  sequencial_tabela_preco  numeric(10,0) NOT NULL,
  padrao                   numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_cliente, sequencial_tabela_preco)
);

-- Commercial sections of a client.
CREATE TABLE orvex_fin.cliente_secao_comercial (
  codigo_cliente      numeric(10,0) NOT NULL,
  id_secao_comercial  numeric(10,0) NOT NULL,
  PRIMARY KEY (codigo_cliente, id_secao_comercial)
);

-- Charge kinds. TIPO 'CT' is payment by credit card; TIPO_INTEGRACAO_API 1 means
-- the card is charged through a payment link of the API ID_INTEGRACAO_API.
CREATE TABLE orvex_fin.especie_cobranca (
  id_especie_cobranca         numeric(10,0) PRIMARY KEY,
  descricao                   varchar(60)   NOT NULL,
  tipo                        varchar(2),
  id_integracao_api           numeric(10,0),
  tipo_integracao_api         numeric(1,0),
  id_auto_texto_integracao    numeric(10,0),
  prec_acresc_pre_autorizado  numeric(7,4),    -- percent added to the amount pre-authorized on the card
  ativa                       numeric(1,0)  NOT NULL DEFAULT 1
);

-- Charge kinds of a client (PADRAO 1: the default one).
CREATE TABLE orvex_fin.especie_cobranca_cliente (
  codigo_cliente       numeric(10,0) NOT NULL,
  id_especie_cobranca  numeric(10,0) NOT NULL,
  padrao               numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_cliente, id_especie_cobranca)
);
CREATE INDEX especie_cobranca_cliente_esp_ix ON orvex_fin.especie_cobranca_cliente (id_especie_cobranca);

-- Charge kinds of an agent, with the minimum order value for each.
CREATE TABLE orvex_fin.especie_cobranca_repres (
  codigo_representante  numeric(10,0) NOT NULL,
  id_especie_cobranca   numeric(10,0) NOT NULL,
  pedido_minimo         numeric(15,2) NOT NULL DEFAULT 0,
  padrao                numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_representante, id_especie_cobranca)
);

-- Block history of a client: the row of the latest DATA (highest key among
-- equal dates) decides; TIPO 'B' blocked, 'D' released.
CREATE SEQUENCE orvex_fin.sq_historico_bloqueio_cliente;
CREATE TABLE orvex_fin.historico_bloqueio_cliente (
  id_historico_bloqueio         numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_fin.sq_historico_bloqueio_cliente'),
  codigo_cliente                numeric(10,0) NOT NULL,
  codigo_empresa                numeric(10,0),
  data                          timestamp(0)  NOT NULL,
  tipo                          varchar(1)    NOT NULL,
  tipo_motivo                   numeric(2,0),
  motivo                        varchar(200),
  usuario                       varchar(30),
  sequencial_situacao_anterior  numeric(10,0)
);
CREATE INDEX historico_bloqueio_cliente_ix ON orvex_fin.historico_bloqueio_cliente (codigo_cliente, data, id_historico_bloqueio);

-- Delivery places of a client other than its main address.
CREATE SEQUENCE orvex_fin.sq_local_entrega;
CREATE TABLE orvex_fin.local_entrega (
  sequencial_local_entrega  numeric(10,0) PRIMARY KEY,
  codigo_local              varchar(5),
  codigo_cliente            numeric(10,0) NOT NULL,
  endereco                  varchar(40),
  bairro                    varchar(30),
  cidade                    varchar(30),
  codigo_cidade             numeric(10,0),
  uf                        varchar(2),
  cep                       varchar(9),
  telefone                  varchar(15),
  cnpj_cobranca             varchar(18),
  inscricao_estadual        varchar(20),
  numero_matricula          numeric(10,0),
  itinerario                varchar(40)
);
CREATE INDEX local_entrega_cliente_ix ON orvex_fin.local_entrega (codigo_cliente);

-- Attachments of a client (e.g. the tax-registry result page).
CREATE SEQUENCE orvex_fin.sq_anexo_cliente;
CREATE TABLE orvex_fin.anexo_cliente (
  id_anexo           numeric(15,0) PRIMARY KEY,
  codigo_cliente     numeric(10,0) NOT NULL,
  anexo              bytea,
  nome_anexo         varchar(200),
  data               timestamp(0),
  usuario            varchar(30),
  observacao         varchar(500),
  situacao_sintegra  varchar(100)
);
CREATE INDEX anexo_cliente_cliente_ix ON orvex_fin.anexo_cliente (codigo_cliente);

-- Requests for a new credit limit; SITUACAO 'P' pending, 'E' under evaluation,
-- 'A' approved, 'C' refused; ORIGEM 'TE' for requests of the sales desk.
CREATE SEQUENCE orvex_fin.sq_limite_solicitacao;
CREATE TABLE orvex_fin.limite_solicitacao (
  id_limite_solicitacao        numeric(15,0) PRIMARY KEY,
  codigo_cliente               numeric(10,0) NOT NULL,
  data                         timestamp(0),
  usuario                      varchar(30),
  valor_solicitado             numeric(15,2),
  situacao                     varchar(1),
  data_situacao                timestamp(0),
  valor_anterior               numeric(15,2),
  motivo                       varchar(128),
  valor_aprovado               numeric(15,2),
  valor_recomendado            numeric(15,2),
  observacao                   varchar(500),
  sequencial_situacao_cliente  numeric(10,0),
  situacao_aprovada            numeric(10,0),
  usuario_aprovacao            varchar(30),
  origem                       varchar(2)
);
CREATE INDEX limite_solicitacao_cliente_ix ON orvex_fin.limite_solicitacao (codigo_cliente);

-- How a title was settled.
CREATE TABLE orvex_fin.tipo_baixa (
  id_tipo_baixa  numeric(5,0) PRIMARY KEY,
  descricao      varchar(60)  NOT NULL
);

-- Receivable titles (instalments) of the clients.
CREATE SEQUENCE orvex_fin.sq_titulo_receber;
CREATE TABLE orvex_fin.titulo_receber (
  sequencial_titulo_receber  numeric(15,0) PRIMARY KEY,
  codigo_empresa             numeric(10,0) NOT NULL,
  codigo_cliente             numeric(10,0) NOT NULL,
  chave                      varchar(30),           -- title key shown to people (company/number/instalment)
  numero_titulo              varchar(20)   NOT NULL,
  parcela                    numeric(3,0),
  id_especie_cobranca        numeric(10,0),
  data_emissao               timestamp(0)  NOT NULL,
  data_vencimento            timestamp(0)  NOT NULL,
  valor                      numeric(15,2) NOT NULL,
  valor_juros                numeric(15,2),
  data_baixa                 timestamp(0),
  valor_recebido             numeric(15,2),
  id_tipo_baixa              numeric(5,0),
  sequencial_nota_saida      numeric(15,0)          -- invoice that originated the title
);
CREATE INDEX titulo_receber_cliente_ix ON orvex_fin.titulo_receber (codigo_cliente, data_vencimento);
CREATE INDEX titulo_receber_empresa_ix ON orvex_fin.titulo_receber (codigo_empresa, codigo_cliente);
CREATE INDEX titulo_receber_aberto_ix ON orvex_fin.titulo_receber (codigo_cliente) WHERE data_baixa IS NULL;
CREATE INDEX titulo_receber_nota_ix ON orvex_fin.titulo_receber (sequencial_nota_saida);

-- Origin of a title: the order (and invoice) it bills.
CREATE SEQUENCE orvex_fin.sq_relacionamento_titulo_receber;
CREATE TABLE orvex_fin.relacionamento_titulo_receber (
  id_relacionamento_titulo_receber  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_fin.sq_relacionamento_titulo_receber'),
  sequencial_titulo_receber         numeric(15,0) NOT NULL,
  sequencial_pedido                 numeric(15,0),
  sequencial_nota_saida             numeric(15,0)
);
CREATE INDEX relacionamento_titulo_titulo_ix ON orvex_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX relacionamento_titulo_pedido_ix ON orvex_fin.relacionamento_titulo_receber (sequencial_pedido);

-- Post-dated cheques received from clients, and their returns.
CREATE SEQUENCE orvex_fin.sq_cheque_pre;
CREATE TABLE orvex_fin.cheque_pre (
  sequencial_cheque_pre  numeric(15,0) PRIMARY KEY,
  codigo_empresa         numeric(10,0) NOT NULL,
  codigo_cliente         numeric(10,0) NOT NULL,
  numero_cheque          varchar(20)   NOT NULL,
  banco                  varchar(5),
  agencia                varchar(10),
  conta                  varchar(20),
  data_emissao           timestamp(0)  NOT NULL,
  data_vencimento        timestamp(0)  NOT NULL,
  valor                  numeric(15,2) NOT NULL,
  data_baixa             timestamp(0),
  valor_recebido         numeric(15,2),
  sequencial_nota_saida  numeric(15,0)
);
CREATE INDEX cheque_pre_cliente_ix ON orvex_fin.cheque_pre (codigo_cliente, data_vencimento);

CREATE SEQUENCE orvex_fin.sq_devolucao_cheque_pre;
CREATE TABLE orvex_fin.devolucao_cheque_pre (
  id_devolucao_cheque_pre  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_fin.sq_devolucao_cheque_pre'),
  sequencial_cheque_pre    numeric(15,0) NOT NULL,
  data_devolucao           timestamp(0)  NOT NULL,
  motivo_devolucao         varchar(100)
);
CREATE INDEX devolucao_cheque_pre_cheque_ix ON orvex_fin.devolucao_cheque_pre (sequencial_cheque_pre, data_devolucao);
