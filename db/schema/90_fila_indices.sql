-- The module's own: applied by `scripts/erpdb install` as well, so every
-- statement here may run again on a database that already has it.
--
-- What the weekly call queue (pkg_agenda_callcenter__ppl_clientes_telemarketing)
-- reads, indexed so that it touches the week's rows and each client's last
-- purchase only, never the whole history.

-- The week's orders of the company, and one client's last purchase in the
-- queue's order (newest creation first) read from the top of its index when
-- an order of the client changes (cliente_ultima_compra below). The
-- last-purchase index carries the status and the agent, so that look-up
-- never visits the table.
CREATE INDEX IF NOT EXISTS pedido_empresa_criacao_ix ON orvex_ven.pedido (codigo_empresa, data_criacao);
DROP INDEX IF EXISTS orvex_ven.pedido_cliente_criacao_ix; -- the same keys without the two columns
CREATE INDEX IF NOT EXISTS pedido_cliente_ultima_ix
    ON orvex_ven.pedido (codigo_cliente, codigo_empresa, data_criacao DESC, sequencial_pedido DESC)
    INCLUDE (situacao, codigo_representante);

-- The week's calls of the company.
CREATE INDEX IF NOT EXISTS atendimento_callcenter_empresa_ix ON orvex_crm.atendimento_callcenter (codigo_empresa, inicio_atendimento);

-- Open schedules: ATENDIDA is true while a call record names the schedule.
-- The database keeps it (a trigger on the call records), so whoever writes the
-- calls need not know; the queue then reads the few open schedules through a
-- partial index instead of every schedule ever made against every call.
ALTER TABLE orvex_crm.agenda_callcenter ADD COLUMN IF NOT EXISTS atendida boolean NOT NULL DEFAULT false;
-- Rows written before this file (a database brought up to date), marked
-- before the index exists so that it holds the open schedules alone.
UPDATE orvex_crm.agenda_callcenter a SET atendida = true
 WHERE NOT a.atendida
   AND EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter x WHERE x.id_agenda_callcenter = a.id_agenda_callcenter);
-- The index carries every column the queue reads of an open schedule.
DROP INDEX IF EXISTS orvex_crm.agenda_callcenter_aberta_ix; -- the same rows without the columns
CREATE INDEX IF NOT EXISTS agenda_callcenter_abertas_ix ON orvex_crm.agenda_callcenter (codigo_empresa, data_agenda)
    INCLUDE (codigo_cliente, id_agenda_callcenter, id_agente_vendas, nome_contato, telefone)
    WHERE NOT atendida;

CREATE OR REPLACE FUNCTION orvex_crm.atendimento_callcenter__marca_agenda() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    UPDATE orvex_crm.agenda_callcenter SET atendida = false WHERE atendida;
    RETURN NULL;
  END IF;
  IF TG_OP IN ('INSERT', 'UPDATE') AND NEW.id_agenda_callcenter IS NOT NULL THEN
    UPDATE orvex_crm.agenda_callcenter a SET atendida = true
     WHERE a.id_agenda_callcenter = NEW.id_agenda_callcenter AND NOT a.atendida;
  END IF;
  IF TG_OP IN ('UPDATE', 'DELETE') AND OLD.id_agenda_callcenter IS NOT NULL
     AND (TG_OP = 'DELETE' OR OLD.id_agenda_callcenter IS DISTINCT FROM NEW.id_agenda_callcenter) THEN
    UPDATE orvex_crm.agenda_callcenter a
       SET atendida = EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter x
                               WHERE x.id_agenda_callcenter = a.id_agenda_callcenter)
     WHERE a.id_agenda_callcenter = OLD.id_agenda_callcenter;
  END IF;
  RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS atendimento_callcenter_marca_agenda ON orvex_crm.atendimento_callcenter;
CREATE TRIGGER atendimento_callcenter_marca_agenda
    AFTER INSERT OR DELETE OR UPDATE OF id_agenda_callcenter ON orvex_crm.atendimento_callcenter
    FOR EACH ROW EXECUTE FUNCTION orvex_crm.atendimento_callcenter__marca_agenda();
DROP TRIGGER IF EXISTS atendimento_callcenter_marca_agenda_truncate ON orvex_crm.atendimento_callcenter;
CREATE TRIGGER atendimento_callcenter_marca_agenda_truncate
    AFTER TRUNCATE ON orvex_crm.atendimento_callcenter
    FOR EACH STATEMENT EXECUTE FUNCTION orvex_crm.atendimento_callcenter__marca_agenda();

-- Each client's last purchase in each company: the newest order that is not
-- cancelled, newest as the queue orders them (creation descending, an order
-- without a creation date first, then the higher key). The order table's
-- trigger below keeps it, so the queue joins one row per client instead of
-- reading every order of every client.
CREATE TABLE IF NOT EXISTS orvex_crm.cliente_ultima_compra (
  codigo_empresa       numeric(10,0) NOT NULL,
  codigo_cliente       numeric(10,0) NOT NULL,
  sequencial_pedido    numeric(15,0) NOT NULL,
  data_criacao         timestamp(0),
  codigo_representante numeric(10,0),
  PRIMARY KEY (codigo_empresa, codigo_cliente)
);

