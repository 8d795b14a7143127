-- Package ORVEX_VEN.PKG_TABELA_PRECO (prices of a product).
--
--   orvex_ven.acordo_comercial(empresa, cliente, representante, especie_cobranca,
--                              condicao_pagamento, secao_comercial)
--     The client's commercial agreement as the call screen reads it: the
--     first row of its agreement list (the client's own rows, rede 0, then
--     those of its head office that hold for the network, rede 1; ordered by
--     rede, then company, client, representative, charge kind and condition
--     descending, nulls first), as (valor, acrescer, acrescer_fifo); one row
--     of zeros when none qualifies (the oldest row first among equals). valor is DESCONTO_FINANCEIRO when above
--     0, else DESCONTO_INSTRUCAO; acrescer the matching *_ACRESCIDO flag.
--
--   PPL_TABELA_PRECO -> orvex_ven.pkg_tabela_preco__ppl_tabela_preco(15 arguments)
--     Always one row. The product's source row is the table's own price
--     (for 'CO' tables the row of the payment condition) without a
--     campaign, or the campaign's price for the table with one.
--     PRECO_TABELA  the list price of the call screen's price list: the
--                   base B (the 'CA' condition rule for the product's line,
--                   else the general rule, none with a campaign), less the
--                   row's DESCONTO_CONCEDIDO; on a table that varies by
--                   volume (VARIACAO_UNIDADE_VENDIDA 1) with a
--                   QUANTIDADE_PREVISTA above 0, the price of the band of
--                   that quantity instead.
--     PRECO_ACORDO  PRECO_TABELA raised by the client's agreement when its
--                   add flag (the FIFO flag for a campaign) is 1, cut to 4
--                   decimals; else PRECO_TABELA.
--     PRECO_MINIMO, PRECO_MINIMO_TABELA  the row's minimum, never above
--                   PRECO_TABELA; 0 when the row has none.
--     PRECO_MAXIMO  the row's maximum; 99999999999.9999 when it has none
--                   (never 0, which would refuse every price).
--     PRECO_PROMOCAO  the campaign's promotional price, or the agent's
--                   promotion for the table and product on DATA; 0 when
--                   none or when the agreement's add flag is on.
--     PRECO_FIFO    the campaign's floor (0 without a campaign).
--     PRECO_LIBERADO 0: releases are not kept by this database.
--     VENDA_LIBERADA the row's flag (1 for campaign rows); 0 without a row.
--     PRECO_BASE, TABELA_PRECO_BASE, NUMERO_TABELA_BASE, SEQUENCIAL_PRODUTO_BASE
--                   the product's price on the table's base table and its
--                   keys; 0 when the table has no base table.
--     PESO_MINIMO_NEGOCIADO the row's, 0 when none.
--   Without a source row every price is 0 (PRECO_MAXIMO as above).
--   PESO, SEQUENCIAL_ITEM_PEDIDO and the region are accepted and not used.

CREATE OR REPLACE FUNCTION orvex_ven.acordo_comercial(
    p_codigo_empresa numeric, p_codigo_cliente numeric, p_codigo_representante numeric,
    p_seq_especie_cobranca numeric, p_seq_condicao_pagamento numeric, p_id_secao_comercial numeric)
