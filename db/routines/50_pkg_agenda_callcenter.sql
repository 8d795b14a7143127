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
-- The first that applies wins, in that order, with one exception: a call
-- without sale followed by a schedule that is still open (the agent promised
-- to call back) is open work, so that schedule's B or A wins over L.
-- L and M rows carry the schedule their call attended (date, time, agent and
-- id; the desk warns that it was attended already), or the call's own start
-- and agent when the call had no schedule; their DATA_AGENDA is never null,
-- so the desk can count them on their day. P_TIPO_VISUALIZACAO chooses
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
LANGUAGE plpgsql STABLE
-- An agent waits for this queue: compiling it to machine code costs seconds
-- (more than running it), so the just-in-time compiler stays off here; and
-- its parts are small enough that starting parallel workers for one of them
-- costs more than the part itself.
SET jit = off
SET max_parallel_workers_per_gather = 0
AS $$
#variable_conflict use_column
DECLARE
  v_empresa    numeric   := orvex.pkg_orvex__get_empresa();
  v_agora      timestamp := orvex.sysdate();
  v_hoje       timestamp := date_trunc('day', v_agora);
  v_segunda    timestamp := date_trunc('day', COALESCE(p_data_inicio_semana, v_agora));
  v_inicio     timestamp := v_segunda - interval '1 day';   -- Sunday
  v_fim        timestamp := v_segunda + interval '6 days';  -- the next Sunday
  v_meus       boolean   := COALESCE(p_meus_clientes, 0) = 1;
  v_ativos     boolean   := COALESCE(NULLIF(p_tipo_visualizacao, ''), 'T') = 'A';
  v_meu_agente numeric;
