-- Package ORVEX_FIN.PKG_TITULO_RECEBER (amounts of a receivable title).
--   ORVEX_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO     -> orvex_fin.pkg_titulo_receber__valor_aberto(titulo)
--   ORVEX_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO -> orvex_fin.pkg_titulo_receber__valor_atualizado(titulo [, data])
-- Open amount: what is still to be received of a title not settled (0 once
-- settled). Updated amount: the open amount plus VALOR_JUROS (interest per
-- day) for every day after the prorogued due date, as of `data` (today when
-- not given).

CREATE OR REPLACE FUNCTION orvex_fin.pkg_titulo_receber__valor_aberto(p_titulo numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT CASE WHEN t.data_baixa IS NULL
                               THEN greatest(t.valor - COALESCE(t.valor_recebido, 0), 0)
                               ELSE 0 END
                     FROM orvex_fin.titulo_receber t
                    WHERE t.sequencial_titulo_receber = p_titulo), 0)
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_titulo_receber__valor_atualizado(p_titulo numeric, p_data timestamp DEFAULT NULL)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((
    SELECT CASE WHEN t.data_baixa IS NULL THEN
             round(greatest(t.valor - COALESCE(t.valor_recebido, 0), 0)
                   + COALESCE(t.valor_juros, 0)
                     * greatest(date_trunc('day', COALESCE(p_data, orvex.sysdate()))::date
                                - orvex_fin.pkg_financeiro__vencimento_prorrogado(t.data_vencimento)::date, 0), 2)
           ELSE 0 END
      FROM orvex_fin.titulo_receber t
     WHERE t.sequencial_titulo_receber = p_titulo), 0)
$$;
