-- Sales: the sales parameters of each company, order categories, sales
-- orders and their items, the distribution of an order over the stores of a
-- client network, card payment history, invoices, loading lists, redelivery
-- and return reports.

-- Sales parameters of a company.
CREATE TABLE orvex_ven.parametros (
  codigo_empresa                 numeric(10,0) PRIMARY KEY,
  tipo_nome_cliente              varchar(1),               -- 'F' show the fantasy name, 'R' the corporate name
  filtro_digitacao_pedido        varchar(1),               -- 'E': orders are typed per sales team
  filtro_categoria_pedido        numeric(1,0)  NOT NULL DEFAULT 0,   -- 0 agent, 1 client, 2 agent then client, 3 client then agent
  ativar_controle_anali_credito  numeric(1,0)  NOT NULL DEFAULT 0,
  habilita_criterio_faturamento  numeric(1,0)  NOT NULL DEFAULT 0,
  consulta_sintegra              numeric(1,0)  NOT NULL DEFAULT 0,
  consulta_sintegra_marchant     numeric(1,0)  NOT NULL DEFAULT 0,
  utiliza_frete_pedido           numeric(1,0)  NOT NULL DEFAULT 0,
  corte_automatico_pedido        numeric(1,0)  NOT NULL DEFAULT 0,
  almoxarifado_padrao            numeric(10,0),
  layout_exportacao_dados        numeric(2,0),
  busca_especie_cobranca_venda   numeric(1,0),
  id_especie_cobranca_padrao     numeric(10,0),
  tabela_preco_descentralizada   numeric(1,0)  NOT NULL DEFAULT 0,
  item_pedido_abaixo_tabela      numeric(1,0)  NOT NULL DEFAULT 0,
  dias_maximo_entrega            numeric(5,0),
  utiliza_estoque_reservado      numeric(1,0)  NOT NULL DEFAULT 0
);

-- Logins that may ask for credit changes, per company.
CREATE TABLE orvex_ven.permissao_analise_credito (
  codigo_empresa     numeric(10,0) NOT NULL,
  usuario            varchar(30)   NOT NULL,
  solicitar_credito  numeric(1,0)  NOT NULL DEFAULT 0,
  aprovar_credito    numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_empresa, usuario)
);

-- Order categories. PERMISSAO_EMPRESA 1: only for the companies listed in
-- categoria_pedido_empresa. TOLERANCIA: percent added to the client's credit.
CREATE TABLE orvex_ven.categoria_pedido (
  sequencial_categoria_pedido     numeric(10,0) PRIMARY KEY,
  descricao                       varchar(100)  NOT NULL,
  ativa                           numeric(1,0)  NOT NULL DEFAULT 1,
  categoria_default               numeric(1,0)  NOT NULL DEFAULT 0,
  permissao_empresa               numeric(1,0)  NOT NULL DEFAULT 0,
  tolerancia                      numeric(7,4),
  bloqueio_por_limite             numeric(1,0)  NOT NULL DEFAULT 0,
  necessita_aprovacao             numeric(1,0)  NOT NULL DEFAULT 0,
  sub_operacao                    varchar(3),               -- 'EXP' export
  gerar_nota_remessa              numeric(1,0)  NOT NULL DEFAULT 0,
  informar_qtde_aux_mov_estoque   numeric(1,0)  NOT NULL DEFAULT 0,
  utiliza_numeracao_nf_reservada  numeric(1,0)
);
CREATE TABLE orvex_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido  numeric(10,0) NOT NULL,
  codigo_empresa               numeric(10,0) NOT NULL,
  PRIMARY KEY (sequencial_categoria_pedido, codigo_empresa)
);
CREATE TABLE orvex_ven.categoria_pedido_representante (
  sequencial_categoria_pedido  numeric(10,0) NOT NULL,
  codigo_representante         numeric(10,0) NOT NULL,
  "DEFAULT"                    numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_representante, sequencial_categoria_pedido)
);
CREATE TABLE orvex_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido  numeric(10,0) NOT NULL,
  codigo_cliente               numeric(10,0) NOT NULL,
  "DEFAULT"                    numeric(1,0)  NOT NULL DEFAULT 0,
  PRIMARY KEY (codigo_cliente, sequencial_categoria_pedido)
);

