-- Session-private tables. The scratch lists ORVEX.CLAUSULA_IN and a call's
-- temporary items ORVEX_CRM.TEMP_ITEM_PEDIDO are read and written without
-- any session column, so each is a view over a table keyed by the id of the
-- database session (orvex.sessao()): a session sees, changes and deletes only
-- its own rows, and rows it inserts take its id from the column default.
-- orvex.inicia_sessao(), run by the session set-up, registers the session and
-- purges the rows of sessions that have ended.

-- The id of this session for filters: orvex.sessao() evaluated once per
-- statement, so that the views can use the index on the session column.
CREATE FUNCTION orvex.sessao_corrente() RETURNS uuid
LANGUAGE sql STABLE AS $$
  SELECT orvex.sessao()
$$;

-- Sessions that have written session-private rows: the backend that runs it
-- and when that backend started (a pid alone is reused by the server).
CREATE TABLE orvex.sessao_ativa (
  sessao  uuid PRIMARY KEY,
  pid     integer     NOT NULL,
  inicio  timestamptz NOT NULL
);

-- Lists of values passed into SQL through "IN (SELECT ... WHERE CHAVE = n)".
CREATE TABLE orvex.clausula_in_sessao (
  sessao    uuid          NOT NULL DEFAULT orvex.sessao(),
  chave     numeric(5,0)  NOT NULL,
  numero    numeric,
  data      timestamp(0),
  caracter  varchar(4000)
);
CREATE INDEX clausula_in_sessao_ix ON orvex.clausula_in_sessao (sessao, chave, numero);

CREATE VIEW orvex.clausula_in AS
  SELECT c.chave, c.numero, c.data, c.caracter
    FROM orvex.clausula_in_sessao c
   WHERE c.sessao = orvex.sessao_corrente();

-- Temporary items of the call in progress, one row per product.
CREATE TABLE orvex_crm.temp_item_pedido_sessao (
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
CREATE INDEX temp_item_pedido_sessao_item_ix ON orvex_crm.temp_item_pedido_sessao (sessao, sequencial_item_pedido);

CREATE VIEW orvex_crm.temp_item_pedido AS
  SELECT t.sequencial_produto, t.sequencial_item_pedido, t.quantidade, t.tipo_unidade_medida,
         t.valor_unitario, t.valor_total, t.valor_unitario_minimo, t.peso_minimo_negociado,
         t.acrescimo_desconto, t.tipo_acrescimo_desconto, t.sequencial_produto_faturamento,
         t.id_campanha_fifo, t.modo_embarque, t.observacao,
         t.data_ultima_compra, t.valor_ultima_compra, t.quantidade_ultima_compra
    FROM orvex_crm.temp_item_pedido_sessao t
   WHERE t.sessao = orvex.sessao_corrente();

-- Registers this session (once per session; again after a rolled-back
-- registration). Runs as the owner, who may read pg_stat_activity.
CREATE FUNCTION orvex.registra_sessao() RETURNS uuid
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex AS $$
DECLARE
  v_sessao uuid := orvex.sessao();
BEGIN
  IF current_setting('orvex_sessao.registrada', true) IS DISTINCT FROM v_sessao::text THEN
    INSERT INTO orvex.sessao_ativa (sessao, pid, inicio)
    SELECT v_sessao, a.pid, a.backend_start
      FROM pg_stat_activity a
     WHERE a.pid = pg_backend_pid()
    ON CONFLICT (sessao) DO UPDATE SET pid = EXCLUDED.pid, inicio = EXCLUDED.inicio;
    PERFORM set_config('orvex_sessao.registrada', v_sessao::text, false);
  END IF;
  RETURN v_sessao;
END
$$;

-- Every session that writes session-private rows is registered, so that the
-- rows can be purged once it ends.
CREATE FUNCTION orvex.registra_sessao_gatilho() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM orvex.registra_sessao();
  RETURN NULL;
END
$$;
CREATE TRIGGER clausula_in_sessao_registra
  AFTER INSERT ON orvex.clausula_in_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.registra_sessao_gatilho();
CREATE TRIGGER temp_item_pedido_sessao_registra
  AFTER INSERT ON orvex_crm.temp_item_pedido_sessao
  FOR EACH STATEMENT EXECUTE FUNCTION orvex.registra_sessao_gatilho();

-- Session start: registers this session and purges the session-private rows
-- of sessions whose backend is gone (a pid alone is not enough: the server
-- reuses pids, so the backend's start time must match too).
CREATE FUNCTION orvex.inicia_sessao() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, orvex AS $$
DECLARE
  v_sessao uuid;
BEGIN
  PERFORM set_config('orvex_sessao.registrada', '', false);
  v_sessao := orvex.registra_sessao();

  WITH encerradas AS (
    DELETE FROM orvex.sessao_ativa s
     WHERE s.sessao <> v_sessao
       AND NOT EXISTS (SELECT 1
                         FROM pg_stat_activity a
                        WHERE a.pid = s.pid
                          AND a.backend_start = s.inicio)
    RETURNING s.sessao
  ), listas AS (
    DELETE FROM orvex.clausula_in_sessao c
     WHERE c.sessao IN (SELECT e.sessao FROM encerradas e)
        OR (c.sessao <> v_sessao
            AND NOT EXISTS (SELECT 1 FROM orvex.sessao_ativa s WHERE s.sessao = c.sessao))
  )
  DELETE FROM orvex_crm.temp_item_pedido_sessao t
   WHERE t.sessao IN (SELECT e.sessao FROM encerradas e)
      OR (t.sessao <> v_sessao
          AND NOT EXISTS (SELECT 1 FROM orvex.sessao_ativa s WHERE s.sessao = t.sessao));
END
$$;
REVOKE ALL ON FUNCTION orvex.registra_sessao() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.registra_sessao() TO orvex_user;
REVOKE ALL ON FUNCTION orvex.inicia_sessao() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION orvex.inicia_sessao() TO orvex_user;