RETURNS TABLE (valor numeric, acrescer numeric, acrescer_fifo numeric)
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(a.valor, 0), COALESCE(a.acrescer, 0), COALESCE(a.acrescer_fifo, 0)
    FROM (SELECT 1) um
    LEFT JOIN LATERAL (
      SELECT tmp.valor, tmp.acrescer, tmp.acrescer_fifo FROM (
        SELECT 0 rede, d.id_condicao_desconto, d.codigo_empresa, d.codigo_cliente, d.codigo_representante, d.sequencial_especie_cobranca,
               d.sequencial_condicao_pagamento,
               CASE WHEN COALESCE(d.desconto_financeiro, 0) > 0 THEN d.desconto_financeiro ELSE d.desconto_instrucao END valor,
               CASE WHEN COALESCE(d.desconto_financeiro, 0) > 0 THEN d.desconto_financeiro_acrescido
                    ELSE d.desconto_instrucao_acrescido END acrescer,
               d.desconto_acrescido_fifo acrescer_fifo
          FROM orvex_ven.condicao_desconto d
         WHERE (d.codigo_empresa IS NULL OR d.codigo_empresa = p_codigo_empresa)
           AND (d.codigo_cliente IS NULL OR d.codigo_cliente = p_codigo_cliente)
           AND (d.codigo_representante IS NULL OR d.codigo_representante = p_codigo_representante)
           AND (d.sequencial_especie_cobranca IS NULL OR d.sequencial_especie_cobranca = p_seq_especie_cobranca)
           AND (d.sequencial_condicao_pagamento IS NULL OR d.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
           AND COALESCE(d.id_secao_comercial, 0) = CASE WHEN COALESCE(p_id_secao_comercial, 0) = 0
                                                       THEN COALESCE(d.id_secao_comercial, 0) ELSE p_id_secao_comercial END
        UNION ALL
        SELECT 1, d.id_condicao_desconto, d.codigo_empresa, d.codigo_cliente, d.codigo_representante, d.sequencial_especie_cobranca,
               d.sequencial_condicao_pagamento,
               CASE WHEN COALESCE(d.desconto_financeiro, 0) > 0 THEN d.desconto_financeiro ELSE d.desconto_instrucao END,
               CASE WHEN COALESCE(d.desconto_financeiro, 0) > 0 THEN d.desconto_financeiro_acrescido
                    ELSE d.desconto_instrucao_acrescido END,
               d.desconto_acrescido_fifo
          FROM orvex_ven.condicao_desconto d
          JOIN orvex_fin.cliente m ON m.codigo_cliente = d.codigo_cliente
          JOIN orvex_fin.cliente c ON c.cgc_matriz = m.cgc AND c.codigo_cliente = p_codigo_cliente
         WHERE d.incluir_rede = 1
           AND (d.codigo_empresa IS NULL OR d.codigo_empresa = p_codigo_empresa)
           AND (d.codigo_representante IS NULL OR d.codigo_representante = p_codigo_representante)
           AND (d.sequencial_especie_cobranca IS NULL OR d.sequencial_especie_cobranca = p_seq_especie_cobranca)
           AND (d.sequencial_condicao_pagamento IS NULL OR d.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
           AND COALESCE(d.id_secao_comercial, 0) = CASE WHEN COALESCE(p_id_secao_comercial, 0) = 0
                                                       THEN COALESCE(d.id_secao_comercial, 0) ELSE p_id_secao_comercial END
      ) tmp
      ORDER BY tmp.rede ASC, tmp.codigo_empresa DESC NULLS FIRST, tmp.codigo_cliente DESC NULLS FIRST,
               tmp.codigo_representante DESC NULLS FIRST, tmp.sequencial_especie_cobranca DESC NULLS FIRST,
               tmp.sequencial_condicao_pagamento DESC NULLS FIRST, tmp.id_condicao_desconto
      LIMIT 1) a ON TRUE
$$;

CREATE OR REPLACE FUNCTION orvex_ven.pkg_tabela_preco__ppl_tabela_preco(
    p_seq_tabela_preco numeric, p_seq_produto numeric, p_codigo_empresa numeric, p_codigo_cliente numeric,
    p_seq_condicao_pagamento numeric, p_data timestamp, p_sequencial_linha numeric,
    p_sequencial_regiao_venda numeric, p_codigo_representante numeric, p_seq_especie_cobranca numeric,
    p_id_secao_comercial numeric, p_peso numeric, p_quantidade_prevista numeric,
    p_sequencial_item_pedido numeric, p_id_campanha_fifo numeric)
RETURNS TABLE (sequencial_tabela_preco numeric, sequencial_produto numeric,
               preco_tabela numeric, preco_minimo numeric, preco_minimo_tabela numeric, preco_maximo numeric,
               peso_minimo_negociado numeric, preco_base numeric, preco_acordo numeric, preco_promocao numeric,
               preco_fifo numeric, preco_liberado numeric, venda_liberada numeric,
               numero_tabela_base numeric, tabela_preco_base numeric, sequencial_produto_base numeric)
LANGUAGE plpgsql STABLE AS $$
#variable_conflict use_column
DECLARE
  v_campanha numeric := COALESCE(p_id_campanha_fifo, 0);
  t record;
  f record;
  r record;
  a record;
  v_linha numeric;
  v_base numeric;
  v_lista numeric;
  v_faixa integer;
  v_limites numeric[];
  v_valores numeric[];
  v_minimo numeric;
  v_promocao numeric := 0;
  v_sem_maximo constant numeric := 99999999999.9999;
  v_achou boolean := false;
BEGIN
  SELECT tp.tipo_preco, tp.variacao_unidade_vendida, tp.sequencial_tabela_preco_base
    INTO t FROM orvex_ven.tabela_preco tp WHERE tp.sequencial_tabela_preco = p_seq_tabela_preco;
  IF NOT FOUND THEN
    SELECT NULL::varchar tipo_preco, 0::numeric variacao_unidade_vendida, NULL::numeric sequencial_tabela_preco_base INTO t;
  END IF;
  SELECT pr.sequencial_linha INTO v_linha FROM orvex_ven.produto pr WHERE pr.sequencial_produto = p_seq_produto;

  IF v_campanha = 0 THEN
    SELECT ip.preco, ip.desconto_concedido, ip.preco_minimo, ip.preco_maximo, ip.peso_minimo_negociado,
           ip.venda_liberada, 0::numeric preco_promocao, 0::numeric preco_fifo,
           ip.faixa1, ip.faixa2, ip.faixa3, ip.faixa4, ip.faixa5, ip.faixa6,
           ip.vlr_desconto_faixa, ip.vlr_desconto_faixa2, ip.vlr_desconto_faixa3, ip.vlr_desconto_faixa4,
           ip.vlr_desconto_faixa5, ip.vlr_desconto_faixa6
      INTO f
      FROM orvex_ven.item_preco ip
     WHERE ip.sequencial_tabela_preco = p_seq_tabela_preco
       AND ip.sequencial_produto = p_seq_produto
       AND (t.tipo_preco IS DISTINCT FROM 'CO' OR ip.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
     ORDER BY ip.sequencial_condicao_pagamento NULLS FIRST, ip.sequencial_item_preco
     LIMIT 1;
    v_achou := FOUND;
  ELSE
    SELECT cfp.preco, cfp.desconto_concedido, NULL::numeric preco_minimo, NULL::numeric preco_maximo,
           NULL::numeric peso_minimo_negociado, 1::numeric venda_liberada,
           COALESCE(cfp.preco_promocao, 0) preco_promocao, COALESCE(cfp.preco_fifo, 0) preco_fifo,
           cfp.faixa1, cfp.faixa2, cfp.faixa3, cfp.faixa4, cfp.faixa5, cfp.faixa6,
           cfp.vlr_desconto_faixa, cfp.vlr_desconto_faixa2, cfp.vlr_desconto_faixa3, cfp.vlr_desconto_faixa4,
           cfp.vlr_desconto_faixa5, cfp.vlr_desconto_faixa6
      INTO f
      FROM orvex_ven.campanha_fifo cf
      JOIN orvex_ven.campanha_fifo_tabela_preco cft ON cft.id_campanha_fifo = cf.id_campanha_fifo
      JOIN orvex_ven.campanha_fifo_produto cfp ON cfp.id_campanha_fifo = cf.id_campanha_fifo
     WHERE cf.id_campanha_fifo = v_campanha
       AND cft.sequencial_tabela_preco = p_seq_tabela_preco
       AND cfp.sequencial_produto = p_seq_produto;
    v_achou := FOUND;
  END IF;

  sequencial_tabela_preco := p_seq_tabela_preco;
  sequencial_produto := p_seq_produto;
  preco_liberado := 0;
  preco_base := 0;
  tabela_preco_base := 0;
  numero_tabela_base := 0;
  sequencial_produto_base := 0;

  IF NOT v_achou OR t.tipo_preco IS NULL THEN
    preco_tabela := 0; preco_minimo := 0; preco_minimo_tabela := 0; preco_maximo := v_sem_maximo;
    peso_minimo_negociado := 0; preco_acordo := 0; preco_promocao := 0; preco_fifo := 0; venda_liberada := 0;
    RETURN NEXT;
    RETURN;
  END IF;

  -- Base: the condition's rule of a 'CA' table (the product's line first), none with a campaign.
  v_base := f.preco;
  IF t.tipo_preco = 'CA' AND v_campanha = 0 THEN
    SELECT tc.tipo_regra, tc.acrescimo, tc.precisao INTO r
      FROM orvex_ven.tabela_preco_condicao tc
     WHERE tc.sequencial_tabela_preco = p_seq_tabela_preco
       AND tc.sequencial_condicao_pagamento = p_seq_condicao_pagamento
       AND (tc.sequencial_linha = v_linha OR tc.sequencial_linha IS NULL)
     ORDER BY tc.sequencial_linha NULLS LAST, tc.id_tabela_preco_condicao
     LIMIT 1;
    IF FOUND AND r.acrescimo IS NOT NULL THEN
      IF COALESCE(r.tipo_regra, 'P') = 'P' THEN
        v_base := round(f.preco + (f.preco * r.acrescimo / 100), r.precisao::integer);
      ELSE
        v_base := round(f.preco + r.acrescimo, 4);
      END IF;
    END IF;
  END IF;

  -- List price, or the price of the expected quantity's band.
  v_lista := v_base * (100 - COALESCE(f.desconto_concedido, 0)) / 100;
  IF COALESCE(t.variacao_unidade_vendida, 0) <> 0 AND COALESCE(p_quantidade_prevista, 0) > 0 AND f.faixa1 IS NOT NULL THEN
    v_limites := ARRAY[f.faixa1, f.faixa2, f.faixa3, f.faixa4, f.faixa5, f.faixa6];
    v_valores := ARRAY[f.vlr_desconto_faixa, f.vlr_desconto_faixa2, f.vlr_desconto_faixa3, f.vlr_desconto_faixa4,
                       f.vlr_desconto_faixa5, f.vlr_desconto_faixa6];
    v_faixa := 6;
    FOR k IN 1..5 LOOP
      IF (v_limites[k] IS NOT NULL AND p_quantidade_prevista <= v_limites[k]) OR v_limites[k + 1] IS NULL THEN
        v_faixa := k;
        EXIT;
      END IF;
    END LOOP;
    v_lista := (v_base + COALESCE(v_valores[v_faixa], 0)) * (100 - COALESCE(f.desconto_concedido, 0)) / 100;
  END IF;
  -- Exact, with at least the 4 decimals of the price columns (19.0000, 9.4500).
  v_lista := round(v_lista, greatest(4, scale(trim_scale(v_lista))));
  preco_tabela := v_lista;

  SELECT * INTO a FROM orvex_ven.acordo_comercial(p_codigo_empresa, p_codigo_cliente, p_codigo_representante,
                                                  p_seq_especie_cobranca, p_seq_condicao_pagamento, p_id_secao_comercial);
  IF (v_campanha = 0 AND a.acrescer = 1) OR (v_campanha <> 0 AND a.acrescer_fifo = 1) THEN
    preco_acordo := trunc(v_lista + ((v_lista * a.valor) / 100), 4);
  ELSE
    preco_acordo := v_lista;
  END IF;

  v_minimo := COALESCE(f.preco_minimo, 0);
  IF v_minimo > v_lista THEN
    v_minimo := v_lista;
  END IF;
  preco_minimo := v_minimo;
  preco_minimo_tabela := v_minimo;
  preco_maximo := COALESCE(NULLIF(f.preco_maximo, 0), v_sem_maximo);
  peso_minimo_negociado := COALESCE(f.peso_minimo_negociado, 0);
  venda_liberada := f.venda_liberada;
  preco_fifo := f.preco_fifo;

  IF v_campanha <> 0 THEN
    v_promocao := f.preco_promocao;
  ELSIF a.acrescer = 1 THEN
    v_promocao := 0;
  ELSE
    -- The rule of orvex_ven.pkg_promocao__ppl_promocao_representante for
    -- this one table and product (the lowest price, the latest ending on a tie).
    SELECT ipr.preco_promocional INTO v_promocao
      FROM orvex_ven.promocao pm
      JOIN orvex_ven.promocao_representante pr ON pr.id_promocao = pm.id_promocao
      JOIN orvex_ven.item_promocao ipr ON ipr.id_promocao = pm.id_promocao
     WHERE pr.codigo_representante = p_codigo_representante
       AND ipr.sequencial_tabela_preco = p_seq_tabela_preco
       AND ipr.sequencial_produto = p_seq_produto
       AND date_trunc('day', COALESCE(p_data, orvex.sysdate())) BETWEEN date_trunc('day', pm.data_inicial) AND pm.data_final
       AND (pm.codigo_empresa IS NULL OR pm.codigo_empresa = orvex.pkg_orvex__get_empresa())
     ORDER BY ipr.preco_promocional, pm.data_final DESC
     LIMIT 1;
  END IF;
  preco_promocao := COALESCE(v_promocao, 0);

  IF t.sequencial_tabela_preco_base IS NOT NULL THEN
    SELECT b.numero_tabela INTO numero_tabela_base
      FROM orvex_ven.tabela_preco b WHERE b.sequencial_tabela_preco = t.sequencial_tabela_preco_base;
    tabela_preco_base := t.sequencial_tabela_preco_base;
    sequencial_produto_base := p_seq_produto;
    SELECT ip.preco INTO preco_base
      FROM orvex_ven.item_preco ip
     WHERE ip.sequencial_tabela_preco = t.sequencial_tabela_preco_base AND ip.sequencial_produto = p_seq_produto
     ORDER BY ip.sequencial_condicao_pagamento NULLS FIRST, ip.sequencial_item_preco
     LIMIT 1;
    preco_base := COALESCE(preco_base, 0);
    numero_tabela_base := COALESCE(numero_tabela_base, 0);
  END IF;
  RETURN NEXT;
END;
$$;