-- ICMS rules per category and destination state group (SUFRAMA discount).
CREATE SEQUENCE orvex_ven.sq_item_grupo_icms;
CREATE TABLE orvex_ven.item_grupo_icms (
  id_item_grupo_icms           numeric(10,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_grupo_icms'),
  sequencial_categoria_pedido  numeric(10,0) NOT NULL,
  destino                      numeric(2,0)  NOT NULL,    -- orvex_mat.estado.codigo_regiao_uf
  aliquota_icms                numeric(7,4),
  desconto_suframa             numeric(7,4)
);
CREATE INDEX item_grupo_icms_ix ON orvex_ven.item_grupo_icms (sequencial_categoria_pedido, destino);

CREATE TABLE orvex_ven.motivo_cancelamento (
  sequencial_motivo_cancelamento  numeric(10,0) PRIMARY KEY,
  descricao                       varchar(100)  NOT NULL
);

-- Loading lists; a seal number means the load has left.
CREATE SEQUENCE orvex_ven.sq_romaneio;
CREATE TABLE orvex_ven.romaneio (
  sequencial_romaneio  numeric(15,0) PRIMARY KEY,
  codigo_empresa       numeric(10,0) NOT NULL,
  numero_romaneio      numeric(10,0) NOT NULL,
  data                 timestamp(0)  NOT NULL,
  numero_lacre         varchar(30)
);

-- Sales orders. SITUACAO: 'E' pending approval, 'A' approved, 'C' cancelled,
-- 'F' invoiced, 'R' refused (the desk derives its situations P, I, E, X, A,
-- C, F, R from these and the items). FECHADO 1: closed for the sale.
-- CARTAO_SITUACAO (card payment): null none, 'P' awaiting approval, 'A'
-- approved, 'R' refused, 'C' cancelled. ORIGEM 'T': taken by telemarketing.
CREATE SEQUENCE orvex_ven.sq_pedido;
CREATE TABLE orvex_ven.pedido (
  sequencial_pedido               numeric(15,0) PRIMARY KEY,
  numero_pedido                   numeric(15,0),
  codigo_empresa                  numeric(10,0) NOT NULL,
  codigo_cliente                  numeric(10,0) NOT NULL,
  codigo_representante            numeric(10,0),
  sequencial_regiao_venda         numeric(10,0),
  id_equipe_venda                 numeric(10,0),
  id_secao_comercial              numeric(10,0),
  sequencial_categoria_pedido     numeric(10,0),
  sequencial_tabela_preco         numeric(10,0),
  sequencial_condicao_pagamento   numeric(10,0),
  id_especie_cobranca             numeric(10,0),
  situacao                        varchar(1) CHECK (situacao IN ('P', 'I', 'E', 'X', 'A', 'C', 'F', 'R')),
  situacao_sintegra               varchar(1),         -- 'N' not consulted, 'H' enabled, 'B' not enabled, 'F' enabled by the user
  mercado                         varchar(1),         -- 'I' internal, 'E' export
  origem                          varchar(1),
  fechado                         numeric(1,0),
  revalidar_pedido                numeric(1,0),
  expedido                        numeric(1,0),
  usuario_digitacao               varchar(30),
  usuario_criacao                 varchar(30),
  usuario_alteracao               varchar(30),
  data_criacao                    timestamp(0) DEFAULT orvex.sysdate(),
  data_alteracao                  timestamp(0),
  data_chegada                    timestamp(0),
  hora_chegada                    timestamp(0),
  data_emissao                    timestamp(0),
  data_entrega                    timestamp(0),
  data_embarque                   timestamp(0),
  data_aprovacao                  timestamp(0),
  data_faturamento                timestamp(0),
  data_vencimento                 timestamp(0),
  data_cancelamento               timestamp(0),
  sequencial_motivo_cancelamento  numeric(10,0),
  data_agendamento                timestamp(0),
  usuario_agendamento             varchar(30),
  motivo_agendamento              varchar(200),
  hora_inicial                    timestamp(0),
  hora_final                      timestamp(0),
  percentual_faturamento          numeric(7,4),
  percentual_recebimento          numeric(7,4),
  ordem_carregamento              numeric(10,0),
  sequencial_romaneio             numeric(15,0),
  tipo_frete                      varchar(1),
  codigo_modalidade_frete         numeric(2,0),
  cobrar_frete_venda              numeric(1,0),
  valor_frete                     numeric(15,2),
  percentual_frete                numeric(7,4),
  sequencial_transportadora       numeric(10,0),
  sequencial_redespacho           numeric(10,0),
  desconto_promocional            numeric(12,6),
  desconto_especial               numeric(9,4),
  desconto_duplicata              numeric(9,4),
  condicao_desconto_valor         numeric(9,4),
  condicao_desconto_acrescer      numeric(1,0),
  comissao                        numeric(7,4),
  margem_pedido                   numeric(9,4),
  valor_negociado                 numeric(15,2),
  pedido_cliente                  varchar(30),
  obs_cont                        varchar(100),
  sequencial_local_entrega        numeric(10,0),
  codigo_cliente_remessa          numeric(10,0),
  quantidade_prevista             numeric(15,3),
  quantidade_itens                numeric(10,0),
  distribuicao_rede               numeric(1,0)  NOT NULL DEFAULT 0,
  sequencial_pedido_origem        numeric(15,0),     -- store order generated from a network order
  sequencial_pedido_principal     numeric(15,0),
  reentrega                       numeric(1,0),
  nota_devolucao                  varchar(20),
  numero_nf_reservada             numeric(10,0),
  serie_nf_reservada              varchar(3),
  preferencia_faturamento         numeric(2,0),
  codigo_natureza_operacao        numeric(10,0),
  codigo_natureza_remessa         numeric(10,0),
  sequencial_fatura               numeric(15,0),
  sequencial_cota                 numeric(15,0),
  impresso                        numeric(1,0),
  reimprimir_nota                 numeric(1,0),
  data_impressao_nota             timestamp(0),
  forma_pedido                    varchar(1),
  codigo_erro                     numeric(10,0),
  motivo_pendencia                varchar(200),
  id_movimento_cheque             numeric(15,0),
  formato_troca                   varchar(1),
  id_cheque_troca                 numeric(15,0),
  id_safra_cultura                numeric(10,0),
  id_propriedade_rural            numeric(10,0),
  id_tipo_faturamento             numeric(10,0),
  entrega_imediata                numeric(1,0),
  codigo_empresa_transferencia    numeric(10,0),
  id_contrato                     numeric(15,0),
  observacao                      varchar(2000),     -- shipping observation
  observacao_nota                 varchar(2000),
  observacao_corpo_nota           varchar(2000),
  observacao_certificado          varchar(2000),
  observacao_frete                varchar(2000),
  observacao_pedido               varchar(2000),
  observacao_nota_remessa         varchar(2000),
  cartao_situacao                 varchar(1) CHECK (cartao_situacao IN ('P', 'A', 'R', 'C')),
  id_link                         varchar(100),      -- payment link at the card acquirer
  url_link                        varchar(300),
  order_number_link               varchar(100)
);
CREATE INDEX pedido_cliente_ix ON orvex_ven.pedido (codigo_cliente, codigo_empresa, data_emissao);
CREATE INDEX pedido_empresa_emissao_ix ON orvex_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX pedido_digitacao_ix ON orvex_ven.pedido (usuario_digitacao, data_emissao);
CREATE INDEX pedido_representante_ix ON orvex_ven.pedido (codigo_representante, codigo_cliente);
CREATE INDEX pedido_origem_ix ON orvex_ven.pedido (sequencial_pedido_origem);
CREATE INDEX pedido_situacao_ix ON orvex_ven.pedido (codigo_cliente, situacao);

-- Order items, one per order and product. TIPO_UNIDADE_MEDIDA 'U' sold by
-- unit, 'P' by weight (kilograms); TIPO_ACRESCIMO_DESCONTO 'AP' surcharge %,
-- 'AV' surcharge value, 'DP' discount %, 'DV' discount value. Cut quantities
-- (ordered but not delivered) are made good (QUANTIDADE_RESGATADA) in a later
-- order or discarded (DATA_DESCARTE). The order header is stored after its
-- first items, so there is no foreign key to it.
CREATE SEQUENCE orvex_ven.sq_item_pedido;
CREATE TABLE orvex_ven.item_pedido (
  sequencial_item_pedido          numeric(15,0) PRIMARY KEY,
  sequencial_pedido               numeric(15,0) NOT NULL,
  sequencial_produto              numeric(15,0) NOT NULL,
  sequencial_produto_faturamento  numeric(15,0),      -- product the item is invoiced as
  quantidade                      numeric(15,3),
  tipo_unidade_medida             varchar(1) NOT NULL DEFAULT 'U' CHECK (tipo_unidade_medida IN ('U', 'P')),
  valor_unitario                  numeric(15,4),
  valor_unitario_tabela           numeric(15,4),
  valor_unitario_minimo           numeric(15,4),
  peso_minimo_negociado           numeric(15,3),
  acrescimo_desconto              numeric(15,4) NOT NULL DEFAULT 0,
  tipo_acrescimo_desconto         varchar(2) DEFAULT 'DV' CHECK (tipo_acrescimo_desconto IN ('AP', 'AV', 'DP', 'DV')),
  id_campanha_fifo                numeric(10,0),
  modo_embarque                   varchar(1),
  observacao                      varchar(500),
  cancelado                       numeric(1,0) NOT NULL DEFAULT 0,
  expedido                        numeric(1,0) NOT NULL DEFAULT 0,
  quantidade_expedido             numeric(15,3),
  quantidade_peso                 numeric(15,3),      -- weighed kilograms at shipping
  peso_medio_estoque              numeric(15,4),      -- average kilograms per unit of the stock shipped
  quantidade_corte                numeric(15,3),
  data_corte                      timestamp(0),
  usuario_corte                   varchar(30),
  justificativa_corte             varchar(500),
  quantidade_resgatada            numeric(15,3),
  data_descarte                   timestamp(0),
  usuario_descarte                varchar(30)
);
CREATE INDEX item_pedido_pedido_ix ON orvex_ven.item_pedido (sequencial_pedido, sequencial_produto);
CREATE INDEX item_pedido_produto_ix ON orvex_ven.item_pedido (sequencial_produto);
CREATE INDEX item_pedido_corte_ix ON orvex_ven.item_pedido (sequencial_pedido) WHERE quantidade_corte > 0;

-- Lots assigned to an item for shipping.
CREATE SEQUENCE orvex_ven.sq_item_pedido_lote;
CREATE TABLE orvex_ven.item_pedido_lote (
  id_item_pedido_lote     numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_pedido_lote'),
  sequencial_item_pedido  numeric(15,0) NOT NULL,
  lote                    varchar(30)   NOT NULL,
  quantidade              numeric(15,3),
  peso                    numeric(15,3)
);
CREATE INDEX item_pedido_lote_item_ix ON orvex_ven.item_pedido_lote (sequencial_item_pedido);

-- Distribution of an order item over the stores of a client network: store
-- n of the order is in CODIGO_CLIENTE_n of every item row of the order, and
-- QUANTIDADE_n is how much of the item goes to it.
CREATE SEQUENCE orvex_ven.sq_pedido_distribuicao_rede;
CREATE TABLE orvex_ven.pedido_distribuicao_rede (
  id_pedido_distribuicao_rede  numeric(15,0) PRIMARY KEY,
  sequencial_item_pedido  numeric(15,0) NOT NULL UNIQUE,
  codigo_cliente_1  numeric(10,0),
  codigo_cliente_2  numeric(10,0),
  codigo_cliente_3  numeric(10,0),
  codigo_cliente_4  numeric(10,0),
  codigo_cliente_5  numeric(10,0),
  codigo_cliente_6  numeric(10,0),
  codigo_cliente_7  numeric(10,0),
  codigo_cliente_8  numeric(10,0),
  codigo_cliente_9  numeric(10,0),
  codigo_cliente_10  numeric(10,0),
  codigo_cliente_11  numeric(10,0),
  codigo_cliente_12  numeric(10,0),
  codigo_cliente_13  numeric(10,0),
  codigo_cliente_14  numeric(10,0),
  codigo_cliente_15  numeric(10,0),
  codigo_cliente_16  numeric(10,0),
  codigo_cliente_17  numeric(10,0),
  codigo_cliente_18  numeric(10,0),
  codigo_cliente_19  numeric(10,0),
  codigo_cliente_20  numeric(10,0),
  codigo_cliente_21  numeric(10,0),
  codigo_cliente_22  numeric(10,0),
  codigo_cliente_23  numeric(10,0),
  codigo_cliente_24  numeric(10,0),
  codigo_cliente_25  numeric(10,0),
  codigo_cliente_26  numeric(10,0),
  codigo_cliente_27  numeric(10,0),
  codigo_cliente_28  numeric(10,0),
  codigo_cliente_29  numeric(10,0),
  codigo_cliente_30  numeric(10,0),
  codigo_cliente_31  numeric(10,0),
  codigo_cliente_32  numeric(10,0),
  codigo_cliente_33  numeric(10,0),
  codigo_cliente_34  numeric(10,0),
  codigo_cliente_35  numeric(10,0),
  codigo_cliente_36  numeric(10,0),
  codigo_cliente_37  numeric(10,0),
  codigo_cliente_38  numeric(10,0),
  codigo_cliente_39  numeric(10,0),
  codigo_cliente_40  numeric(10,0),
  codigo_cliente_41  numeric(10,0),
  codigo_cliente_42  numeric(10,0),
  codigo_cliente_43  numeric(10,0),
  codigo_cliente_44  numeric(10,0),
  codigo_cliente_45  numeric(10,0),
  codigo_cliente_46  numeric(10,0),
  codigo_cliente_47  numeric(10,0),
  codigo_cliente_48  numeric(10,0),
  codigo_cliente_49  numeric(10,0),
  codigo_cliente_50  numeric(10,0),
  quantidade_1  numeric(15,3),
  quantidade_2  numeric(15,3),
  quantidade_3  numeric(15,3),
  quantidade_4  numeric(15,3),
  quantidade_5  numeric(15,3),
  quantidade_6  numeric(15,3),
  quantidade_7  numeric(15,3),
  quantidade_8  numeric(15,3),
  quantidade_9  numeric(15,3),
  quantidade_10  numeric(15,3),
  quantidade_11  numeric(15,3),
  quantidade_12  numeric(15,3),
  quantidade_13  numeric(15,3),
  quantidade_14  numeric(15,3),
  quantidade_15  numeric(15,3),
  quantidade_16  numeric(15,3),
  quantidade_17  numeric(15,3),
  quantidade_18  numeric(15,3),
  quantidade_19  numeric(15,3),
  quantidade_20  numeric(15,3),
  quantidade_21  numeric(15,3),
  quantidade_22  numeric(15,3),
  quantidade_23  numeric(15,3),
  quantidade_24  numeric(15,3),
  quantidade_25  numeric(15,3),
  quantidade_26  numeric(15,3),
  quantidade_27  numeric(15,3),
  quantidade_28  numeric(15,3),
  quantidade_29  numeric(15,3),
  quantidade_30  numeric(15,3),
  quantidade_31  numeric(15,3),
  quantidade_32  numeric(15,3),
  quantidade_33  numeric(15,3),
  quantidade_34  numeric(15,3),
  quantidade_35  numeric(15,3),
  quantidade_36  numeric(15,3),
  quantidade_37  numeric(15,3),
  quantidade_38  numeric(15,3),
  quantidade_39  numeric(15,3),
  quantidade_40  numeric(15,3),
  quantidade_41  numeric(15,3),
  quantidade_42  numeric(15,3),
  quantidade_43  numeric(15,3),
  quantidade_44  numeric(15,3),
  quantidade_45  numeric(15,3),
  quantidade_46  numeric(15,3),
  quantidade_47  numeric(15,3),
  quantidade_48  numeric(15,3),
  quantidade_49  numeric(15,3),
  quantidade_50  numeric(15,3)
);

-- Store columns of a network order. A store chosen for the order is written
-- into CODIGO_CLIENTE_50 of every item row; it is placed here in the column
-- it already has in the order, or else in the first column free in all the
-- order's rows, so that choosing several stores at once keeps every one of
-- them (column 50 stays with its own store). A store taken out of a column
-- takes its quantity with it.
CREATE FUNCTION orvex_ven.pedido_distribuicao_rede_coluna() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  j        jsonb := to_jsonb(NEW);
  o        jsonb := to_jsonb(OLD);
  v_loja   jsonb := to_jsonb(NEW.codigo_cliente_50);
  v_pedido numeric;
  v_alvo   integer;
  v_ocup   boolean[] := array_fill(false, ARRAY[50]);
  k        integer;
BEGIN
  FOR k IN 1..50 LOOP
    IF o ->> ('codigo_cliente_' || k) IS NOT NULL AND j ->> ('codigo_cliente_' || k) IS NULL THEN
      j := jsonb_set(j, ARRAY['quantidade_' || k], 'null'::jsonb);
    END IF;
  END LOOP;

  IF NEW.codigo_cliente_50 IS NOT NULL AND NEW.codigo_cliente_50 IS DISTINCT FROM OLD.codigo_cliente_50 THEN
    SELECT i.sequencial_pedido INTO v_pedido
      FROM orvex_ven.item_pedido i
     WHERE i.sequencial_item_pedido = NEW.sequencial_item_pedido;

    -- the column the store already has in another row of the order
    SELECT min(substr(e.key, 16)::integer) INTO v_alvo
      FROM orvex_ven.pedido_distribuicao_rede d
      JOIN orvex_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido
     CROSS JOIN LATERAL jsonb_each(to_jsonb(d)) e
     WHERE i.sequencial_pedido = v_pedido
       AND d.id_pedido_distribuicao_rede <> NEW.id_pedido_distribuicao_rede
       AND e.key LIKE 'codigo\_cliente\_%'
       AND e.value = v_loja;

    -- or in this row
    IF v_alvo IS NULL THEN
      FOR k IN 1..49 LOOP
        IF j -> ('codigo_cliente_' || k) = v_loja THEN
          v_alvo := k;
          EXIT;
        END IF;
      END LOOP;
    END IF;

    -- or the first column free in every row of the order
    IF v_alvo IS NULL THEN
      FOR k IN 1..49 LOOP
        v_ocup[k] := j ->> ('codigo_cliente_' || k) IS NOT NULL;
      END LOOP;
      v_ocup[50] := OLD.codigo_cliente_50 IS NOT NULL;
      FOR k IN
        SELECT DISTINCT substr(e.key, 16)::integer
          FROM orvex_ven.pedido_distribuicao_rede d
          JOIN orvex_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido
         CROSS JOIN LATERAL jsonb_each(to_jsonb(d)) e
         WHERE i.sequencial_pedido = v_pedido
           AND d.id_pedido_distribuicao_rede <> NEW.id_pedido_distribuicao_rede
           AND e.key LIKE 'codigo\_cliente\_%'
           AND e.value <> 'null'::jsonb
      LOOP
        v_ocup[k] := true;
      END LOOP;
      FOR k IN 1..50 LOOP
        IF NOT v_ocup[k] THEN
          v_alvo := k;
          EXIT;
        END IF;
      END LOOP;
      IF v_alvo IS NULL THEN
        RAISE EXCEPTION 'ORVEX-20001: ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. Por favor verifique.';
      END IF;
    END IF;

    IF v_alvo <> 50 THEN
      j := jsonb_set(j, ARRAY['codigo_cliente_' || v_alvo], v_loja);
      j := jsonb_set(j, ARRAY['codigo_cliente_50'], COALESCE(o -> 'codigo_cliente_50', 'null'::jsonb));
      j := jsonb_set(j, ARRAY['quantidade_50'], COALESCE(o -> 'quantidade_50', 'null'::jsonb));
    END IF;
  END IF;

  NEW := jsonb_populate_record(NEW, j);
  RETURN NEW;
END
$$;
CREATE TRIGGER pedido_distribuicao_rede_coluna
  BEFORE UPDATE ON orvex_ven.pedido_distribuicao_rede
  FOR EACH ROW EXECUTE FUNCTION orvex_ven.pedido_distribuicao_rede_coluna();

-- Reasons of the card acquirer's answers.
CREATE TABLE orvex_ven.motivo_autorizacao_pagamento (
  codigo_resposta  varchar(10)  PRIMARY KEY,
  significado      varchar(500) NOT NULL
);

-- Card payment history of an order. OPERACAO: 'A' pre-authorization, 'P'
-- query of the pre-authorization, 'F' query of billing, 'V' capture, 'C'
-- cancellation. STATUS: 1 pending, 2 paid, 3 denied, 4 expired, 5 cancelled,
-- 6 not finished, 7 authorized, 8 charged back.
CREATE SEQUENCE orvex_ven.sq_historico_transacao_cartao;
CREATE TABLE orvex_ven.historico_transacao_cartao (
  id_historico_transacao_cartao  numeric(15,0) PRIMARY KEY,
  sequencial_pedido              numeric(15,0) NOT NULL,
  operacao                       varchar(1)    NOT NULL,
  data                           timestamp(0)  NOT NULL,
  data_evento                    timestamp(0),
  vigencia_autorizacao           timestamp(0),
  valor                          numeric(15,2),
  status                         numeric(2,0),
  motivo                         varchar(10),
  bandeira                       varchar(30),
  codigo_autorizacao             varchar(30),
  link_preautorizacao            varchar(300)
);
CREATE INDEX historico_transacao_cartao_pedido_ix ON orvex_ven.historico_transacao_cartao (sequencial_pedido);

-- Invoices issued for orders. SITUACAO_NF: 'G' generated, 'I' authorized,
-- 'C' cancelled, 'R' denied.
CREATE SEQUENCE orvex_ven.sq_nota_saida;
CREATE TABLE orvex_ven.nota_saida (
  sequencial_nota_saida  numeric(15,0) PRIMARY KEY,
  codigo_empresa         numeric(10,0) NOT NULL,
  codigo_cliente         numeric(10,0) NOT NULL,
  sequencial_pedido      numeric(15,0),
  nota_saida             numeric(10,0) NOT NULL,      -- invoice number
  serie                  varchar(3),
  modelo                 varchar(2),
  especie                varchar(10),
  data_emissao           timestamp(0)  NOT NULL,
  data_saida             timestamp(0),
  situacao_nf            varchar(1)    NOT NULL DEFAULT 'G',
  valor_total            numeric(15,2) NOT NULL DEFAULT 0,
  peso_total             numeric(15,3)
);
CREATE INDEX nota_saida_cliente_ix ON orvex_ven.nota_saida (codigo_cliente, data_emissao);
CREATE INDEX nota_saida_pedido_ix ON orvex_ven.nota_saida (sequencial_pedido);

CREATE SEQUENCE orvex_ven.sq_item_nota_saida;
CREATE TABLE orvex_ven.item_nota_saida (
  sequencial_item_nota_saida  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_nota_saida'),
  sequencial_nota_saida       numeric(15,0) NOT NULL,
  sequencial_item_pedido      numeric(15,0),
  sequencial_produto          numeric(15,0) NOT NULL,
  quantidade                  numeric(15,3),
  peso                        numeric(15,3),
  valor_unitario              numeric(15,4),
  valor_total                 numeric(15,2)
);
CREATE INDEX item_nota_saida_nota_ix ON orvex_ven.item_nota_saida (sequencial_nota_saida);
CREATE INDEX item_nota_saida_produto_ix ON orvex_ven.item_nota_saida (sequencial_produto);

-- Reasons of a return.
CREATE TABLE orvex_ven.motivo_devolucao (
  id_motivo_devolucao  numeric(10,0) PRIMARY KEY,
  descricao            varchar(100)  NOT NULL
);

-- Return reports of a client, tied to an order or directly to an invoice.
CREATE SEQUENCE orvex_ven.sq_boletim_ocorrencia_dev;
CREATE TABLE orvex_ven.boletim_ocorrencia_dev (
  id_boletim_ocorrencia_dev  numeric(15,0) PRIMARY KEY,
  codigo_empresa             numeric(10,0),
  codigo_cliente             numeric(10,0) NOT NULL,
  sequencial_pedido          numeric(15,0),
  sequencial_nota_saida      numeric(15,0),
  data                       timestamp(0)  NOT NULL,
  id_motivo_devolucao        numeric(10,0),
  observacao                 varchar(500),
  usuario                    varchar(30)
);
CREATE INDEX boletim_ocorrencia_dev_cliente_ix ON orvex_ven.boletim_ocorrencia_dev (codigo_cliente, data);

CREATE SEQUENCE orvex_ven.sq_item_boletim_ocorrencia_dev;
CREATE TABLE orvex_ven.item_boletim_ocorrencia_dev (
  id_item_boletim_ocorrencia_dev  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_item_boletim_ocorrencia_dev'),
  id_boletim_ocorrencia_dev       numeric(15,0) NOT NULL,
  sequencial_produto              numeric(15,0) NOT NULL,
  quantidade                      numeric(15,3),
  peso                            numeric(15,3)
);
CREATE INDEX item_boletim_ocorrencia_dev_ix ON orvex_ven.item_boletim_ocorrencia_dev (id_boletim_ocorrencia_dev);

-- Shipping history of an order; OPERACAO 'R' is a redelivery.
CREATE SEQUENCE orvex_ven.sq_historico_reentrega;
CREATE TABLE orvex_ven.historico_reentrega (
  id_historico_reentrega     numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_historico_reentrega'),
  sequencial_pedido          numeric(15,0) NOT NULL,
  operacao                   varchar(1)    NOT NULL,
  sequencial_romaneio        numeric(15,0),
  id_boletim_ocorrencia_dev  numeric(15,0),
  motivo                     varchar(200),
  observacao                 varchar(500),
  usuario                    varchar(30),
  data                       timestamp(0)  NOT NULL
);
CREATE INDEX historico_reentrega_pedido_ix ON orvex_ven.historico_reentrega (sequencial_pedido);
