-- Package ORVEX_FIN.PKG_CLIENTE_ACUMULO_DEBITO (the client's debt by due date
-- and its largest accumulation).
--   VALOR_DEBITO_VENCIDO  -> orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vencido(cliente)
--   VALOR_DEBITO_A_VENCER -> orvex_fin.pkg_cliente_acumulo_debito__valor_debito_a_vencer(cliente)
--   VALOR_DEBITO_VINCENDO -> orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vincendo(cliente)
--   MAIOR_ACUMULO         -> orvex_fin.pkg_cliente_acumulo_debito__maior_acumulo(cliente)
--   DATA_MAIOR_ACUMULO    -> orvex_fin.pkg_cliente_acumulo_debito__data_maior_acumulo(cliente)
-- Debt is the open amount of titles and post-dated cheques not settled, of
-- companies that take part in the credit. Today is orvex.sysdate()'s day.
--   vencido:  prorogued due date before today;
--   a vencer: due today or later (everything not yet overdue);
--   vincendo: the part of "a vencer" due within the next 7 days.
-- The largest accumulation is the highest sum of amounts open at the same
-- time, over the client's whole history (titles and cheques counted from
-- issue until settled), and the first day it was reached.

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__aberto(p_cliente numeric)
RETURNS TABLE (vencimento date, valor numeric)
LANGUAGE sql STABLE AS $$
  SELECT orvex_fin.pkg_financeiro__vencimento_prorrogado(t.data_vencimento)::date,
         greatest(t.valor - COALESCE(t.valor_recebido, 0), 0)
    FROM orvex_fin.titulo_receber t
    JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
   WHERE t.codigo_cliente = p_cliente AND t.data_baixa IS NULL AND e.participa_credito_cobranca = 1
  UNION ALL
  SELECT orvex_fin.pkg_financeiro__vencimento_prorrogado(c.data_vencimento)::date,
         greatest(c.valor - COALESCE(c.valor_recebido, 0), 0)
    FROM orvex_fin.cheque_pre c
    JOIN orvex_fis.empresa e ON e.codigo_empresa = c.codigo_empresa
   WHERE c.codigo_cliente = p_cliente AND c.data_baixa IS NULL AND e.participa_credito_cobranca = 1
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vencido(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(sum(a.valor), 0)
    FROM orvex_fin.pkg_cliente_acumulo_debito__aberto(p_cliente) a
   WHERE a.vencimento < orvex.sysdate()::date
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__valor_debito_a_vencer(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(sum(a.valor), 0)
    FROM orvex_fin.pkg_cliente_acumulo_debito__aberto(p_cliente) a
   WHERE a.vencimento >= orvex.sysdate()::date
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vincendo(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(sum(a.valor), 0)
    FROM orvex_fin.pkg_cliente_acumulo_debito__aberto(p_cliente) a
   WHERE a.vencimento BETWEEN orvex.sysdate()::date AND orvex.sysdate()::date + 7
$$;

-- Day by day movements of the client's debt: +amount on issue, -amount on
-- settlement; the running sum after each day is what was open that day.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__acumulos(p_cliente numeric)
RETURNS TABLE (dia date, acumulado numeric)
LANGUAGE sql STABLE AS $$
  WITH docs AS (
    SELECT t.data_emissao::date emissao, t.data_baixa::date baixa, t.valor
      FROM orvex_fin.titulo_receber t
      JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
     WHERE t.codigo_cliente = p_cliente AND e.participa_credito_cobranca = 1
    UNION ALL
    SELECT c.data_emissao::date, c.data_baixa::date, c.valor
      FROM orvex_fin.cheque_pre c
      JOIN orvex_fis.empresa e ON e.codigo_empresa = c.codigo_empresa
     WHERE c.codigo_cliente = p_cliente AND e.participa_credito_cobranca = 1
  ), mov AS (
    SELECT emissao dia, valor FROM docs
    UNION ALL
    SELECT baixa, -valor FROM docs WHERE baixa IS NOT NULL
  ), dias AS (
    SELECT m.dia, sum(m.valor) valor FROM mov m GROUP BY m.dia
  )
  SELECT d.dia, sum(d.valor) OVER (ORDER BY d.dia) FROM dias d
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__maior_acumulo(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(max(a.acumulado), 0)
    FROM orvex_fin.pkg_cliente_acumulo_debito__acumulos(p_cliente) a
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente_acumulo_debito__data_maior_acumulo(p_cliente numeric)
RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  SELECT a.dia::timestamp(0)
    FROM orvex_fin.pkg_cliente_acumulo_debito__acumulos(p_cliente) a
   WHERE a.acumulado > 0
   ORDER BY a.acumulado DESC, a.dia
   LIMIT 1
$$;
