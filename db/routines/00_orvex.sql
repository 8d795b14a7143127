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
-- Guessing is throttled per login (session_user): after 5 failed checks
-- within a minute the login is refused for a minute without any check (the
-- right password too), each such refusal written to the server's log with
-- the login (RAISE LOG); after the pause the count starts again, and a
-- right password clears it. The count lives in the sequences of 00_base.sql
-- (a failed check rolls back every table write); the clock is
-- orvex.sysdate().
CREATE OR REPLACE FUNCTION orvex.verifica_senha_papel(p_senha text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  r         record;
  v_login   text := session_user::text;
  v_hash    bigint := pg_catalog.hashtext(v_login)::bigint & 4294967295;
  v_vaga    text := pg_catalog.format('%I.%I', 'orvex', 'senha_papel_falhas_' || (v_hash % 64));
  v_marca   bigint := (v_hash >> 6) & 65535;
  v_agora   bigint := pg_catalog.floor(pg_catalog.date_part('epoch', orvex.sysdate()))::bigint;
  v_estado  bigint;
  v_inicio  bigint := 0;
  v_falhas  integer := 0;
BEGIN
  -- State of the slot: tag << 40 | start of the count or of the pause
  -- (seconds) << 4 | failures.
  EXECUTE pg_catalog.format('SELECT last_value FROM %s', v_vaga) INTO v_estado;
  IF v_estado >> 40 = v_marca THEN
    v_inicio := (v_estado >> 4) & 68719476735;
    v_falhas := (v_estado & 15)::integer;
  END IF;
  IF v_falhas >= 5 AND v_agora < v_inicio + 60 THEN
    RAISE LOG 'orvex.verifica_senha_papel: login "%" recusado sem verificar a senha: % falhas em um minuto, pausa até %',
      v_login, v_falhas, pg_catalog.to_timestamp(v_inicio + 60) AT TIME ZONE 'UTC';
    RAISE EXCEPTION 'ORVEX_USER: senha do papel recusada: tentativas demais; aguarde um minuto' USING ERRCODE = '28P01';
  END IF;
  IF v_falhas >= 5 OR v_agora >= v_inicio + 60 THEN
    v_falhas := 0;
    v_inicio := v_agora;
  END IF;

  SELECT p.sal, p.hash INTO r FROM orvex.senha_papel p WHERE p.id = 1;
  IF NOT FOUND OR r.hash <> pg_catalog.encode(pg_catalog.sha256(pg_catalog.convert_to(r.sal || COALESCE(p_senha, ''), 'UTF8')), 'hex') THEN
    v_falhas := v_falhas + 1;
    IF v_falhas >= 5 THEN
      v_inicio := v_agora;   -- the pause starts now
    END IF;
    PERFORM pg_catalog.setval(v_vaga::regclass, (v_marca << 40) | (v_inicio << 4) | v_falhas);
    RAISE EXCEPTION 'ORVEX_USER: senha do papel inválida' USING ERRCODE = '28P01';
  END IF;
  IF v_estado <> 0 AND v_estado >> 40 = v_marca THEN
    PERFORM pg_catalog.setval(v_vaga::regclass, 0);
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
