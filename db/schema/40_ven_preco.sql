-- Products and prices: product lines and their agents, products, payment
-- conditions with their instalments, price tables with their prices per
-- product, condition rules, agents and status history, FIFO campaigns,
-- promotions, commercial agreements and the sales availability per region.

CREATE TABLE orvex_ven.linha (
  sequencial_linha  numeric(10,0) PRIMARY KEY,
  descricao         varchar(60)   NOT NULL
);

-- Product lines an agent sells.
CREATE TABLE orvex_ven.linha_representante (
  sequencial_linha      numeric(10,0) NOT NULL,
  codigo_representante  numeric(10,0) NOT NULL,
  PRIMARY KEY (codigo_representante, sequencial_linha)
);

-- Products. CODIGO_PRODUTO is the code people type (digits kept as text);
-- CODIGO_UNIDADE_PESO, when set, is the unit the product is billed in.
CREATE SEQUENCE orvex_ven.sq_produto;
CREATE TABLE orvex_ven.produto (
  sequencial_produto      numeric(15,0) PRIMARY KEY,
  codigo_produto          varchar(20)   NOT NULL,
  descricao               varchar(120)  NOT NULL,
  sequencial_linha        numeric(10,0),
  codigo_material         numeric(15,0),
  codigo_unidade_medida   varchar(3),
  codigo_unidade_peso     varchar(3),
  peso_liquido            numeric(15,4),           -- net kilograms per unit
  quantidade_embalagem    numeric(10,3),           -- pieces per package
  peso_minimo_expedicao   numeric(15,3),
  preco_custo             numeric(15,4),
  embalagem               varchar(1),              -- packaging kind ('L' loose, weighed at shipping)
  forma_expedicao_padrao  varchar(1),              -- default shipping mode of its items
  producao_dia            numeric(1,0)  NOT NULL DEFAULT 0,
  ativo                   numeric(1,0)  NOT NULL DEFAULT 1
);
CREATE INDEX produto_codigo_ix ON orvex_ven.produto (codigo_produto);
CREATE INDEX produto_linha_ix ON orvex_ven.produto (sequencial_linha);
CREATE INDEX produto_material_ix ON orvex_ven.produto (codigo_material);
CREATE INDEX produto_descricao_ix ON orvex_ven.produto (upper(descricao));

CREATE TABLE orvex_ven.condicao_pagamento (
  sequencial_condicao_pagamento  numeric(10,0) PRIMARY KEY,
  codigo_condicao_pagamento      varchar(10)   NOT NULL,
  descricao                      varchar(100)  NOT NULL,
  ativa                          numeric(1,0)  NOT NULL DEFAULT 1
);

-- Instalments of a payment condition (days after issue and percent of the value).
CREATE TABLE orvex_ven.parcela_condicao (
  sequencial_condicao_pagamento  numeric(10,0) NOT NULL,
  numero_parcela                 numeric(3,0)  NOT NULL,
  dias                           numeric(5,0)  NOT NULL,
  percentual                     numeric(7,4)  NOT NULL,
  PRIMARY KEY (sequencial_condicao_pagamento, numero_parcela)
);

-- Price tables. TIPO_PRECO: 'UN' one price for every condition, 'CA' price
-- adjusted per condition (tabela_preco_condicao), 'CO' prices per condition
-- (item_preco). VARIACAO_UNIDADE_VENDIDA 1: the price varies by sold volume;
-- TIPO_QTDE_NEGOCIADA 'P' quantity negotiated per order (mix), 'I' per item.
CREATE SEQUENCE orvex_ven.sq_tabela_preco;
CREATE TABLE orvex_ven.tabela_preco (
  sequencial_tabela_preco       numeric(10,0) PRIMARY KEY,
  numero_tabela                 numeric(10,0) NOT NULL,
  descricao                     varchar(100)  NOT NULL,
  codigo_empresa                numeric(10,0),
  tipo_preco                    varchar(2)    NOT NULL DEFAULT 'UN' CHECK (tipo_preco IN ('UN', 'CA', 'CO')),
  tipo_qtde_negociada           varchar(1),
  variacao_unidade_vendida      numeric(1,0)  NOT NULL DEFAULT 0,
  quantidade_minima             numeric(15,3),
  codigo_indice                 numeric(5,0),            -- currency of the prices
  sequencial_tabela_preco_base  numeric(10,0),           -- base table whose prices are the floor
  data_vigencia_inicial         timestamp(0),
  data_vigencia_final           timestamp(0),
  cancelado                     numeric(1,0)  NOT NULL DEFAULT 0
);
CREATE INDEX tabela_preco_numero_ix ON orvex_ven.tabela_preco (numero_tabela, codigo_empresa);

