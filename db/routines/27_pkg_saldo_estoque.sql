-- Package ORVEX_MAT.PKG_SALDO_ESTOQUE (stock available for sale).
--   PPL_SALDO_DISPONIVEL -> orvex_mat.pkg_saldo_estoque__ppl_saldo_disponivel(empresa, material, data)
-- One row per product of the material (every material when null) with stock
-- in the active warehouses of the company: units and kilograms on hand less
-- what is reserved, as last updated on or before `data` (today when null).

CREATE OR REPLACE FUNCTION orvex_mat.pkg_saldo_estoque__ppl_saldo_disponivel(p_empresa numeric, p_material numeric, p_data timestamp)
RETURNS TABLE (codigo_material numeric, sequencial_produto numeric, quantidade_disponivel numeric, peso_disponivel numeric)
LANGUAGE sql STABLE AS $$
  SELECT s.codigo_material,
         s.sequencial_produto,
         sum(s.quantidade - s.quantidade_reservada),
         sum(s.peso - s.peso_reservado)
    FROM orvex_mat.saldo_estoque s
    JOIN orvex_mat.v_almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado
   WHERE s.codigo_empresa = p_empresa
     AND (p_material IS NULL OR s.codigo_material = p_material)
     AND (s.data_atualizacao IS NULL
          OR s.data_atualizacao < date_trunc('day', COALESCE(p_data, orvex.sysdate())) + interval '1 day')
   GROUP BY s.codigo_material, s.sequencial_produto
$$;
