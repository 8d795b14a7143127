-- Package ORVEX_VEN.PKG_PEDIDO, the routines of card payment links.
--   ORVEX_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO  -> orvex_ven.pkg_pedido__atualiza_perc_pre_autorizacao(pedido)
--   ORVEX_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO    -> orvex_ven.pkg_pedido__busca_valor_pre_autorizacao(pedido)
--   ORVEX_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO  -> orvex_ven.pkg_pedido__inserir_notificacao_link_pgto(pedido)
-- None of them commits: the caller owns the transaction.

-- Takes the surcharge percent of the order's charge kind into the order, so
-- the amount pre-authorized follows the charge kind as it stands when the
-- link is made (0 without charge kind or percent).
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__atualiza_perc_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  UPDATE orvex_ven.pedido p
     SET perc_pre_autorizacao = COALESCE((SELECT ec.prec_acresc_pre_autorizado
                                            FROM orvex_fin.especie_cobranca ec
                                           WHERE ec.id_especie_cobranca = p.id_especie_cobranca), 0)
   WHERE p.sequencial_pedido = p_sequencial_pedido;
END
$$;

-- The amount to pre-authorize on the card: the items' value (each rounded to
-- the cent) plus the order's surcharge percent, rounded to the cent. Null
-- when the order does not exist.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__busca_valor_pre_autorizacao(p_sequencial_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT round(COALESCE((SELECT sum(v.valor)
                           FROM orvex_ven.v_item_pedido_pagamento v
                          WHERE v.sequencial_pedido = p.sequencial_pedido), 0)
               * (1 + COALESCE(p.perc_pre_autorizacao, 0) / 100), 2)
    FROM orvex_ven.pedido p
   WHERE p.sequencial_pedido = p_sequencial_pedido
$$;

-- Queues the order's payment link to be sent to the client; a link address
-- already queued for the order is not queued twice. Orders without a link
-- address queue nothing.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__inserir_notificacao_link_pgto(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO orvex_ven.notificacao_link_pagamento (sequencial_pedido, url_link, data_criacao)
  SELECT p.sequencial_pedido, p.url_link, orvex.sysdate()
    FROM orvex_ven.pedido p
   WHERE p.sequencial_pedido = p_sequencial_pedido
     AND NULLIF(p.url_link, '') IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM orvex_ven.notificacao_link_pagamento n
                      WHERE n.sequencial_pedido = p.sequencial_pedido
                        AND n.url_link = p.url_link);
END
$$;