-- Price tables an agent may sell with.
CREATE TABLE orvex_ven.tabela_preco_representante (
  sequencial_tabela_preco  numeric(10,0) NOT NULL,
  codigo_representante     numeric(10,0) NOT NULL,
  PRIMARY KEY (codigo_representante, sequencial_tabela_preco)
);

-- Status history of a price table: the latest entry decides ('L' released, 'B' blocked).
CREATE SEQUENCE orvex_ven.sq_ocorrencia_tabela_preco;
CREATE TABLE orvex_ven.ocorrencia_tabela_preco (
  id_ocorrencia_tabela_preco  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_ocorrencia_tabela_preco'),
  sequencial_tabela_preco     numeric(10,0) NOT NULL,
  data                        timestamp(0)  NOT NULL,
  situacao                    varchar(1)    NOT NULL,
  motivo                      varchar(200),
  usuario                     varchar(30)
);
CREATE INDEX ocorrencia_tabela_preco_ix ON orvex_ven.ocorrencia_tabela_preco (sequencial_tabela_preco, data);

-- Adjustment of a 'CA' table for a payment condition, for one product line or
-- (SEQUENCIAL_LINHA null) for every line. TIPO_REGRA 'P' or null: ACRESCIMO is
-- a percentage rounded to PRECISAO places; otherwise a value.
CREATE SEQUENCE orvex_ven.sq_tabela_preco_condicao;
CREATE TABLE orvex_ven.tabela_preco_condicao (
  id_tabela_preco_condicao       numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_tabela_preco_condicao'),
  sequencial_tabela_preco        numeric(10,0) NOT NULL,
  sequencial_condicao_pagamento  numeric(10,0) NOT NULL,
  sequencial_linha               numeric(10,0),
  tipo_regra                     varchar(1),
  acrescimo                      numeric(15,4),
  precisao                       numeric(2,0)  NOT NULL DEFAULT 4
);
CREATE INDEX tabela_preco_condicao_ix ON orvex_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_linha);

-- Price of a product in a table (for one payment condition in 'CO' tables).
-- FAIXAk is the upper volume of band k, VLR_DESCONTO_FAIXA(k) the value added
-- to the price in that band.
CREATE SEQUENCE orvex_ven.sq_item_preco;
CREATE TABLE orvex_ven.item_preco (
  sequencial_item_preco          numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_preco'),
  sequencial_tabela_preco        numeric(10,0) NOT NULL,
  sequencial_produto             numeric(15,0) NOT NULL,
  sequencial_condicao_pagamento  numeric(10,0),
  preco                          numeric(15,4) NOT NULL,
  preco_minimo                   numeric(15,4),
  preco_maximo                   numeric(15,4),
  desconto_concedido             numeric(7,4)  NOT NULL DEFAULT 0,
  peso_minimo_negociado          numeric(15,3),
  faixa1  numeric(15,3),
  faixa2  numeric(15,3),
  faixa3  numeric(15,3),
  faixa4  numeric(15,3),
  faixa5  numeric(15,3),
  faixa6  numeric(15,3),
  vlr_desconto_faixa   numeric(15,4),
  vlr_desconto_faixa2  numeric(15,4),
  vlr_desconto_faixa3  numeric(15,4),
  vlr_desconto_faixa4  numeric(15,4),
  vlr_desconto_faixa5  numeric(15,4),
  vlr_desconto_faixa6  numeric(15,4),
  venda_liberada                 numeric(1,0)  NOT NULL DEFAULT 1
);
CREATE INDEX item_preco_tabela_produto_ix ON orvex_ven.item_preco (sequencial_tabela_preco, sequencial_produto);
CREATE INDEX item_preco_produto_ix ON orvex_ven.item_preco (sequencial_produto);

-- Volume bands of FIFO campaigns.
CREATE TABLE orvex_ven.faixa_fifo (
  id_faixa_fifo  numeric(10,0) PRIMARY KEY,
  descricao      varchar(60)   NOT NULL
);

-- FIFO campaigns: special prices for a period, to move older stock first.
CREATE SEQUENCE orvex_ven.sq_campanha_fifo;
CREATE TABLE orvex_ven.campanha_fifo (
  id_campanha_fifo       numeric(10,0) PRIMARY KEY,
  descricao              varchar(100)  NOT NULL,
  codigo_empresa         numeric(10,0) NOT NULL,
  id_faixa_fifo          numeric(10,0),
  data_vigencia_inicial  timestamp(0),
  data_vigencia_final    timestamp(0)
);

-- Agents allowed to sell in a campaign.
CREATE TABLE orvex_ven.campanha_fifo_representante (
  id_campanha_fifo      numeric(10,0) NOT NULL,
  codigo_representante  numeric(10,0) NOT NULL,
  PRIMARY KEY (id_campanha_fifo, codigo_representante)
);

