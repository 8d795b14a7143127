-- Package ORVEX_CRM.PKG_AGENDA_CALLCENTER: the agents' weekly call queue.
--   PPL_CLIENTES_TELEMARKETING -> orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing
--
-- One row per client of the session's company for the week (Sunday to
-- Saturday) around P_DATA_INICIO_SEMANA (the Monday), classified by TIPO:
--   M  a call of the week ended in a sale (an occurrence of the call names an order)
--   X  an order of the week taken outside the call center (no call of the week)
--   Z  no sale of its own, but another store of its network (same CGC_MATRIZ)
--      bought this week
--   L  called this week, no sale
--   B  an overdue schedule: before today and never attended
--   A  a schedule of the week, today or later, not attended yet
--   C  no schedule, but today is one of the client's buying days
--   N  no schedule
-- The first that applies wins, in that order. P_TIPO_VISUALIZACAO chooses
-- which clients the company shows: 'T' every client; 'A' only clients with
-- something in the week (a schedule, a call, an order) or an overdue schedule,
-- i.e. no N or C rows. P_MEUS_CLIENTES = 1 keeps the clients whose agent is the
-- logged-in user's (employee and agent share an entity).

CREATE OR REPLACE FUNCTION orvex_crm.pkg_agenda_callcenter__ppl_clientes_telemarketing(
    p_meus_clientes double precision,
    p_tipo_visualizacao text,
    p_data_inicio_semana timestamp)
RETURNS TABLE (
    tipo varchar,
    data_agenda timestamp(0),
    data_agenda_ordenacao timestamp(0),
    hora_agenda varchar,
    data_atendimento timestamp(0),
    id_agente_agenda numeric,
    nome_agente_agenda varchar,
    id_agenda_callcenter numeric,
    codigo_cliente numeric,
    nome_fantasia varchar,
    razao_social varchar,
    id_agente_vendas numeric,
    nome_contato varchar,
    telefone varchar,
    cgc_matriz varchar,
    cgc varchar,
    id_entidade numeric,
    sequencial_regiao_venda numeric,
    desc_tipo_cliente varchar,
    desc_regiao_venda varchar,
    desc_cidade varchar,
    limite_credito numeric,
    ultima_compra timestamp(0),
    codigo_agente_ultima_compra numeric,
    nome_agente_ultima_compra varchar,
    dias_ultima_compra numeric,
    status varchar,
    meu_cliente numeric)
