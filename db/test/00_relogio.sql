-- Test databases only: a clock that tests can fix. While orvex_teste.relogio
-- holds a time, orvex.sysdate() returns it (every session of the database).
CREATE SCHEMA IF NOT EXISTS orvex_teste;
CREATE TABLE IF NOT EXISTS orvex_teste.relogio (agora timestamp(0));
INSERT INTO orvex_teste.relogio SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM orvex_teste.relogio);
GRANT USAGE ON SCHEMA orvex_teste TO orvex_user;
GRANT SELECT ON orvex_teste.relogio TO orvex_user;
-- The role-password check runs as orvex_definer and reads the clock too.
GRANT USAGE ON SCHEMA orvex_teste TO orvex_definer;
GRANT SELECT ON orvex_teste.relogio TO orvex_definer;

CREATE OR REPLACE FUNCTION orvex.sysdate() RETURNS timestamp(0)
LANGUAGE sql VOLATILE AS $$
  SELECT COALESCE((SELECT agora FROM orvex_teste.relogio LIMIT 1),
                  date_trunc('second', clock_timestamp() AT TIME ZONE orvex.fuso_horario())::timestamp(0))
$$;
