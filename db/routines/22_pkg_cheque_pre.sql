-- Package ORVEX_FIN.PKG_CHEQUE_PRE (amounts of a post-dated cheque).
--   ORVEX_FIN.PKG_CHEQUE_PRE.VALOR_ABERTO     -> orvex_fin.pkg_cheque_pre__valor_aberto(cheque)
--   ORVEX_FIN.PKG_CHEQUE_PRE.VALOR_ATUALIZADO -> orvex_fin.pkg_cheque_pre__valor_atualizado(cheque, data)
-- A cheque not settled is owed in full less what was received of it. A
-- cheque that came back unpaid (a return on or before `data`) is charged 1%
-- a month, pro rata by day, from its last return until `data`; one still in
-- the portfolio is worth its open amount.

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cheque_pre__valor_aberto(p_cheque numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT CASE WHEN c.data_baixa IS NULL
                               THEN greatest(c.valor - COALESCE(c.valor_recebido, 0), 0)
                               ELSE 0 END
                     FROM orvex_fin.cheque_pre c
                    WHERE c.sequencial_cheque_pre = p_cheque), 0)
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cheque_pre__valor_atualizado(p_cheque numeric, p_data timestamp DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((
    SELECT CASE WHEN c.data_baixa IS NOT NULL THEN 0
                ELSE round(greatest(c.valor - COALESCE(c.valor_recebido, 0), 0)
                           * (1 + 0.01 / 30 * COALESCE(greatest(
                                  date_trunc('day', COALESCE(p_data, orvex.sysdate()))::date
                                  - (SELECT max(d.data_devolucao)::date
                                       FROM orvex_fin.devolucao_cheque_pre d
                                      WHERE d.sequencial_cheque_pre = c.sequencial_cheque_pre
                                        AND d.data_devolucao <= COALESCE(p_data, orvex.sysdate())), 0), 0)), 2)
           END
      FROM orvex_fin.cheque_pre c
     WHERE c.sequencial_cheque_pre = p_cheque), 0)
$$;