LANGUAGE sql STABLE AS $$
WITH p AS (
  SELECT orvex.pkg_orvex__get_empresa()::numeric AS empresa,
         date_trunc('day', orvex.sysdate()) AS hoje,
         date_trunc('day', COALESCE(p_data_inicio_semana, orvex.sysdate())) - interval '1 day' AS inicio,
         date_trunc('day', COALESCE(p_data_inicio_semana, orvex.sysdate())) + interval '6 days' AS fim,
         (SELECT min(r.codigo_representante)
            FROM orvex_fin.representante r
            JOIN orvex_rh.funcionario f ON f.id_entidade = r.id_entidade
           WHERE f.username = orvex.usuario()) AS meu_agente
),
cli AS (
  SELECT c.*,
         COALESCE(cc.id_agente_vendas,
                  (SELECT min(cr.codigo_representante) FROM orvex_fin.cliente_representante cr
                    WHERE cr.codigo_cliente = c.codigo_cliente AND cr.data_exclusao IS NULL)) AS agente
    FROM orvex_fin.cliente c
    LEFT JOIN orvex_crm.cliente_callcenter cc ON cc.codigo_cliente = c.codigo_cliente
),
atend AS (  -- calls of the week, the last one first, with whether it sold
  SELECT DISTINCT ON (ac.codigo_cliente)
         ac.codigo_cliente, ac.inicio_atendimento,
         EXISTS (SELECT 1 FROM orvex_crm.historico_ocorrencia ho
                   JOIN orvex_ven.pedido pe ON pe.sequencial_pedido = ho.sequencial_pedido
                  WHERE ho.id_atendimento_callcenter = ac.id_atendimento_callcenter
                    AND COALESCE(pe.situacao, 'A') <> 'C') AS vendeu
    FROM orvex_crm.atendimento_callcenter ac, p
   WHERE ac.codigo_empresa = p.empresa
     AND ac.inicio_atendimento >= p.inicio AND ac.inicio_atendimento < p.fim
   ORDER BY ac.codigo_cliente,
            (EXISTS (SELECT 1 FROM orvex_crm.historico_ocorrencia ho
                      WHERE ho.id_atendimento_callcenter = ac.id_atendimento_callcenter
                        AND ho.sequencial_pedido IS NOT NULL)) DESC,
            ac.inicio_atendimento DESC
),
vendas AS (  -- clients that bought this week, by any channel
  SELECT DISTINCT pe.codigo_cliente
    FROM orvex_ven.pedido pe, p
   WHERE pe.codigo_empresa = p.empresa AND COALESCE(pe.situacao, 'A') <> 'C'
     AND pe.data_criacao >= p.inicio AND pe.data_criacao < p.fim
),
agenda AS (  -- the schedule that matters: an overdue one first, else the next of the week
  SELECT DISTINCT ON (a.codigo_cliente)
         a.codigo_cliente, a.id_agenda_callcenter, a.data_agenda, a.id_agente_vendas,
         a.nome_contato, a.telefone, (a.data_agenda < p.hoje) AS atrasada
    FROM orvex_crm.agenda_callcenter a, p
   WHERE a.codigo_empresa = p.empresa
     AND a.data_agenda < p.fim
     AND (a.data_agenda < p.hoje OR a.data_agenda >= GREATEST(p.inicio, p.hoje))
     AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter x
                      WHERE x.id_agenda_callcenter = a.id_agenda_callcenter)
   ORDER BY a.codigo_cliente, (a.data_agenda < p.hoje) DESC, a.data_agenda
),
ultima AS (
  SELECT DISTINCT ON (pe.codigo_cliente)
         pe.codigo_cliente, pe.data_criacao, pe.codigo_representante
    FROM orvex_ven.pedido pe, p
   WHERE pe.codigo_empresa = p.empresa AND COALESCE(pe.situacao, 'A') <> 'C'
   ORDER BY pe.codigo_cliente, pe.data_criacao DESC, pe.sequencial_pedido DESC
),
classificado AS (
  SELECT cli.*, ag.id_agenda_callcenter AS agenda_id, ag.data_agenda AS agenda_data,
         ag.id_agente_vendas AS agenda_agente, ag.nome_contato AS agenda_contato,
         ag.telefone AS agenda_telefone, at.inicio_atendimento,
         CASE
           WHEN at.vendeu THEN 'M'
           WHEN at.codigo_cliente IS NULL AND EXISTS (SELECT 1 FROM vendas v WHERE v.codigo_cliente = cli.codigo_cliente) THEN 'X'
           WHEN at.codigo_cliente IS NULL AND NULLIF(cli.cgc_matriz, '') IS NOT NULL
                AND EXISTS (SELECT 1 FROM vendas v JOIN orvex_fin.cliente o ON o.codigo_cliente = v.codigo_cliente
                             WHERE o.cgc_matriz = cli.cgc_matriz AND o.codigo_cliente <> cli.codigo_cliente) THEN 'Z'
           WHEN at.codigo_cliente IS NOT NULL THEN 'L'
           WHEN ag.atrasada THEN 'B'
           WHEN ag.codigo_cliente IS NOT NULL THEN 'A'
           WHEN CASE extract(isodow FROM p.hoje)
                  WHEN 1 THEN cli.compra_seg WHEN 2 THEN cli.compra_ter WHEN 3 THEN cli.compra_qua
                  WHEN 4 THEN cli.compra_qui WHEN 5 THEN cli.compra_sex WHEN 6 THEN cli.compra_sab
                  ELSE 0 END = 1 THEN 'C'
           ELSE 'N'
         END AS tipo_fila
    FROM cli CROSS JOIN p
    LEFT JOIN atend at ON at.codigo_cliente = cli.codigo_cliente
    LEFT JOIN agenda ag ON ag.codigo_cliente = cli.codigo_cliente
)
SELECT k.tipo_fila::varchar,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_data END,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_data
            WHEN k.tipo_fila IN ('M', 'L') THEN k.inicio_atendimento
            ELSE p.fim END,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN to_char(k.agenda_data, 'HH24:MI') END::varchar,
       k.inicio_atendimento,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_agente END,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN ra.nome_fantasia END,
       CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_id END,
       k.codigo_cliente,
       k.nome_fantazia,
       k.razao_social,
       k.agente,
       COALESCE(CASE WHEN k.tipo_fila IN ('A', 'B') THEN NULLIF(k.agenda_contato, '') END, e.contato)::varchar,
       COALESCE(CASE WHEN k.tipo_fila IN ('A', 'B') THEN NULLIF(k.agenda_telefone, '') END, k.fone, e.fone)::varchar,
       k.cgc_matriz,
       k.cgc,
       k.id_entidade,
       k.sequencial_regiao_venda,
       tc.descricao,
       rv.descricao,
       COALESCE(ci.descricao, k.cidade)::varchar,
       k.limite_credito,
       u.data_criacao,
       u.codigo_representante,
       ru.nome_fantasia,
       (date_trunc('day', p.hoje)::date - date_trunc('day', u.data_criacao)::date)::numeric,
       (CASE WHEN COALESCE(sc.bloqueia_venda, 0) = 1 THEN 'Bloqueado' ELSE 'Liberado' END)::varchar,
       (CASE WHEN k.agente IS NOT DISTINCT FROM p.meu_agente AND p.meu_agente IS NOT NULL THEN 1 ELSE 0 END)::numeric
  FROM classificado k
 CROSS JOIN p
  LEFT JOIN orvex_ven.entidade e ON e.id_entidade = k.id_entidade
  LEFT JOIN orvex_fin.representante ra ON ra.codigo_representante = k.agenda_agente
  LEFT JOIN orvex_fin.tipo_cliente tc ON tc.id_tipo_cliente = k.id_tipo_cliente
  LEFT JOIN orvex_ven.regiao_venda rv ON rv.sequencial_regiao_venda = k.sequencial_regiao_venda
  LEFT JOIN orvex_fin.cidade ci ON ci.id_cidade = k.codigo_cidade
  LEFT JOIN ultima u ON u.codigo_cliente = k.codigo_cliente
  LEFT JOIN orvex_fin.representante ru ON ru.codigo_representante = u.codigo_representante
  LEFT JOIN orvex_fin.situacao_cliente sc ON sc.codigo_situacao = k.codigo_situacao
 WHERE (COALESCE(p_meus_clientes, 0) <> 1 OR (k.agente = p.meu_agente))
   AND (COALESCE(NULLIF(p_tipo_visualizacao, ''), 'T') <> 'A' OR k.tipo_fila NOT IN ('N', 'C'))
$$;
