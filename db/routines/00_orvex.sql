-- Package ORVEX (core): session set-up and company of the session.
--   ORVEX.SET_NLS_PARAMETERS          -> orvex.set_nls_parameters(zone)
--   ORVEX.PKG_ORVEX.SET_EMPRESA       -> orvex.pkg_orvex__set_empresa(empresa)
--   ORVEX.PKG_ORVEX.GET_EMPRESA       -> orvex.pkg_orvex__get_empresa()
-- plus the role-password check that stands in for SET ROLE ... IDENTIFIED BY.

CREATE OR REPLACE FUNCTION orvex.define_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex AS $$
DECLARE
  v_sal text := md5(gen_random_uuid()::text);
BEGIN
  INSERT INTO orvex.senha_papel (id, sal, hash)
  VALUES (1, v_sal, encode(sha256(convert_to(v_sal || p_senha, 'UTF8')), 'hex'))
  ON CONFLICT (id) DO UPDATE SET sal = EXCLUDED.sal, hash = EXCLUDED.hash;
END
$$;
REVOKE ALL ON FUNCTION orvex.define_senha_papel(text) FROM PUBLIC;

-- Raises 28P01 when the password is not the role's; the caller then may
-- SET ROLE orvex_user.
CREATE OR REPLACE FUNCTION orvex.verifica_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex AS $$
DECLARE
  r record;
BEGIN
  SELECT sal, hash INTO r FROM orvex.senha_papel WHERE id = 1;
  IF NOT FOUND OR r.hash <> encode(sha256(convert_to(r.sal || COALESCE(p_senha, ''), 'UTF8')), 'hex') THEN
    RAISE EXCEPTION 'ORVEX_USER: senha do papel inválida' USING ERRCODE = '28P01';
  END IF;
END
$$;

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
