-- The module's own: applied by `scripts/erpdb install` as well, so every
-- statement here may run again on a database that already has it.
--
-- What the weekly call queue (pkg_agenda_callcenter__ppl_clientes_telemarketing)
-- reads, indexed so that it touches the week's rows and each client's last
-- purchase only, never the whole history.

-- The week's orders of the company, and each client's last purchase in the
-- queue's order (newest creation first) read from the top of its index. The
-- last-purchase index carries the status and the agent, so that neither a
-- client's look-up nor the pass over every client's orders visits the table.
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
