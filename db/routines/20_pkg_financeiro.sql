-- Package ORVEX_FIN.PKG_FINANCEIRO (dates of the receivables).
--   ORVEX_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO -> orvex_fin.pkg_financeiro__vencimento_prorrogado(vencimento)
-- A title falling due on a weekend may be paid on the next Monday without
-- counting as late: delays and interest are measured from that date.

CREATE OR REPLACE FUNCTION orvex_fin.pkg_financeiro__vencimento_prorrogado(p_vencimento timestamp)
RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE extract(isodow FROM p_vencimento)
           WHEN 6 THEN date_trunc('day', p_vencimento) + interval '2 days'
           WHEN 7 THEN date_trunc('day', p_vencimento) + interval '1 day'
           ELSE date_trunc('day', p_vencimento)
         END::timestamp(0)
$$;