-- Reads one client's last purchase again from its orders. Writers of one
-- client's orders take turns (a transaction-scoped lock on the client), so
-- the look-up sees what the previous writer committed and two writers never
-- leave an older order in place of a newer one.
CREATE OR REPLACE FUNCTION orvex_crm.cliente_ultima_compra__recalcula(p_empresa numeric, p_cliente numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  u record;
BEGIN
  IF p_empresa IS NULL OR p_cliente IS NULL THEN
    RETURN;
  END IF;
  PERFORM pg_advisory_xact_lock(7507, hashtext(p_empresa::text || '/' || p_cliente::text));
  SELECT pe.sequencial_pedido, pe.data_criacao, pe.codigo_representante INTO u
    FROM orvex_ven.pedido pe
   WHERE pe.codigo_cliente = p_cliente AND pe.codigo_empresa = p_empresa
     AND COALESCE(pe.situacao, 'A') <> 'C'
   ORDER BY pe.data_criacao DESC, pe.sequencial_pedido DESC
   LIMIT 1;
  IF NOT FOUND THEN
    DELETE FROM orvex_crm.cliente_ultima_compra
     WHERE codigo_empresa = p_empresa AND codigo_cliente = p_cliente;
    RETURN;
  END IF;
  INSERT INTO orvex_crm.cliente_ultima_compra AS x
         (codigo_empresa, codigo_cliente, sequencial_pedido, data_criacao, codigo_representante)
  VALUES (p_empresa, p_cliente, u.sequencial_pedido, u.data_criacao, u.codigo_representante)
  ON CONFLICT (codigo_empresa, codigo_cliente) DO UPDATE
     SET sequencial_pedido = EXCLUDED.sequencial_pedido, data_criacao = EXCLUDED.data_criacao,
         codigo_representante = EXCLUDED.codigo_representante
   WHERE (x.sequencial_pedido, x.data_criacao, x.codigo_representante)
         IS DISTINCT FROM (EXCLUDED.sequencial_pedido, EXCLUDED.data_criacao, EXCLUDED.codigo_representante);
END
$$;

CREATE OR REPLACE FUNCTION orvex_ven.pedido__ultima_compra() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    DELETE FROM orvex_crm.cliente_ultima_compra;
    RETURN NULL;
  END IF;
  IF TG_OP = 'INSERT' THEN
    -- A cancelled order is nobody's last purchase.
    IF COALESCE(NEW.situacao, 'A') <> 'C' THEN
      PERFORM orvex_crm.cliente_ultima_compra__recalcula(NEW.codigo_empresa, NEW.codigo_cliente);
    END IF;
    RETURN NULL;
  END IF;
  IF TG_OP = 'UPDATE'
     AND (NEW.codigo_empresa, NEW.codigo_cliente, NEW.sequencial_pedido, NEW.data_criacao,
          NEW.codigo_representante, COALESCE(NEW.situacao, 'A') = 'C')
         IS NOT DISTINCT FROM
         (OLD.codigo_empresa, OLD.codigo_cliente, OLD.sequencial_pedido, OLD.data_criacao,
          OLD.codigo_representante, COALESCE(OLD.situacao, 'A') = 'C') THEN
    RETURN NULL;
  END IF;
  PERFORM orvex_crm.cliente_ultima_compra__recalcula(OLD.codigo_empresa, OLD.codigo_cliente);
  IF TG_OP = 'UPDATE'
     AND (NEW.codigo_empresa, NEW.codigo_cliente) IS DISTINCT FROM (OLD.codigo_empresa, OLD.codigo_cliente) THEN
    PERFORM orvex_crm.cliente_ultima_compra__recalcula(NEW.codigo_empresa, NEW.codigo_cliente);
  END IF;
  RETURN NULL;
END
$$;

DROP TRIGGER IF EXISTS pedido_ultima_compra ON orvex_ven.pedido;
CREATE TRIGGER pedido_ultima_compra
    AFTER INSERT OR DELETE
       OR UPDATE OF codigo_empresa, codigo_cliente, sequencial_pedido, data_criacao, codigo_representante, situacao
    ON orvex_ven.pedido
    FOR EACH ROW EXECUTE FUNCTION orvex_ven.pedido__ultima_compra();
DROP TRIGGER IF EXISTS pedido_ultima_compra_truncate ON orvex_ven.pedido;
CREATE TRIGGER pedido_ultima_compra_truncate
    AFTER TRUNCATE ON orvex_ven.pedido
    FOR EACH STATEMENT EXECUTE FUNCTION orvex_ven.pedido__ultima_compra();

-- Read again from the orders at every install, so that orders written while
-- the trigger was missing (a database brought up to date) are counted.
DELETE FROM orvex_crm.cliente_ultima_compra;
INSERT INTO orvex_crm.cliente_ultima_compra
       (codigo_empresa, codigo_cliente, sequencial_pedido, data_criacao, codigo_representante)
SELECT DISTINCT ON (pe.codigo_empresa, pe.codigo_cliente)
       pe.codigo_empresa, pe.codigo_cliente, pe.sequencial_pedido, pe.data_criacao, pe.codigo_representante
  FROM orvex_ven.pedido pe
 WHERE COALESCE(pe.situacao, 'A') <> 'C'
 ORDER BY pe.codigo_empresa, pe.codigo_cliente, pe.data_criacao DESC, pe.sequencial_pedido DESC;
