-- Session-private tables. The scratch lists ORVEX.CLAUSULA_IN and a call's
-- temporary items ORVEX_CRM.TEMP_ITEM_PEDIDO are read and written without
-- any session column, so each is a view over a table keyed by the id of the
-- database session (orvex.sessao()): a session sees, changes and deletes only
-- its own rows, and rows it inserts take its id from the column default.
--
-- The id is drawn by the server when the session registers, and is bound to
-- the backend that registered it (pid and start time), so a client that sets
-- the setting orvex_sessao.id to another session's id gains nothing: an id
-- that is not this backend's own counts as none. The application role reaches
-- the rows through the views only; the tables and the registry are read and
-- purged by the SECURITY DEFINER functions below, owned by orvex_definer.
-- orvex.inicia_sessao(), run by the session set-up, registers the session and
-- purges the rows of sessions that have ended.

-- Every statement here may run again on a database that has them
-- (scripts/erpdb install): tables and indexes are created when missing,
-- views and functions replaced.

-- Registered sessions: the backend that runs each and when that backend
-- started (a pid alone is reused by the server).
CREATE TABLE IF NOT EXISTS orvex.sessao_ativa (
  sessao  uuid PRIMARY KEY,
  pid     integer     NOT NULL,
  inicio  timestamptz NOT NULL
);
CREATE INDEX IF NOT EXISTS sessao_ativa_pid_ix ON orvex.sessao_ativa (pid);

-- The start time of this session's backend. pg_stat_activity hides it from a
-- session that has set the application role, so only the definer functions
-- below, whose owner may read every backend's statistics, call this.
CREATE OR REPLACE FUNCTION orvex.inicio_backend() RETURNS timestamptz
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
  SELECT a.backend_start
    FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) a
   WHERE a.pid = pg_catalog.pg_backend_pid()
$$;

-- The id of this session when it is registered: the setting orvex_sessao.id
-- counts only while it names a registration of this very backend. NULL when
-- the session has none, so the views show it no row. Stable: evaluated once
-- per statement, so that the views can use the index on the session column.
CREATE OR REPLACE FUNCTION orvex.sessao_corrente() RETURNS uuid
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  v text := pg_catalog.current_setting('orvex_sessao.id', true);
BEGIN
  IF v IS NULL OR v !~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' THEN
    RETURN NULL;
  END IF;
  RETURN (SELECT s.sessao
            FROM orvex.sessao_ativa s
           WHERE s.sessao = v::uuid
             AND s.pid = pg_catalog.pg_backend_pid()
             AND s.inicio = orvex.inicio_backend());
END
$$;

-- Registers this backend under a new id drawn here, and makes it the
-- session's id. Registrations left under this pid belong to backends that
-- have ended (or to ids this session no longer holds): they go, and their
-- rows with them at the next purge.
CREATE OR REPLACE FUNCTION orvex.registra_sessao() RETURNS uuid
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  v_sessao uuid := pg_catalog.gen_random_uuid();
BEGIN
  DELETE FROM orvex.sessao_ativa s WHERE s.pid = pg_catalog.pg_backend_pid();
  INSERT INTO orvex.sessao_ativa (sessao, pid, inicio)
  VALUES (v_sessao, pg_catalog.pg_backend_pid(), orvex.inicio_backend());
  PERFORM pg_catalog.set_config('orvex_sessao.id', v_sessao::text, false);
  RETURN v_sessao;
END
$$;

-- Id of this database session, registered on first use (a rolled-back
-- registration takes the setting back with it, and the next use registers
-- again). The default of the session column of the session-private tables.
CREATE OR REPLACE FUNCTION orvex.sessao() RETURNS uuid
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
BEGIN
  RETURN COALESCE(orvex.sessao_corrente(), orvex.registra_sessao());
END
$$;