-- Price tables a campaign applies to.
CREATE TABLE orvex_ven.campanha_fifo_tabela_preco (
  id_campanha_fifo         numeric(10,0) NOT NULL,
  sequencial_tabela_preco  numeric(10,0) NOT NULL,
  PRIMARY KEY (id_campanha_fifo, sequencial_tabela_preco)
);

-- Campaign prices per product; PRECO_FIFO is the floor of an item sold in the campaign.
CREATE TABLE orvex_ven.campanha_fifo_produto (
  id_campanha_fifo    numeric(10,0) NOT NULL,
  sequencial_produto  numeric(15,0) NOT NULL,
  preco               numeric(15,4) NOT NULL,
  preco_promocao      numeric(15,4),
  preco_fifo          numeric(15,4),
  desconto_concedido  numeric(7,4)  NOT NULL DEFAULT 0,
  faixa1  numeric(15,3),
  faixa2  numeric(15,3),
  faixa3  numeric(15,3),
  faixa4  numeric(15,3),
  faixa5  numeric(15,3),
  faixa6  numeric(15,3),
  vlr_desconto_faixa   numeric(15,4),
  vlr_desconto_faixa2  numeric(15,4),
  vlr_desconto_faixa3  numeric(15,4),
  vlr_desconto_faixa4  numeric(15,4),
  vlr_desconto_faixa5  numeric(15,4),
  vlr_desconto_faixa6  numeric(15,4),
  quantidade_limite   numeric(15,3),
  PRIMARY KEY (id_campanha_fifo, sequencial_produto)
);

-- Promotions: a promotional price of products of a table, for some agents, in a period.
CREATE SEQUENCE orvex_ven.sq_promocao;
CREATE TABLE orvex_ven.promocao (
  id_promocao     numeric(10,0) PRIMARY KEY,
  descricao       varchar(100)  NOT NULL,
  codigo_empresa  numeric(10,0),
  data_inicial    timestamp(0)  NOT NULL,
  data_final      timestamp(0)  NOT NULL
);
CREATE TABLE orvex_ven.promocao_representante (
  id_promocao           numeric(10,0) NOT NULL,
  codigo_representante  numeric(10,0) NOT NULL,
  PRIMARY KEY (id_promocao, codigo_representante)
);
CREATE SEQUENCE orvex_ven.sq_item_promocao;
CREATE TABLE orvex_ven.item_promocao (
  id_item_promocao         numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_promocao'),
  id_promocao              numeric(10,0) NOT NULL,
  sequencial_tabela_preco  numeric(10,0) NOT NULL,
  sequencial_produto       numeric(15,0) NOT NULL,
  preco_promocional        numeric(15,4) NOT NULL
);
CREATE INDEX item_promocao_promocao_ix ON orvex_ven.item_promocao (id_promocao, sequencial_tabela_preco, sequencial_produto);

-- Commercial agreements (discount conditions). Each key column null means
-- "any". DESCONTO_*_ACRESCIDO 1: the percentage is added to list prices;
-- INCLUIR_REDE 1: the head office's agreement also holds for its branches.
-- The *_ATE columns are the upper limits the agent may grant.
CREATE SEQUENCE orvex_ven.sq_condicao_desconto;
CREATE TABLE orvex_ven.condicao_desconto (
  id_condicao_desconto           numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_condicao_desconto'),
  codigo_empresa                 numeric(10,0),
  codigo_cliente                 numeric(10,0),
  codigo_representante           numeric(10,0),
  sequencial_especie_cobranca    numeric(10,0),
  sequencial_condicao_pagamento  numeric(10,0),
  id_secao_comercial             numeric(10,0),
  incluir_rede                   numeric(1,0)  NOT NULL DEFAULT 0,
  desconto_financeiro            numeric(9,4),
  desconto_financeiro_ate        numeric(9,4),
  desconto_financeiro_acrescido  numeric(1,0),
  desconto_instrucao             numeric(9,4),
  desconto_instrucao_acrescido   numeric(1,0),
  desconto_acrescido_fifo        numeric(1,0),
  desconto_promocional           numeric(12,6),
  desconto_promocional_ate       numeric(12,6),
  desconto_especial              numeric(9,4),
  desconto_especial_ate          numeric(9,4),
  data_vigencia_inicial          timestamp(0),
  data_vigencia_final            timestamp(0)
);
CREATE INDEX condicao_desconto_cliente_ix ON orvex_ven.condicao_desconto (codigo_cliente);
CREATE INDEX condicao_desconto_repr_ix ON orvex_ven.condicao_desconto (codigo_representante);