BEGIN
  SELECT min(r.codigo_representante) INTO v_meu_agente
    FROM orvex_fin.representante r
    JOIN orvex_rh.funcionario f ON f.id_entidade = r.id_entidade
   WHERE f.username = orvex.usuario();

  -- With "Meus Clientes" every part reads the agent's clients only; the
  -- networks' purchases alone look at every store.
  RETURN QUERY
  WITH cli AS NOT MATERIALIZED (  -- the columns read below, not the whole client row
    SELECT c.codigo_cliente, c.nome_fantazia, c.razao_social, c.fone, c.cgc_matriz, c.cgc,
           c.id_entidade, c.sequencial_regiao_venda, c.id_tipo_cliente, c.codigo_cidade, c.cidade,
           c.limite_credito, c.codigo_situacao, c.compra_seg, c.compra_ter, c.compra_qua,
           c.compra_qui, c.compra_sex, c.compra_sab,
           cr.agente
      FROM orvex_fin.cliente c
      LEFT JOIN orvex_crm.cliente_callcenter cc ON cc.codigo_cliente = c.codigo_cliente
      -- the client's own agent, else its first representative still in
      -- force (looked up only for a client without an agent)
      CROSS JOIN LATERAL (
           SELECT COALESCE(cc.id_agente_vendas,
                           (SELECT min(x.codigo_representante)
                              FROM orvex_fin.cliente_representante x
                             WHERE x.codigo_cliente = c.codigo_cliente AND x.data_exclusao IS NULL)) AS agente) cr
     WHERE NOT v_meus OR cr.agente = v_meu_agente
  ),
  meus AS MATERIALIZED (  -- read only with "Meus Clientes"
    SELECT cli.codigo_cliente FROM cli
  ),
  atend AS (  -- calls of the week: one with an order first, then the last one
    SELECT DISTINCT ON (ac.codigo_cliente)
           ac.codigo_cliente, ac.inicio_atendimento, ac.id_agenda_callcenter,
           COALESCE(ag.id_agente_vendas, ac.id_agente_vendas) AS agente_agenda,
           COALESCE(ag.data_agenda, ac.inicio_atendimento) AS data_agenda,
           COALESCE(o.vendeu, false) AS vendeu
      FROM orvex_crm.atendimento_callcenter ac
      -- the attended schedule by its key, one look-up per call of the week
      -- (a join would read every schedule ever made)
      LEFT JOIN LATERAL (
           SELECT s.id_agente_vendas, s.data_agenda
             FROM orvex_crm.agenda_callcenter s
            WHERE s.id_agenda_callcenter = ac.id_agenda_callcenter
            LIMIT 1) ag ON true
      LEFT JOIN LATERAL (
           SELECT bool_or(ho.sequencial_pedido IS NOT NULL) AS com_pedido,
                  bool_or(pe.sequencial_pedido IS NOT NULL AND COALESCE(pe.situacao, 'A') <> 'C') AS vendeu
             FROM orvex_crm.historico_ocorrencia ho
             LEFT JOIN orvex_ven.pedido pe ON pe.sequencial_pedido = ho.sequencial_pedido
            WHERE ho.id_atendimento_callcenter = ac.id_atendimento_callcenter) o ON true
     WHERE ac.codigo_empresa = v_empresa
       AND ac.inicio_atendimento >= v_inicio AND ac.inicio_atendimento < v_fim
       AND (NOT v_meus OR ac.codigo_cliente IN (SELECT m.codigo_cliente FROM meus m))
     ORDER BY ac.codigo_cliente, COALESCE(o.com_pedido, false) DESC, ac.inicio_atendimento DESC
  ),
  vendas AS (  -- clients that bought this week, by any channel
    SELECT DISTINCT pe.codigo_cliente
      FROM orvex_ven.pedido pe
     WHERE pe.codigo_empresa = v_empresa AND COALESCE(pe.situacao, 'A') <> 'C'
       AND pe.data_criacao >= v_inicio AND pe.data_criacao < v_fim
  ),
  redes AS (  -- networks (head-office CNPJ) with a store that bought this week
    SELECT DISTINCT o.cgc_matriz
      FROM vendas v JOIN orvex_fin.cliente o ON o.codigo_cliente = v.codigo_cliente
     WHERE NULLIF(o.cgc_matriz, '') IS NOT NULL
  ),
  agenda AS (  -- the schedule that matters: an overdue one first, else the next of the week
    -- Open schedules only (ATENDIDA, kept by the call records, has a partial
    -- index); the call check stays as the rule itself.
    SELECT DISTINCT ON (a.codigo_cliente)
           a.codigo_cliente, a.id_agenda_callcenter, a.data_agenda, a.id_agente_vendas,
           a.nome_contato, a.telefone, (a.data_agenda < v_hoje) AS atrasada
      FROM orvex_crm.agenda_callcenter a
     WHERE a.codigo_empresa = v_empresa
       AND NOT a.atendida
       AND a.data_agenda < v_fim
       AND (NOT v_meus OR a.codigo_cliente IN (SELECT m.codigo_cliente FROM meus m))
       AND (a.data_agenda < v_hoje OR a.data_agenda >= GREATEST(v_inicio, v_hoje))
       AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter x
                        WHERE x.id_agenda_callcenter = a.id_agenda_callcenter)
     ORDER BY a.codigo_cliente, (a.data_agenda < v_hoje) DESC, a.data_agenda
  ),
  classificado AS MATERIALIZED (  -- computed once, read by every column below
    SELECT cli.*, ag.id_agenda_callcenter AS agenda_id, ag.data_agenda AS agenda_data,
           ag.id_agente_vendas AS agenda_agente, ag.nome_contato AS agenda_contato,
           ag.telefone AS agenda_telefone, at.inicio_atendimento,
           at.id_agenda_callcenter AS atendida_id, at.data_agenda AS atendida_data,
           at.agente_agenda AS atendida_agente,
           CASE
             WHEN at.vendeu THEN 'M'
             WHEN ag.codigo_cliente IS NOT NULL AND ag.data_agenda > at.inicio_atendimento
               THEN CASE WHEN ag.atrasada THEN 'B' ELSE 'A' END
             WHEN at.codigo_cliente IS NULL AND ve.codigo_cliente IS NOT NULL THEN 'X'
             WHEN at.codigo_cliente IS NULL AND rd.cgc_matriz IS NOT NULL THEN 'Z'
             WHEN at.codigo_cliente IS NOT NULL THEN 'L'
             WHEN ag.atrasada THEN 'B'
             WHEN ag.codigo_cliente IS NOT NULL THEN 'A'
             WHEN CASE extract(isodow FROM v_hoje)
                    WHEN 1 THEN cli.compra_seg WHEN 2 THEN cli.compra_ter WHEN 3 THEN cli.compra_qua
                    WHEN 4 THEN cli.compra_qui WHEN 5 THEN cli.compra_sex WHEN 6 THEN cli.compra_sab
                    ELSE 0 END = 1 THEN 'C'
             ELSE 'N'
           END AS tipo_fila
      FROM cli
      LEFT JOIN atend at ON at.codigo_cliente = cli.codigo_cliente
      LEFT JOIN agenda ag ON ag.codigo_cliente = cli.codigo_cliente
      LEFT JOIN vendas ve ON ve.codigo_cliente = cli.codigo_cliente
      LEFT JOIN redes rd ON rd.cgc_matriz = NULLIF(cli.cgc_matriz, '')
  ),
  fila AS (
    SELECT k.*,
           CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_data
                WHEN k.tipo_fila IN ('M', 'L') THEN k.atendida_data END AS f_data_agenda,
           CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_agente
                WHEN k.tipo_fila IN ('M', 'L') THEN k.atendida_agente END AS f_agente_agenda,
           CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_id
                WHEN k.tipo_fila IN ('M', 'L') THEN k.atendida_id END AS f_agenda_id
      FROM classificado k
     WHERE NOT v_ativos OR k.tipo_fila NOT IN ('N', 'C')
  )
  SELECT k.tipo_fila::varchar,
         k.f_data_agenda::timestamp(0),
         (CASE WHEN k.tipo_fila IN ('A', 'B') THEN k.agenda_data
               WHEN k.tipo_fila IN ('M', 'L') THEN k.inicio_atendimento
               ELSE v_fim END)::timestamp(0),
         to_char(k.f_data_agenda, 'HH24:MI')::varchar,
         k.inicio_atendimento::timestamp(0),
         k.f_agente_agenda::numeric,
         ra.nome_fantasia::varchar,
         k.f_agenda_id::numeric,
         k.codigo_cliente::numeric,
         k.nome_fantazia::varchar,
         k.razao_social::varchar,
         k.agente::numeric,
         COALESCE(CASE WHEN k.tipo_fila IN ('A', 'B') THEN NULLIF(k.agenda_contato, '') END, e.contato)::varchar,
         COALESCE(CASE WHEN k.tipo_fila IN ('A', 'B') THEN NULLIF(k.agenda_telefone, '') END, k.fone, e.fone)::varchar,
         k.cgc_matriz::varchar,
         k.cgc::varchar,
         k.id_entidade::numeric,
         k.sequencial_regiao_venda::numeric,
         tc.descricao::varchar,
         rv.descricao::varchar,
         COALESCE(ci.descricao, k.cidade)::varchar,
         k.limite_credito::numeric,
         u.data_criacao::timestamp(0),
         u.codigo_representante::numeric,
         ru.nome_fantasia::varchar,
         (v_hoje::date - date_trunc('day', u.data_criacao)::date)::numeric,
         (CASE WHEN COALESCE(sc.bloqueia_venda, 0) = 1 THEN 'Bloqueado' ELSE 'Liberado' END)::varchar,
         (CASE WHEN v_meu_agente IS NOT NULL AND k.agente = v_meu_agente THEN 1 ELSE 0 END)::numeric
    FROM fila k
    LEFT JOIN orvex_ven.entidade e ON e.id_entidade = k.id_entidade
    LEFT JOIN orvex_fin.representante ra ON ra.codigo_representante = k.f_agente_agenda
    LEFT JOIN orvex_fin.tipo_cliente tc ON tc.id_tipo_cliente = k.id_tipo_cliente
    LEFT JOIN orvex_ven.regiao_venda rv ON rv.sequencial_regiao_venda = k.sequencial_regiao_venda
    LEFT JOIN orvex_fin.cidade ci ON ci.id_cidade = k.codigo_cidade
    -- the last purchase, kept per client by the order table's trigger
    LEFT JOIN orvex_crm.cliente_ultima_compra u
           ON u.codigo_empresa = v_empresa AND u.codigo_cliente = k.codigo_cliente
    LEFT JOIN orvex_fin.representante ru ON ru.codigo_representante = u.codigo_representante
    LEFT JOIN orvex_fin.situacao_cliente sc ON sc.codigo_situacao = k.codigo_situacao;
END
$$;
