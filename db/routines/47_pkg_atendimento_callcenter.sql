-- Package ORVEX_CRM.PKG_ATENDIMENTO_CALLCENTER (items of a call's order) and
-- ORVEX.SO_NUMERO.
--
--   orvex.so_numero(texto)
--     the digits of the text, in order; '' for a text without digits, null
--     for null.
--
--   orvex_crm.pkg_atendimento_callcenter__incluir_item_pedido(21 arguments)
--     INCLUIR_ITEM_PEDIDO: writes the order's item of the product. The
--     arguments, in this order: price table, product, company, client,
--     payment condition, date (the header's emission), line, sales region,
--     agent, order, billing product, unit kind ('U' by unit, 'P' by
--     weight), shipping mode, unit price, quantity, discount value, discount
--     kind ('AP', 'AV', 'DP', 'DV'), negotiated minimum weight, minimum unit
--     price, observation, FIFO campaign.
--     The order holds at most one item per product: an existing row of the
--     order and product is updated in place and keeps its key; otherwise a
--     row is inserted with a key from ORVEX_VEN.SQ_ITEM_PEDIDO. The row's
--     VALOR_UNITARIO_TABELA is the list price the price function gives for
--     those arguments (the unit price when it gives none or 0). Returns the
--     item's key. Does not commit.
--     Writers of one order take turns: before it reads anything the routine
--     takes the order's lock (orvex_ven.trava_pedido, the lock the closing's
--     validation takes too), so two sessions writing the same new product
--     end with one row holding the later quantity, and an item write waits
--     for a closing of the order that is under way. An order that is closed
--     (FECHADO 1), cancelled ('C') or invoiced ('F') takes no item write:
--     'ORVEX-20001: Operação não permitida! O pedido [ n ] ...' (SQLSTATE
--     P0001). An order whose header is not stored yet (a new call's order)
--     takes items.
--     Quantities it does not accept raise 'ORVEX-20001: ATENÇÃO: A
--     quantidade informada do produto <code> ...' (SQLSTATE P0001), the
--     reason after the code:
--       - a quantity that is null, 0 or negative;
--       - a quantity sold by unit ('U') that is not a whole number.

CREATE OR REPLACE FUNCTION orvex.so_numero(p_texto varchar)
RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT regexp_replace(p_texto, '[^0-9]', '', 'g')
$$;

CREATE OR REPLACE FUNCTION orvex_crm.pkg_atendimento_callcenter__incluir_item_pedido(
    p_sequencial_tabela_preco numeric, p_sequencial_produto numeric, p_codigo_empresa numeric,
    p_codigo_cliente numeric, p_sequencial_condicao_pag numeric, p_data timestamp, p_sequencial_linha numeric,
    p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_sequencial_pedido numeric,
    p_sequencial_produto_faturamento numeric, p_tipo_unidade_medida varchar, p_modo_embarque varchar,
    p_valor_unitario numeric, p_quantidade numeric, p_acrescimo_desconto numeric,
    p_tipo_acrescimo_desconto varchar, p_peso_minimo_negociado numeric, p_valor_unitario_minimo numeric,
    p_observacao varchar, p_id_campanha_fifo numeric)
RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_codigo   varchar;
  v_tabela   numeric;
  v_item     numeric;
  v_tipo     varchar := COALESCE(NULLIF(p_tipo_unidade_medida, ''), 'U');
  v_pedido   record;
BEGIN
  PERFORM orvex_ven.trava_pedido(p_sequencial_pedido);
  SELECT pd.fechado, pd.situacao INTO v_pedido
    FROM orvex_ven.pedido pd
   WHERE pd.sequencial_pedido = p_sequencial_pedido;
  IF FOUND THEN
    IF v_pedido.situacao = 'C' THEN
      RAISE EXCEPTION 'ORVEX-20001: Operação não permitida! O pedido [ % ] está cancelado e não aceita itens.',
        p_sequencial_pedido;
    ELSIF v_pedido.situacao = 'F' THEN
      RAISE EXCEPTION 'ORVEX-20001: Operação não permitida! O pedido [ % ] já foi faturado e não aceita itens.',
        p_sequencial_pedido;
    ELSIF v_pedido.fechado = 1 THEN
      RAISE EXCEPTION 'ORVEX-20001: Operação não permitida! O pedido [ % ] está fechado e não aceita itens.',
        p_sequencial_pedido;
    END IF;
  END IF;

  SELECT p.codigo_produto INTO v_codigo FROM orvex_ven.produto p WHERE p.sequencial_produto = p_sequencial_produto;
  IF p_quantidade IS NULL OR p_quantidade <= 0 THEN
    RAISE EXCEPTION 'ORVEX-20001: ATENÇÃO: A quantidade informada do produto % deve ser maior que zero.', v_codigo;
  END IF;
  IF v_tipo = 'U' AND p_quantidade <> trunc(p_quantidade) THEN
    RAISE EXCEPTION 'ORVEX-20001: ATENÇÃO: A quantidade informada do produto % deve ser um número inteiro de unidades.',
      v_codigo;
  END IF;

  SELECT t.preco_tabela INTO v_tabela
    FROM orvex_ven.pkg_tabela_preco__ppl_tabela_preco(p_sequencial_tabela_preco, p_sequencial_produto, p_codigo_empresa,
           p_codigo_cliente, p_sequencial_condicao_pag, p_data, p_sequencial_linha, p_sequencial_regiao_venda,
           p_codigo_representante, NULL, NULL, NULL, NULL, NULL, p_id_campanha_fifo) t
   LIMIT 1;

  SELECT i.sequencial_item_pedido INTO v_item
    FROM orvex_ven.item_pedido i
   WHERE i.sequencial_pedido = p_sequencial_pedido AND i.sequencial_produto = p_sequencial_produto
   ORDER BY i.sequencial_item_pedido
   LIMIT 1;

  IF v_item IS NULL THEN
    v_item := nextval('orvex_ven.sq_item_pedido');
    INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
      sequencial_produto_faturamento, quantidade, tipo_unidade_medida, valor_unitario, valor_unitario_tabela,
      valor_unitario_minimo, peso_minimo_negociado, acrescimo_desconto, tipo_acrescimo_desconto, id_campanha_fifo,
      modo_embarque, observacao)
    VALUES (v_item, p_sequencial_pedido, p_sequencial_produto, p_sequencial_produto_faturamento, p_quantidade, v_tipo,
      p_valor_unitario, COALESCE(NULLIF(v_tabela, 0), p_valor_unitario), p_valor_unitario_minimo, p_peso_minimo_negociado,
      COALESCE(p_acrescimo_desconto, 0), COALESCE(NULLIF(p_tipo_acrescimo_desconto, ''), 'DV'), p_id_campanha_fifo,
      p_modo_embarque, p_observacao);
  ELSE
    UPDATE orvex_ven.item_pedido i
       SET sequencial_produto_faturamento = p_sequencial_produto_faturamento,
           quantidade = p_quantidade,
           tipo_unidade_medida = v_tipo,
           valor_unitario = p_valor_unitario,
           valor_unitario_tabela = COALESCE(NULLIF(v_tabela, 0), p_valor_unitario),
           valor_unitario_minimo = p_valor_unitario_minimo,
           peso_minimo_negociado = p_peso_minimo_negociado,
           acrescimo_desconto = COALESCE(p_acrescimo_desconto, 0),
           tipo_acrescimo_desconto = COALESCE(NULLIF(p_tipo_acrescimo_desconto, ''), 'DV'),
           id_campanha_fifo = p_id_campanha_fifo,
           modo_embarque = COALESCE(p_modo_embarque, i.modo_embarque),
           observacao = p_observacao
     WHERE i.sequencial_item_pedido = v_item;
  END IF;
  RETURN v_item;
END $$;
