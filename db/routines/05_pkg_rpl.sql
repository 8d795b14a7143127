-- Package ORVEX.PKG_RPL (replication mode of a session).
--   ORVEX.PKG_RPL.ENABLE_REPLICATION_MODE   -> orvex.pkg_rpl__enable_replication_mode()
--   ORVEX.PKG_RPL.DISABLE_REPLICATION_MODE  -> orvex.pkg_rpl__disable_replication_mode()
--   orvex.pkg_rpl__replication_mode()          whether the mode is on
-- Changes made in replication mode come from outside the company (a payment
-- gateway's answer, another site's data): triggers that stamp or replicate
-- local changes read the mode and leave such changes alone. The mode lasts
-- at most until the end of the transaction that enabled it, so a failed
-- block cannot leave the session in it.

CREATE OR REPLACE FUNCTION orvex.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('orvex_sessao.modo_replicacao', '1', true);
END
$$;

CREATE OR REPLACE FUNCTION orvex.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('orvex_sessao.modo_replicacao', '0', true);
END
$$;

CREATE OR REPLACE FUNCTION orvex.pkg_rpl__replication_mode() RETURNS boolean
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(current_setting('orvex_sessao.modo_replicacao', true), '0') = '1'
$$;
