-- Package ORVEX (core): session set-up and company of the session.
--   ORVEX.SET_NLS_PARAMETERS          -> orvex.set_nls_parameters(zone)
--   ORVEX.PKG_ORVEX.SET_EMPRESA       -> orvex.pkg_orvex__set_empresa(empresa)
--   ORVEX.PKG_ORVEX.GET_EMPRESA       -> orvex.pkg_orvex__get_empresa()
-- plus the role-password check that stands in for SET ROLE ... IDENTIFIED BY.

-- Both run as orvex_definer, the only role that may read or write the hash.
CREATE OR REPLACE FUNCTION orvex.define_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  v_sal text := pg_catalog.md5(pg_catalog.gen_random_uuid()::text);
BEGIN
  INSERT INTO orvex.senha_papel (id, sal, hash)
  VALUES (1, v_sal, pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(v_sal || p_senha, 'UTF8')), 'hex'))
  ON CONFLICT (id) DO UPDATE SET sal = EXCLUDED.sal, hash = EXCLUDED.hash;
END
$$;
ALTER FUNCTION orvex.define_senha_papel(text) OWNER TO orvex_definer;
REVOKE ALL ON FUNCTION orvex.define_senha_papel(text) FROM PUBLIC;

-- Raises 28P01 when the password is not the role's; the caller then may
-- SET ROLE orvex_user. Every login may call it: logins are NOINHERIT members
-- of orvex_user and run it before they hold the role, and it tells only
-- whether the password matches.
CREATE OR REPLACE FUNCTION orvex.verifica_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  r record;
BEGIN
  SELECT p.sal, p.hash INTO r FROM orvex.senha_papel p WHERE p.id = 1;
  IF NOT FOUND OR r.hash <> pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(r.sal || COALESCE(p_senha, ''), 'UTF8')), 'hex') THEN
    RAISE EXCEPTION 'ORVEX_USER: senha do papel inválida' USING ERRCODE = '28P01';
  END IF;
END
$$;
ALTER FUNCTION orvex.verifica_senha_papel(text) OWNER TO orvex_definer;
GRANT EXECUTE ON FUNCTION orvex.verifica_senha_papel(text) TO PUBLIC;

-- Session formats and the business time zone.
CREATE OR REPLACE FUNCTION orvex.set_nls_parameters(p_fuso text DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_fuso text := COALESCE(NULLIF(p_fuso, ''), orvex.fuso_horario());
BEGIN
  PERFORM set_config('TimeZone', v_fuso, false);
  PERFORM set_config('orvex_sessao.fuso', v_fuso, false);
  PERFORM set_config('DateStyle', 'ISO, DMY', false);
  PERFORM set_config('extra_float_digits', '1', false);
  PERFORM orvex.inicia_sessao();
END
$$;

CREATE OR REPLACE FUNCTION orvex.pkg_orvex__set_empresa(p_empresa double precision) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('orvex_sessao.empresa', COALESCE(p_empresa, 0)::bigint::text, false);
END
$$;

CREATE OR REPLACE FUNCTION orvex.pkg_orvex__get_empresa() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('orvex_sessao.empresa', true), ''), '0')::integer
$$;
