-- Package ORVEX_VEN.PKG_ITEM_PRECO (items of a price table).
--   CALCULA_FATOR -> orvex_ven.pkg_item_preco__calcula_fator(tabela, produto, quantidade)
-- The number of items a quantity counts for in the mix of a table that
-- varies its price by the volume sold (VARIACAO_UNIDADE_VENDIDA = 1): the
-- pieces it holds (quantity times the product's pieces per package, when it
-- has more than one). Other tables, and no table, count the quantity itself.
-- 0 for no quantity; three decimals.

CREATE OR REPLACE FUNCTION orvex_ven.pkg_item_preco__calcula_fator(p_tabela numeric, p_produto numeric, p_quantidade numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(COALESCE(p_quantidade, 0)
               * CASE WHEN (SELECT t.variacao_unidade_vendida FROM orvex_ven.tabela_preco t
                             WHERE t.sequencial_tabela_preco = p_tabela) = 1
                      THEN COALESCE((SELECT greatest(p.quantidade_embalagem, 1) FROM orvex_ven.produto p
                                      WHERE p.sequencial_produto = p_produto), 1)
                      ELSE 1 END, 3)
$$;
