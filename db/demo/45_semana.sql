-- The plan of contacts: what happens this week to each client of the
-- telemarketing agents, and the buying cycles of the last six months that
-- end in an order or in a call without sale.
--
-- States of the week (ESTADO):
--   F  scheduled for a later day of the week (next week when today is Saturday)
--   H  scheduled for today, not called yet
--   B  overdue: scheduled before today and never called
--   L  called this week without a sale
--   M  called this week with a sale (an order tied to the call)
--   P  called in by the client this week without a schedule, with a sale
--   N  nothing this week
-- Blocked clients never buy; inactive clients are out of the week.

CREATE TABLE orvex_demo.semana AS
WITH c AS (
  SELECT cl.*, orvex_demo.rnd('semana', cl.codigo, 100) AS r,
         extract(dow FROM orvex_demo.hoje())::int AS dow
    FROM orvex_demo.cliente_demo cl
   WHERE NOT cl.inativo
), e AS (
  SELECT c.*,
         CASE WHEN c.agente NOT IN (1, 2, 3) THEN 'N'
              WHEN c.r < 22 THEN 'F'
              WHEN c.r < 42 THEN 'H'
              WHEN c.r < 52 THEN 'B'
              WHEN c.r < 64 OR (c.r < 80 AND c.bloqueado) THEN 'L'
              WHEN c.r < 80 THEN 'M'
              WHEN c.r < 83 AND NOT c.bloqueado THEN 'P'
              ELSE 'N' END AS estado
    FROM c
)
SELECT e.codigo, e.empresa, e.agente, e.estado,
       -- day of the schedule (or of the call); nobody works on Sundays
       CASE WHEN extract(dow FROM d.dia) = 0 AND d.dia < orvex_demo.hoje()
            THEN d.dia + CASE WHEN e.estado = 'B' THEN interval '-1 day' ELSE interval '1 day' END
            ELSE d.dia END AS dia,
       -- time of the schedule and of the call
       make_interval(hours => 8 + orvex_demo.rnd('hs', e.codigo, 9), mins => 5 * orvex_demo.rnd('ms', e.codigo, 12)) AS hora_agenda,
       make_interval(hours => 8 + orvex_demo.rnd('hc', e.codigo, 3), mins => orvex_demo.rnd('mc', e.codigo, 60)) AS hora_contato
  FROM e,
  LATERAL (SELECT CASE e.estado
         WHEN 'F' THEN CASE WHEN e.dow = 6 THEN orvex_demo.hoje() + make_interval(days => 2 + orvex_demo.rnd('df', e.codigo, 5))
                            ELSE orvex_demo.hoje() + make_interval(days => 1 + orvex_demo.rnd('df', e.codigo, 6 - e.dow)) END
         WHEN 'H' THEN orvex_demo.hoje()
         WHEN 'B' THEN orvex_demo.hoje() - make_interval(days => 1 + orvex_demo.rnd('db', e.codigo, 4))
         WHEN 'N' THEN NULL
         -- calls of the week: ANA's sales mostly today, so that her day has orders
         ELSE CASE WHEN e.agente = 1 AND e.estado = 'M' AND orvex_demo.rnd('hojeana', e.codigo, 10) < 6 THEN orvex_demo.hoje()
                   ELSE orvex_demo.hoje() - make_interval(days => orvex_demo.rnd('dl', e.codigo, least(e.dow, 3) + 1)) END
       END AS dia) d;
ALTER TABLE orvex_demo.semana ADD PRIMARY KEY (codigo);
ANALYZE orvex_demo.semana;

-- Buying cycles of the last 26 weeks (before this week's Sunday): every
-- PERIODICIDADE_DIAS days the agent (or the field representative) takes an
-- order, or, one cycle in seven, calls without a sale.
CREATE TABLE orvex_demo.ciclo AS
SELECT c.codigo, c.empresa, c.agente, k AS ciclo,
       d.dia, make_interval(hours => 8 + orvex_demo.rnd('hci', c.codigo * 100 + k, 9),
                            mins => orvex_demo.rnd('mci', c.codigo * 100 + k, 60)) AS hora,
       CASE WHEN orvex_demo.rnd('venda', c.codigo * 100 + k, 7) = 0 OR c.bloqueado AND k <= 3 THEN 'S' ELSE 'V' END AS tipo
  FROM orvex_demo.cliente_demo c
  JOIN orvex_crm.cliente_callcenter cc ON cc.codigo_cliente = c.codigo
  JOIN orvex_demo.cliente_endereco en ON en.codigo = c.codigo,
       LATERAL generate_series(1, 182 / cc.periodicidade_dias::int) k,
       LATERAL (SELECT orvex_demo.domingo() - make_interval(days => (k - 1) * cc.periodicidade_dias::int
                                                                  + 1 + orvex_demo.rnd('jit', c.codigo * 100 + k, 4)) AS d0) x,
       -- no business on Sundays: Saturday instead
       LATERAL (SELECT CASE WHEN extract(dow FROM x.d0) = 0 THEN x.d0 - interval '1 day' ELSE x.d0 END AS dia) d
 WHERE d.dia >= en.cadastro
   AND NOT (c.inativo AND k <= 4);
ALTER TABLE orvex_demo.ciclo ADD PRIMARY KEY (codigo, ciclo);
ANALYZE orvex_demo.ciclo;
