-- Base of the ERP database stand-in: schemas, the server clock and the
-- logged-in user. The application role orvex_user and the owner of the
-- SECURITY DEFINER functions, orvex_definer, are cluster-wide; scripts/erpdb
-- creates them.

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
-- session_user is a name, whose collation is C: upper() under C changes
-- ASCII letters only ("joão" would become "JOãO"), so the text is upper-cased
-- under the database's own collation, whose character type scripts/erpdb
-- makes UTF-8.
CREATE OR REPLACE FUNCTION orvex.usuario() RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT upper(session_user::text COLLATE pg_catalog."default")::varchar
$$;

-- Hash of the application role's password, readable only by the owner; the
-- session set-up checks a password through orvex.verifica_senha_papel.
CREATE TABLE IF NOT EXISTS orvex.senha_papel (
  id    integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  sal   text NOT NULL,
  hash  text NOT NULL
);

-- Failed role-password checks, per login (orvex.verifica_senha_papel). A
-- failed check ends in an error, which rolls back whatever its transaction
-- wrote, so the count cannot live in a table: it lives in sequences, whose
-- values survive a rollback. 64 slots; a login's slot is picked by a hash of
-- its name and its value carries a tag of that name too, so two logins that
-- share a slot never count or pause for each other (the later one to fail
-- takes the slot over). Read and written only by the definer function.
DO $$
BEGIN
  FOR i IN 0..63 LOOP
    EXECUTE format('CREATE SEQUENCE IF NOT EXISTS orvex.senha_papel_falhas_%s AS bigint MINVALUE 0 START 0', i);
    EXECUTE format('REVOKE ALL ON SEQUENCE orvex.senha_papel_falhas_%s FROM PUBLIC', i);
    EXECUTE format('GRANT SELECT, UPDATE ON SEQUENCE orvex.senha_papel_falhas_%s TO orvex_definer', i);
  END LOOP;
END $$;

-- NVL as the module's SQL writes it (COALESCE with Oracle's name).
CREATE OR REPLACE FUNCTION public.nvl(a anycompatible, b anycompatible) RETURNS anycompatible
LANGUAGE sql IMMUTABLE AS $$ SELECT COALESCE(a, b) $$;