-- Quantity of a product that a sales region may sell for an arrival date.
CREATE SEQUENCE orvex_ven.sq_disponibilidade_regiao;
CREATE TABLE orvex_ven.disponibilidade_regiao (
  id_disponibilidade_regiao  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_disponibilidade_regiao'),
  sequencial_produto         numeric(15,0) NOT NULL,
  sequencial_regiao_venda    numeric(10,0) NOT NULL,
  data                       timestamp(0)  NOT NULL,
  quantidade_inicial         numeric(15,3) NOT NULL DEFAULT 0,
  quantidade_realocada       numeric(15,3) NOT NULL DEFAULT 0
);
CREATE INDEX disponibilidade_regiao_ix ON orvex_ven.disponibilidade_regiao (sequencial_produto, sequencial_regiao_venda, data);

-- Product prices of each table, one row per table, product and (for 'CO'
-- tables) payment condition; ID_CAMPANHA_FIFO is 0 (no campaign).
CREATE VIEW orvex_ven.v_tabela_preco_variacao AS
  SELECT t.sequencial_tabela_preco,
         t.numero_tabela,
         t.descricao nome_tabela,
         t.codigo_empresa,
         t.tipo_preco,
         t.variacao_unidade_vendida,
         t.tipo_qtde_negociada,
         ip.sequencial_condicao_pagamento,
         p.sequencial_produto,
         p.codigo_produto,
         p.descricao,
         p.sequencial_linha,
         l.descricao linha,
         p.codigo_material,
         p.codigo_unidade_medida,
         p.codigo_unidade_peso,
         p.peso_liquido,
         p.forma_expedicao_padrao,
         p.producao_dia,
         ip.preco,
         ip.desconto_concedido,
         ip.faixa1,
         ip.faixa2,
         ip.faixa3,
         ip.faixa4,
         ip.faixa5,
         ip.faixa6,
         ip.vlr_desconto_faixa,
         ip.vlr_desconto_faixa2,
         ip.vlr_desconto_faixa3,
         ip.vlr_desconto_faixa4,
         ip.vlr_desconto_faixa5,
         ip.vlr_desconto_faixa6,
         ip.preco_minimo,
         ip.preco_maximo,
         CAST(NULL AS numeric(15,4)) preco_promocao,
         CAST(0 AS numeric(10,0)) id_campanha_fifo
    FROM orvex_ven.tabela_preco t
    JOIN orvex_ven.item_preco ip ON ip.sequencial_tabela_preco = t.sequencial_tabela_preco
    JOIN orvex_ven.produto p ON p.sequencial_produto = ip.sequencial_produto
    LEFT JOIN orvex_ven.linha l ON l.sequencial_linha = p.sequencial_linha
   WHERE ip.venda_liberada = 1
     AND p.ativo = 1;

-- Campaign prices: one row per campaign, table the campaign applies to and
-- product, with the campaign's company and period of validity.
CREATE VIEW orvex_ven.v_tabela_preco_variacao_fifo AS
  SELECT cf.id_campanha_fifo,
         cf.descricao descricao_campanha,
         cf.codigo_empresa,
         cf.id_faixa_fifo,
         cf.data_vigencia_inicial,
         cf.data_vigencia_final,
         t.sequencial_tabela_preco,
         t.numero_tabela,
         t.descricao nome_tabela,
         t.tipo_preco,
         t.variacao_unidade_vendida,
         t.tipo_qtde_negociada,
         p.sequencial_produto,
         p.codigo_produto,
         p.descricao,
         p.sequencial_linha,
         l.descricao linha,
         p.codigo_material,
         p.codigo_unidade_medida,
         p.codigo_unidade_peso,
         p.peso_liquido,
         p.forma_expedicao_padrao,
         p.producao_dia,
         cfp.preco,
         cfp.desconto_concedido,
         cfp.faixa1,
         cfp.faixa2,
         cfp.faixa3,
         cfp.faixa4,
         cfp.faixa5,
         cfp.faixa6,
         cfp.vlr_desconto_faixa,
         cfp.vlr_desconto_faixa2,
         cfp.vlr_desconto_faixa3,
         cfp.vlr_desconto_faixa4,
         cfp.vlr_desconto_faixa5,
         cfp.vlr_desconto_faixa6,
         cfp.preco_promocao,
         cfp.preco_fifo,
         cfp.quantidade_limite
    FROM orvex_ven.campanha_fifo cf
    JOIN orvex_ven.campanha_fifo_tabela_preco cft ON cft.id_campanha_fifo = cf.id_campanha_fifo
    JOIN orvex_ven.tabela_preco t ON t.sequencial_tabela_preco = cft.sequencial_tabela_preco
    JOIN orvex_ven.campanha_fifo_produto cfp ON cfp.id_campanha_fifo = cf.id_campanha_fifo
    JOIN orvex_ven.produto p ON p.sequencial_produto = cfp.sequencial_produto
    LEFT JOIN orvex_ven.linha l ON l.sequencial_linha = p.sequencial_linha
   WHERE p.ativo = 1;
