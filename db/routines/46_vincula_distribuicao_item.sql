-- The link of a stored order item to the network distribution of its order.
--
--   orvex_ven.vincula_distribuicao_item(sequencial_item_pedido, sequencial_pedido)
--     When the item already has its distribution row, touches it (an update
--     of its own key, so the row's triggers see it). Else inserts the item's
--     row with the stores already chosen for the order: those of the order's
--     oldest distribution row (lowest id), or none when the order has no
--     distribution row yet. Returns the id of the item's row.
--     The call screen runs it after the item itself was written, in the same
--     transaction, so a refused item never leaves a distribution row behind.

CREATE OR REPLACE FUNCTION orvex_ven.vincula_distribuicao_item(p_sequencial_item_pedido numeric,
                                                               p_sequencial_pedido numeric)
RETURNS numeric
LANGUAGE plpgsql AS $$
DECLARE
  v_id numeric;
BEGIN
  UPDATE orvex_ven.pedido_distribuicao_rede
     SET sequencial_item_pedido = p_sequencial_item_pedido
   WHERE sequencial_item_pedido = p_sequencial_item_pedido
  RETURNING id_pedido_distribuicao_rede INTO v_id;
  IF FOUND THEN
    RETURN v_id;
  END IF;

  INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,
    codigo_cliente_1, codigo_cliente_2, codigo_cliente_3, codigo_cliente_4, codigo_cliente_5,
    codigo_cliente_6, codigo_cliente_7, codigo_cliente_8, codigo_cliente_9, codigo_cliente_10,
    codigo_cliente_11, codigo_cliente_12, codigo_cliente_13, codigo_cliente_14, codigo_cliente_15,
    codigo_cliente_16, codigo_cliente_17, codigo_cliente_18, codigo_cliente_19, codigo_cliente_20,
    codigo_cliente_21, codigo_cliente_22, codigo_cliente_23, codigo_cliente_24, codigo_cliente_25,
    codigo_cliente_26, codigo_cliente_27, codigo_cliente_28, codigo_cliente_29, codigo_cliente_30,
    codigo_cliente_31, codigo_cliente_32, codigo_cliente_33, codigo_cliente_34, codigo_cliente_35,
    codigo_cliente_36, codigo_cliente_37, codigo_cliente_38, codigo_cliente_39, codigo_cliente_40,
    codigo_cliente_41, codigo_cliente_42, codigo_cliente_43, codigo_cliente_44, codigo_cliente_45,
    codigo_cliente_46, codigo_cliente_47, codigo_cliente_48, codigo_cliente_49, codigo_cliente_50)
  SELECT nextval('orvex_ven.sq_pedido_distribuicao_rede'), p_sequencial_item_pedido,
         sum(o.codigo_cliente_1), sum(o.codigo_cliente_2), sum(o.codigo_cliente_3), sum(o.codigo_cliente_4),
         sum(o.codigo_cliente_5), sum(o.codigo_cliente_6), sum(o.codigo_cliente_7), sum(o.codigo_cliente_8),
         sum(o.codigo_cliente_9), sum(o.codigo_cliente_10), sum(o.codigo_cliente_11),
         sum(o.codigo_cliente_12), sum(o.codigo_cliente_13), sum(o.codigo_cliente_14),
         sum(o.codigo_cliente_15), sum(o.codigo_cliente_16), sum(o.codigo_cliente_17),
         sum(o.codigo_cliente_18), sum(o.codigo_cliente_19), sum(o.codigo_cliente_20),
         sum(o.codigo_cliente_21), sum(o.codigo_cliente_22), sum(o.codigo_cliente_23),
         sum(o.codigo_cliente_24), sum(o.codigo_cliente_25), sum(o.codigo_cliente_26),
         sum(o.codigo_cliente_27), sum(o.codigo_cliente_28), sum(o.codigo_cliente_29),
         sum(o.codigo_cliente_30), sum(o.codigo_cliente_31), sum(o.codigo_cliente_32),
         sum(o.codigo_cliente_33), sum(o.codigo_cliente_34), sum(o.codigo_cliente_35),
         sum(o.codigo_cliente_36), sum(o.codigo_cliente_37), sum(o.codigo_cliente_38),
         sum(o.codigo_cliente_39), sum(o.codigo_cliente_40), sum(o.codigo_cliente_41),
         sum(o.codigo_cliente_42), sum(o.codigo_cliente_43), sum(o.codigo_cliente_44),
         sum(o.codigo_cliente_45), sum(o.codigo_cliente_46), sum(o.codigo_cliente_47),
         sum(o.codigo_cliente_48), sum(o.codigo_cliente_49), sum(o.codigo_cliente_50)
    FROM (SELECT pdr.*
            FROM orvex_ven.pedido_distribuicao_rede pdr
           WHERE pdr.sequencial_item_pedido IN (SELECT i.sequencial_item_pedido
                                                  FROM orvex_ven.item_pedido i
                                                 WHERE i.sequencial_pedido = p_sequencial_pedido)
           ORDER BY pdr.id_pedido_distribuicao_rede
           LIMIT 1) o
  RETURNING id_pedido_distribuicao_rede INTO v_id;
  RETURN v_id;
END
$$;
