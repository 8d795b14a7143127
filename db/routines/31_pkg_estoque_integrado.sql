-- Package ORVEX_VEN.PKG_ESTOQUE_INTEGRADO (stock offered by the price list).
--   PPL_ESTOQUE_INTEGRADO -> orvex_ven.pkg_estoque_integrado__ppl_estoque_integrado(empresa, data, tipo, almoxarifado, produto, campanha)
-- Stock of the company that may be sold up to `data`: units and kilograms
-- on hand less what is reserved, per product and warehouse, in the active
-- warehouses (only `almoxarifado` when above 0, only `produto` when above 0).
-- `tipo` and `campanha` are accepted for the callers' sake and do not change
-- the figures yet: campaigns sell from the same stock.

CREATE OR REPLACE FUNCTION orvex_ven.pkg_estoque_integrado__ppl_estoque_integrado(
    p_empresa numeric, p_data timestamp, p_tipo numeric, p_almoxarifado numeric, p_produto numeric, p_campanha numeric)
RETURNS TABLE (sequencial_produto numeric, codigo_material numeric, codigo_almoxarifado numeric,
               quantidade numeric, peso numeric)
LANGUAGE sql STABLE AS $$
  SELECT s.sequencial_produto, s.codigo_material, s.codigo_almoxarifado,
         s.quantidade - s.quantidade_reservada,
         s.peso - s.peso_reservado
    FROM orvex_mat.saldo_estoque s
    JOIN orvex_mat.v_almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
   WHERE s.codigo_empresa = p_empresa
     AND (COALESCE(p_almoxarifado, 0) = 0 OR s.codigo_almoxarifado = p_almoxarifado)
     AND (COALESCE(p_produto, 0) = 0 OR s.sequencial_produto = p_produto)
     AND (s.data_atualizacao IS NULL OR p_data IS NULL OR s.data_atualizacao <= p_data)
$$;