-- Lists of values passed into SQL through "IN (SELECT ... WHERE CHAVE = n)".
CREATE TABLE IF NOT EXISTS orvex.clausula_in_sessao (
  sessao    uuid          NOT NULL DEFAULT orvex.sessao(),
  chave     numeric(5,0)  NOT NULL,
  numero    numeric,
  data      timestamp(0),
  caracter  varchar(4000)
);
CREATE INDEX IF NOT EXISTS clausula_in_sessao_ix ON orvex.clausula_in_sessao (sessao, chave, numero);

-- The session-private views are security barriers: the caller's own
-- conditions (a cheap function, a cast that fails on some value) run only on
-- the rows the view's condition has let through, never on other sessions'
-- rows. The option is part of the statement that creates the view, so that
-- every install (which replaces the views) keeps it.
CREATE OR REPLACE VIEW orvex.clausula_in WITH (security_barrier) AS
  SELECT c.chave, c.numero, c.data, c.caracter
    FROM orvex.clausula_in_sessao c
   WHERE c.sessao = orvex.sessao_corrente();

-- Temporary items of the call in progress, one row per product.
CREATE TABLE IF NOT EXISTS orvex_crm.temp_item_pedido_sessao (
  sessao                          uuid          NOT NULL DEFAULT orvex.sessao(),
  sequencial_produto              numeric(15,0) NOT NULL,
  sequencial_item_pedido          numeric(15,0),          -- the order item once written
  quantidade                      numeric(15,3),
  tipo_unidade_medida             varchar(1) DEFAULT 'U' CHECK (tipo_unidade_medida IN ('U', 'P')),
  valor_unitario                  numeric(15,4),
  valor_total                     numeric(15,2),
  valor_unitario_minimo           numeric(15,4),
  peso_minimo_negociado           numeric(15,3),
  acrescimo_desconto              numeric(15,4) DEFAULT 0,
  tipo_acrescimo_desconto         varchar(2) DEFAULT 'DV' CHECK (tipo_acrescimo_desconto IN ('AP', 'AV', 'DP', 'DV')),
  sequencial_produto_faturamento  numeric(15,0),
  id_campanha_fifo                numeric(10,0),
  modo_embarque                   varchar(1),
  observacao                      varchar(500),
  data_ultima_compra              timestamp(0),
  valor_ultima_compra             numeric(15,4),
  quantidade_ultima_compra        numeric(15,3),
  PRIMARY KEY (sessao, sequencial_produto)
);
CREATE INDEX IF NOT EXISTS temp_item_pedido_sessao_item_ix ON orvex_crm.temp_item_pedido_sessao (sessao, sequencial_item_pedido);

CREATE OR REPLACE VIEW orvex_crm.temp_item_pedido WITH (security_barrier) AS
  SELECT t.sequencial_produto, t.sequencial_item_pedido, t.quantidade, t.tipo_unidade_medida,
         t.valor_unitario, t.valor_total, t.valor_unitario_minimo, t.peso_minimo_negociado,
         t.acrescimo_desconto, t.tipo_acrescimo_desconto, t.sequencial_produto_faturamento,
         t.id_campanha_fifo, t.modo_embarque, t.observacao,
         t.data_ultima_compra, t.valor_ultima_compra, t.quantidade_ultima_compra
    FROM orvex_crm.temp_item_pedido_sessao t
   WHERE t.sessao = orvex.sessao_corrente();

-- Sessions used to be registered by triggers on the tables; the default of
-- the session column registers them now.
DROP TRIGGER IF EXISTS clausula_in_sessao_registra ON orvex.clausula_in_sessao;
DROP TRIGGER IF EXISTS temp_item_pedido_sessao_registra ON orvex_crm.temp_item_pedido_sessao;
DROP FUNCTION IF EXISTS orvex.registra_sessao_gatilho();

