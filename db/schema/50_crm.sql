-- Call center: parameters of each company, the client's call-center settings,
-- occurrence types, the call schedule, the call records and the history of
-- their occurrences.

-- Call-center parameters of a company, with the defaults of a new order.
CREATE TABLE orvex_crm.parametro_callcenter (
  codigo_empresa                  numeric(10,0) PRIMARY KEY,
  tipo_visualizacao               varchar(1),                -- how the queue is built ('T' all)
  visualizar_todos_clientes       numeric(1,0)  NOT NULL DEFAULT 0,
  permitir_salvar_ped_sem_fechar  numeric(1,0)  NOT NULL DEFAULT 0,
  id_tipo_ocorrenciacancelamento  numeric(10,0),             -- occurrence type of a cancelled sale
  id_tipo_ocorrencia_venda        numeric(10,0),
  sequencial_tabela_preco         numeric(10,0),
  sequencial_categoria_pedido     numeric(10,0),
  sequencial_condicao_pagamento   numeric(10,0),
  id_especie_cobranca             numeric(10,0),
  especie_cobranca_cliente        numeric(1,0)  NOT NULL DEFAULT 0,   -- 1: the client's own charge kind
  condicao_pagamento_cliente      numeric(1,0)  NOT NULL DEFAULT 0,   -- 1: the client's own payment condition
  tabela_preco_regiao_venda       numeric(1,0)  NOT NULL DEFAULT 0,
  altera_tabela_preco             numeric(1,0)  NOT NULL DEFAULT 1,
  altera_condicao_pagamento       numeric(1,0)  NOT NULL DEFAULT 1,
  altera_especie_cobranca         numeric(1,0)  NOT NULL DEFAULT 1,
  altera_categoria_pedido         numeric(1,0)  NOT NULL DEFAULT 1
);

-- Call-center settings of a client.
CREATE TABLE orvex_crm.cliente_callcenter (
  codigo_cliente           numeric(10,0) PRIMARY KEY,
  sequencial_tabela_preco  numeric(10,0),
  id_agente_vendas         numeric(10,0),
  periodicidade_dias       numeric(3,0),
  observacao               varchar(500)
);

-- Outcomes of a contact. EXIGE_AGENDAMENTO 1: the next call must be
-- scheduled, DIAS_AGENDAMENTO days ahead; OCORRENCIA_VENDA 1: a sale.
CREATE TABLE orvex_crm.tipo_ocorrencia (
  id_tipo_ocorrencia  numeric(10,0) PRIMARY KEY,
  descricao           varchar(100)  NOT NULL,
  exige_agendamento   numeric(1,0)  NOT NULL DEFAULT 0,
  dias_agendamento    numeric(3,0),
  acao                varchar(2),
  ocorrencia_venda    numeric(1,0)  NOT NULL DEFAULT 0,
  ativo               numeric(1,0)  NOT NULL DEFAULT 1
);

-- Scheduled calls: call this client of this company through this agent at
-- this time. A schedule counts as attended once a call record refers to it.
CREATE SEQUENCE orvex_crm.sq_agenda_callcenter;
CREATE TABLE orvex_crm.agenda_callcenter (
  id_agenda_callcenter  numeric(15,0) PRIMARY KEY,
  codigo_empresa        numeric(10,0) NOT NULL,
  codigo_cliente        numeric(10,0) NOT NULL,
  id_agente_vendas      numeric(10,0),
  id_tipo_ocorrencia    numeric(10,0),
  data_agenda           timestamp(0),
  data_criacao          timestamp(0),
  usuario_criacao       varchar(30),
  nome_contato          varchar(100),
  telefone              varchar(30),
  observacao            varchar(500)
);
CREATE INDEX agenda_callcenter_cliente_ix ON orvex_crm.agenda_callcenter (codigo_cliente, data_agenda);
CREATE INDEX agenda_callcenter_empresa_ix ON orvex_crm.agenda_callcenter (codigo_empresa, data_agenda);
CREATE INDEX agenda_callcenter_agente_ix ON orvex_crm.agenda_callcenter (id_agente_vendas, data_agenda);

-- Call records: written when an agent starts a call, closed (FINAL_ATENDIMENTO)
-- when it ends. TIPO_ATENDIMENTO 'A' active, 'P' passive.
CREATE SEQUENCE orvex_crm.sq_atendimento_callcenter;
CREATE TABLE orvex_crm.atendimento_callcenter (
  id_atendimento_callcenter  numeric(15,0) PRIMARY KEY,
  codigo_empresa             numeric(10,0) NOT NULL,
  id_agenda_callcenter       numeric(15,0),
  codigo_cliente             numeric(10,0) NOT NULL,
  id_agente_vendas           numeric(10,0),
  inicio_atendimento         timestamp(0)  NOT NULL,
  final_atendimento          timestamp(0),
  tipo_atendimento           varchar(1),
  nome_contato               varchar(100),
  telefone                   varchar(30),
  usuario                    varchar(30)
);
CREATE INDEX atendimento_callcenter_agenda_ix ON orvex_crm.atendimento_callcenter (id_agenda_callcenter);
CREATE INDEX atendimento_callcenter_cliente_ix ON orvex_crm.atendimento_callcenter (codigo_cliente, inicio_atendimento);
CREATE INDEX atendimento_callcenter_agente_ix ON orvex_crm.atendimento_callcenter (id_agente_vendas, inicio_atendimento);

-- Occurrences recorded for calls: the outcome, the order it refers to and the
-- schedule of the next call.
CREATE SEQUENCE orvex_crm.sq_historico_ocorrencia;
CREATE TABLE orvex_crm.historico_ocorrencia (
  id_historico_ocorrencia         numeric(15,0) PRIMARY KEY,
  id_atendimento_callcenter       numeric(15,0),
  id_tipo_ocorrencia              numeric(10,0) NOT NULL,
  codigo_empresa                  numeric(10,0) NOT NULL,
  codigo_cliente                  numeric(10,0) NOT NULL,
  id_agente_vendas                numeric(10,0),
  sequencial_pedido               numeric(15,0),
  data                            timestamp(0)  NOT NULL,
  observacao                      varchar(2000),
  nome_contato                    varchar(100),
  telefone                        varchar(30),
  data_agenda                     timestamp(0),
  id_agenda_callcenter            numeric(15,0),      -- schedule created for the next call
  finalizar_venda_sem_fechar_ped  numeric(1,0)  NOT NULL DEFAULT 0,
  cancelar_fechamento_ped         numeric(1,0)  NOT NULL DEFAULT 0,
  id_ocorrenciacancelamento       numeric(10,0),
  usuario                         varchar(30)
);
CREATE INDEX historico_ocorrencia_cliente_ix ON orvex_crm.historico_ocorrencia (codigo_cliente, data);
CREATE INDEX historico_ocorrencia_atendimento_ix ON orvex_crm.historico_ocorrencia (id_atendimento_callcenter);
