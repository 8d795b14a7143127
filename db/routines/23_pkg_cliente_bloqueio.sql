-- Package ORVEX_FIN.PKG_CLIENTE, blocks by hand:
--   ORVEX_FIN.PKG_CLIENTE.BLOQUEIO_DESBLOQUEIO_MANUAL
--     -> orvex_fin.pkg_cliente__bloqueio_desbloqueio_manual(cliente, motivo, tipo_motivo, tipo,
--                                                          sequencial_situacao_anterior, empresa)

-- Records a block ('B') or an unblock ('D') of the client in its block
-- history, stamped now (orvex.sysdate()) by the login (orvex.usuario()),
-- with the reason, the kind of reason, the client's situation before it
-- (ORVEX_FIN.SITUACAO_CLIENTE key) and the company. The latest entry of the
-- history (latest date, then highest key) is what tells whether the client
-- is blocked. Does not commit.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__bloqueio_desbloqueio_manual(
  p_codigo_cliente numeric, p_motivo varchar, p_tipo_motivo numeric, p_tipo varchar,
  p_sequencial_situacao_anterior numeric, p_codigo_empresa numeric)
RETURNS void
LANGUAGE sql VOLATILE AS $$
  INSERT INTO orvex_fin.historico_bloqueio_cliente
    (codigo_cliente, codigo_empresa, data, tipo, tipo_motivo, motivo, usuario, sequencial_situacao_anterior)
  VALUES
    (p_codigo_cliente, p_codigo_empresa, orvex.sysdate(), p_tipo, p_tipo_motivo, p_motivo, orvex.usuario(),
     p_sequencial_situacao_anterior)
$$;
