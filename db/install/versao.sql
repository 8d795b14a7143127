-- The versions of the module installed in this database, one row each, with
-- when and by whom; scripts/erpdb install adds the row of its version
-- (psql variable versao) once.
CREATE TABLE IF NOT EXISTS orvex.modulo_versao (
  versao        varchar(30)  PRIMARY KEY,
  instalado_em  timestamptz  NOT NULL DEFAULT now(),
  instalado_por varchar(63)  NOT NULL DEFAULT session_user
);
REVOKE ALL ON orvex.modulo_versao FROM orvex_user;
GRANT SELECT ON orvex.modulo_versao TO orvex_user;
INSERT INTO orvex.modulo_versao (versao) VALUES (:'versao') ON CONFLICT (versao) DO NOTHING;
