-- Package ORVEX_VEN.PKG_TABELA_PRECO (prices of a product).
--   PPL_TABELA_PRECO -> orvex_ven.pkg_tabela_preco__ppl_tabela_preco(15 arguments)
-- First version: the table's own prices of the product (for 'CO' tables the
-- row of the payment condition, else the row without one), with its
-- minimum, maximum and negotiated weight. Agreements, promotions, campaigns
-- and base tables are not applied yet: their prices equal the table's and
-- the product is released when its price row is.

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
LANGUAGE sql STABLE AS $$
  SELECT t.sequencial_tabela_preco, ip.sequencial_produto,
         ip.preco, COALESCE(ip.preco_minimo, 0), COALESCE(ip.preco_minimo, 0), COALESCE(ip.preco_maximo, 0),
         COALESCE(ip.peso_minimo_negociado, 0), 0::numeric, ip.preco, 0::numeric,
         0::numeric, 0::numeric, ip.venda_liberada::numeric,
         0::numeric, 0::numeric, 0::numeric
    FROM orvex_ven.tabela_preco t
    JOIN orvex_ven.item_preco ip ON ip.sequencial_tabela_preco = t.sequencial_tabela_preco
   WHERE t.sequencial_tabela_preco = p_seq_tabela_preco
     AND ip.sequencial_produto = p_seq_produto
     AND (t.tipo_preco <> 'CO' OR ip.sequencial_condicao_pagamento = p_seq_condicao_pagamento)
   ORDER BY ip.sequencial_condicao_pagamento NULLS FIRST
   LIMIT 1
$$;