-- Session start: registers this session (keeping a valid registration) and
-- purges the session-private rows of sessions whose backend is gone (a pid
-- alone is not enough: the server reuses pids, so the backend's start time
-- must match too) and the rows of ids that no registration holds.
-- The activity statistics are read afresh (PostgreSQL keeps one snapshot of
-- them per transaction, and a caller that holds a transaction open across
-- two calls would otherwise take every session that started in between for
-- ended), and rows that another session holds locked (its own purge, still
-- open) are skipped, not waited for: the purge never blocks a session's
-- set-up, and what it skips goes at a later purge.
CREATE OR REPLACE FUNCTION orvex.inicia_sessao() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex, pg_temp AS $$
DECLARE
  v_sessao uuid := orvex.sessao();
BEGIN
  PERFORM pg_catalog.pg_stat_clear_snapshot();
  WITH encerradas AS (
    DELETE FROM orvex.sessao_ativa s
     WHERE s.sessao IN (SELECT a.sessao
                          FROM orvex.sessao_ativa a
                         WHERE a.sessao <> v_sessao
                           AND NOT EXISTS (SELECT 1
                                             FROM pg_catalog.pg_stat_activity p
                                            WHERE p.pid = a.pid
                                              AND p.backend_start = a.inicio)
                           FOR UPDATE SKIP LOCKED)
    RETURNING s.sessao
  ), listas AS (
    DELETE FROM orvex.clausula_in_sessao c
     WHERE c.ctid IN (SELECT x.ctid
                        FROM orvex.clausula_in_sessao x
                       WHERE x.sessao IN (SELECT e.sessao FROM encerradas e)
                          OR (x.sessao <> v_sessao
                              AND NOT EXISTS (SELECT 1 FROM orvex.sessao_ativa s WHERE s.sessao = x.sessao))
                         FOR UPDATE SKIP LOCKED)
  )
  DELETE FROM orvex_crm.temp_item_pedido_sessao t
   WHERE t.ctid IN (SELECT x.ctid
                      FROM orvex_crm.temp_item_pedido_sessao x
                     WHERE x.sessao IN (SELECT e.sessao FROM encerradas e)
                        OR (x.sessao <> v_sessao
                            AND NOT EXISTS (SELECT 1 FROM orvex.sessao_ativa s WHERE s.sessao = x.sessao))
                       FOR UPDATE SKIP LOCKED);
END
$$;

-- The functions run as orvex_definer, a NOLOGIN role that is no superuser and
-- holds only what they need: reading every backend's start time
-- (pg_read_all_stats, granted by scripts/erpdb) and the registry and the
-- session-private tables. The application role calls the three the views,
-- the column defaults and the session set-up use; nobody else calls any.
GRANT USAGE ON SCHEMA orvex, orvex_crm TO orvex_definer;
GRANT SELECT, INSERT, DELETE ON orvex.sessao_ativa TO orvex_definer;
GRANT SELECT, DELETE ON orvex.clausula_in_sessao, orvex_crm.temp_item_pedido_sessao TO orvex_definer;
-- The purge locks the rows it deletes (FOR UPDATE SKIP LOCKED), which asks
-- for an update right on some column.
GRANT UPDATE (sessao) ON orvex.sessao_ativa, orvex.clausula_in_sessao, orvex_crm.temp_item_pedido_sessao
  TO orvex_definer;
ALTER FUNCTION orvex.inicio_backend() OWNER TO orvex_definer;
ALTER FUNCTION orvex.sessao_corrente() OWNER TO orvex_definer;
ALTER FUNCTION orvex.registra_sessao() OWNER TO orvex_definer;
ALTER FUNCTION orvex.sessao() OWNER TO orvex_definer;
ALTER FUNCTION orvex.inicia_sessao() OWNER TO orvex_definer;
REVOKE ALL ON FUNCTION orvex.inicio_backend(), orvex.sessao_corrente(), orvex.registra_sessao(),
                       orvex.sessao(), orvex.inicia_sessao() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.sessao_corrente(), orvex.sessao(), orvex.inicia_sessao() TO orvex_user;
