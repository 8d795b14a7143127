-- Package ORVEX_VEN.PKG_ITEM_PEDIDO (items of an order).
--   PESO_MEDIO -> orvex_ven.pkg_item_pedido__peso_medio(produto [, empresa])
-- Average kilograms per unit of the product in stock in the company (the
-- session's company when not given), weighted by the units of each
-- warehouse; null when there is no stock with an average, so callers fall
-- back to the product's net weight.

CREATE OR REPLACE FUNCTION orvex_ven.pkg_item_pedido__peso_medio(p_produto numeric, p_empresa numeric DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(sum(s.peso_medio * s.quantidade) / NULLIF(sum(s.quantidade), 0), 4)
    FROM orvex_mat.saldo_estoque s
   WHERE s.sequencial_produto = p_produto
     AND s.codigo_empresa = COALESCE(p_empresa, orvex.pkg_orvex__get_empresa())
     AND s.peso_medio IS NOT NULL
     AND s.quantidade > 0
$$;

--   PESO_MEDIO -> orvex_ven.pkg_item_pedido__peso_medio(produto, empresa, data_emissao, almoxarifado)
-- The same average, taken in one warehouse when `almoxarifado` is above 0
-- and over the stock updated up to `data_emissao` when it is given.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_item_pedido__peso_medio(p_produto numeric, p_empresa numeric,
                                                                 p_data_emissao timestamp, p_almoxarifado numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(sum(s.peso_medio * s.quantidade) / NULLIF(sum(s.quantidade), 0), 4)
    FROM orvex_mat.saldo_estoque s
   WHERE s.sequencial_produto = p_produto
     AND s.codigo_empresa = COALESCE(p_empresa, orvex.pkg_orvex__get_empresa())
     AND (COALESCE(p_almoxarifado, 0) = 0 OR s.codigo_almoxarifado = p_almoxarifado)
     AND (p_data_emissao IS NULL OR s.data_atualizacao IS NULL OR s.data_atualizacao <= p_data_emissao)
     AND s.peso_medio IS NOT NULL
     AND s.quantidade > 0
$$;
