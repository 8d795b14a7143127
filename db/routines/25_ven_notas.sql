-- ORVEX_VEN routines outside packages: the invoices of an order or a cheque.
--   ORVEX_VEN.NOTAS_PEDIDO       -> orvex_ven.notas_pedido(pedido)
--   ORVEX_VEN.NOTA_SAIDA_CHEQUE  -> orvex_ven.nota_saida_cheque(cheque)

-- Numbers of the order's invoices that were not cancelled, in ascending
-- order, separated by ", "; null when there is none.
CREATE OR REPLACE FUNCTION orvex_ven.notas_pedido(p_pedido numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(x.nota::text, ', ' ORDER BY x.nota)::varchar
    FROM (SELECT DISTINCT n.nota_saida nota
            FROM orvex_ven.nota_saida n
           WHERE n.sequencial_pedido = p_pedido
             AND n.situacao_nf <> 'C') x
$$;

-- Number of the invoice a post-dated cheque paid; null when none.
CREATE OR REPLACE FUNCTION orvex_ven.nota_saida_cheque(p_cheque numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT n.nota_saida
    FROM orvex_fin.cheque_pre c
    JOIN orvex_ven.nota_saida n ON n.sequencial_nota_saida = c.sequencial_nota_saida
   WHERE c.sequencial_cheque_pre = p_cheque
$$;
