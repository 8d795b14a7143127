-- The value of one order item, as the call screen computes an item's total
-- when it posts the item (its VALOR_TOTAL). Every SQL that values items for
-- a credit, limit or minimum-order rule uses it, so the server and the
-- screens agree to the cent.
--
--   orvex_ven.valor_total_item(quantidade, valor_unitario, tipo_unidade_medida,
--                              codigo_unidade_medida, peso_liquido)
--     quantidade × valor_unitario, multiplied also by the product's net
--     weight (peso_liquido, 0 when null) when the item is sold by unit
--     (tipo_unidade_medida other than 'P') and the product is kept in
--     kilograms (codigo_unidade_medida 'KG'): such a product is priced per
--     kilogram. Rounded to the cent with ties to even (0.125 -> 0.12,
--     0.135 -> 0.14) by orvex.arredonda_valor, as the screen's item total
--     does (sales/Numeros.h valorTotalItem); PostgreSQL's own round() would
--     send halves away from zero. A null quantity or price
--     counts as 0.
--     The discount kind and value of the item (TIPO_ACRESCIMO_DESCONTO
--     'AP', 'AV', 'DP', 'DV' and ACRESCIMO_DESCONTO) do not enter the total:
--     the unit price is already the negotiated one, and the screen's total
--     does not apply them either.
--
--   orvex_ven.valor_total_item(sequencial_item_pedido)
--     the same for a stored item, with its product's unit and net weight;
--     null when the item does not exist.

CREATE OR REPLACE FUNCTION orvex_ven.valor_total_item(p_quantidade numeric, p_valor_unitario numeric,
                                                      p_tipo_unidade_medida varchar,
                                                      p_codigo_unidade_medida varchar,
                                                      p_peso_liquido numeric)
RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT orvex.arredonda_valor(COALESCE(p_quantidade, 0) * COALESCE(p_valor_unitario, 0)
           * CASE WHEN p_tipo_unidade_medida IS DISTINCT FROM 'P' AND p_codigo_unidade_medida = 'KG'
                  THEN COALESCE(p_peso_liquido, 0) ELSE 1 END, 2)
$$;

CREATE OR REPLACE FUNCTION orvex_ven.valor_total_item(p_sequencial_item_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT orvex_ven.valor_total_item(i.quantidade, i.valor_unitario, i.tipo_unidade_medida,
                                    pr.codigo_unidade_medida, pr.peso_liquido)
    FROM orvex_ven.item_pedido i
    JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_item_pedido = p_sequencial_item_pedido
$$;
