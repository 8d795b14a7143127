-- Card payment links: what the checkout client needs beyond the order and
-- charge-kind tables.

-- Percent added to the order's amount when it is pre-authorized on the card,
-- taken from the charge kind when the payment link is created (so a later
-- change of the charge kind does not move the amount of an existing link).
ALTER TABLE orvex_ven.pedido ADD COLUMN IF NOT EXISTS perc_pre_autorizacao numeric(7,4);

-- Payment links waiting to be sent to the client (e-mail or message), one
-- per link address of an order.
CREATE SEQUENCE IF NOT EXISTS orvex_ven.sq_notificacao_link_pagamento;
CREATE TABLE IF NOT EXISTS orvex_ven.notificacao_link_pagamento (
  id_notificacao_link_pagamento  numeric(15,0) PRIMARY KEY DEFAULT nextval('orvex_ven.sq_notificacao_link_pagamento'),
  sequencial_pedido              numeric(15,0) NOT NULL,
  url_link                       varchar(300)  NOT NULL,
  data_criacao                   timestamp(0)  NOT NULL,
  data_envio                     timestamp(0)
);
CREATE INDEX IF NOT EXISTS notificacao_link_pagamento_pedido_ix
  ON orvex_ven.notificacao_link_pagamento (sequencial_pedido);

-- Weight and value of each item of an order as the card payment sees them:
-- shipped items count what was weighed or shipped, the others what was
-- ordered; items by unit sold in kilograms are priced by their average
-- weight. Cancelled items are not charged.
CREATE OR REPLACE VIEW orvex_ven.v_item_pedido_pagamento AS
SELECT i.sequencial_pedido,
       i.sequencial_item_pedido,
       pr.descricao,
       COALESCE(CASE
         WHEN i.expedido = 1 THEN COALESCE(NULLIF(i.quantidade_peso, 0), i.quantidade)
         WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * COALESCE(i.peso_medio_estoque, pr.peso_liquido, 0)
         ELSE i.quantidade
       END, 0) AS peso,
       round(COALESCE(CASE
         WHEN i.expedido = 1 THEN
           CASE
             WHEN i.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG' THEN
               CASE WHEN COALESCE(i.quantidade_peso, 0) <> 0 THEN i.quantidade_peso
                    ELSE i.quantidade * COALESCE(i.peso_medio_estoque, pr.peso_liquido, 0) END
             WHEN i.tipo_unidade_medida = 'U' THEN COALESCE(NULLIF(i.quantidade_expedido, 0), i.quantidade)
             ELSE COALESCE(NULLIF(i.quantidade_peso, 0), i.quantidade)
           END
         ELSE
           CASE
             WHEN i.tipo_unidade_medida = 'U' AND COALESCE(pr.codigo_unidade_peso, pr.codigo_unidade_medida) = 'KG' THEN
               i.quantidade * COALESCE(i.peso_medio_estoque, pr.peso_liquido, 0)
             ELSE COALESCE(i.quantidade, 0)
           END
       END * i.valor_unitario, 0), 2) AS valor
  FROM orvex_ven.item_pedido i
  JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
 WHERE i.cancelado = 0;
