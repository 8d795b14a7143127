-- Base of the ERP database stand-in: schemas, the server clock, the logged-in
-- user and the per-session id that the session-private tables are keyed by.
-- The application role orvex_user is cluster-wide; scripts/erpdb creates it.

CREATE SCHEMA IF NOT EXISTS orvex;
CREATE SCHEMA IF NOT EXISTS orvex_ven;
CREATE SCHEMA IF NOT EXISTS orvex_fin;
CREATE SCHEMA IF NOT EXISTS orvex_fis;
CREATE SCHEMA IF NOT EXISTS orvex_crm;
CREATE SCHEMA IF NOT EXISTS orvex_mat;
CREATE SCHEMA IF NOT EXISTS orvex_rh;
CREATE SCHEMA IF NOT EXISTS orvex_pcp;

-- The business time zone: every agent stamps the same wall-clock time.
-- ORVEX.SET_NLS_PARAMETERS stores the zone of the session in orvex.fuso.
CREATE OR REPLACE FUNCTION orvex.fuso_horario() RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('orvex_sessao.fuso', true), ''), 'America/Sao_Paulo')
$$;

-- SYSDATE: the server's wall-clock time in the business zone, to the second.
-- Test databases replace this function by one that can read a fixed clock.
CREATE OR REPLACE FUNCTION orvex.sysdate() RETURNS timestamp(0)
LANGUAGE sql VOLATILE AS $$
  SELECT date_trunc('second', clock_timestamp() AT TIME ZONE orvex.fuso_horario())::timestamp(0)
$$;

-- USER: the login of the session, upper case. Once the application role is
-- set, current_user names the role, so session_user is the one to read.
CREATE OR REPLACE FUNCTION orvex.usuario() RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT upper(session_user::text)::varchar
$$;

-- Id of this database session, drawn once per session. Not the backend pid,
-- which the server reuses.
CREATE OR REPLACE FUNCTION orvex.sessao() RETURNS uuid
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  v text := current_setting('orvex_sessao.id', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    v := gen_random_uuid()::text;
    PERFORM set_config('orvex_sessao.id', v, false);
  END IF;
  RETURN v::uuid;
END
$$;

-- Hash of the application role's password, readable only by the owner; the
-- session set-up checks a password through orvex.verifica_senha_papel.
CREATE TABLE IF NOT EXISTS orvex.senha_papel (
  id    integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  sal   text NOT NULL,
  hash  text NOT NULL
);

-- NVL as the module's SQL writes it (COALESCE with Oracle's name).
CREATE OR REPLACE FUNCTION public.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
