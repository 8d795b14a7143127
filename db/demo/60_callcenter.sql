-- The call center: schedules, calls and their occurrences of the last six
-- months and of this week. Each call of a buying cycle was scheduled by the
-- call before it; this week's schedules fall on the days of the desk's week
-- (today's, later days', overdue ones), this week's calls end with or
-- without a sale and schedule the next call.

-- Outcome of every call: a sale, or a reason for not buying.
CREATE TABLE orvex_demo.contato AS
SELECT ci.codigo, ci.empresa, ci.agente, 'C' AS fonte, ci.ciclo,
       ci.dia + ci.hora AS inicio, true AS agendado,
       CASE WHEN ci.tipo = 'V' THEN 1 ELSE (ARRAY[2, 2, 3, 4, 5, 7])[1 + orvex_demo.rnd('oc', ci.codigo * 100 + ci.ciclo, 6)] END AS ocorrencia,
       (SELECT p.seq FROM orvex_demo.pedido_demo p
         WHERE p.codigo = ci.codigo AND p.tipo = 'H' AND p.ciclo = ci.ciclo) AS pedido
  FROM orvex_demo.ciclo ci
 WHERE ci.agente IN (1, 2, 3)
UNION ALL
SELECT s.codigo, s.empresa, s.agente, 'W', 0, s.dia + s.hora_contato, s.estado <> 'P',
       CASE WHEN s.estado IN ('M', 'P') THEN 1
            WHEN cl.bloqueado THEN 6
            ELSE (ARRAY[2, 2, 3, 4, 5, 7])[1 + orvex_demo.rnd('ocw', s.codigo, 6)] END,
       (SELECT p.seq FROM orvex_demo.pedido_demo p WHERE p.codigo = s.codigo AND p.tipo = 'W')
  FROM orvex_demo.semana s JOIN orvex_demo.cliente_demo cl ON cl.codigo = s.codigo
 WHERE s.estado IN ('L', 'M', 'P');

-- Schedules: one per call of a cycle, this week's, and the next call
-- scheduled by this week's calls.
CREATE TABLE orvex_demo.agenda_plano AS
WITH a AS (
  SELECT ci.codigo, ci.empresa, ci.agente, 'C' AS fonte, ci.ciclo, date_trunc('hour', ci.dia + ci.hora) AS data_agenda
    FROM orvex_demo.ciclo ci WHERE ci.agente IN (1, 2, 3)
  UNION ALL
  SELECT s.codigo, s.empresa, s.agente, 'W', 0,
         CASE WHEN s.estado IN ('L', 'M') THEN date_trunc('hour', s.dia + s.hora_contato) ELSE s.dia + s.hora_agenda END
    FROM orvex_demo.semana s WHERE s.estado IN ('F', 'H', 'B', 'L', 'M')
  UNION ALL
  SELECT c.codigo, c.empresa, c.agente, 'N', -1,
         date_trunc('day', c.inicio) + make_interval(days => t.dias_agendamento::int
             + CASE WHEN extract(dow FROM date_trunc('day', c.inicio) + make_interval(days => t.dias_agendamento::int)) = 0 THEN 1 ELSE 0 END)
           + s.hora_agenda
    FROM orvex_demo.contato c
    JOIN orvex_crm.tipo_ocorrencia t ON t.id_tipo_ocorrencia = c.ocorrencia AND t.exige_agendamento = 1
    JOIN orvex_demo.semana s ON s.codigo = c.codigo
   WHERE c.fonte = 'W'
)
SELECT a.*, row_number() OVER (ORDER BY a.data_agenda, a.codigo, a.fonte) AS id
  FROM a;
CREATE UNIQUE INDEX ON orvex_demo.agenda_plano (codigo, fonte, ciclo);

-- Who calls and what he knows of the client.
CREATE TABLE orvex_demo.contato_cliente AS
SELECT c.codigo, split_part(e.contato, ' (', 1) AS nome, e.fone
  FROM orvex_demo.cliente_demo c JOIN orvex_ven.entidade e ON e.id_entidade = c.entidade;
ALTER TABLE orvex_demo.contato_cliente ADD PRIMARY KEY (codigo);

CREATE TABLE orvex_demo.contato_id AS
SELECT c.*, row_number() OVER (ORDER BY c.inicio, c.codigo) AS id,
       make_interval(mins => 4 + orvex_demo.rnd('dur', c.codigo * 100 + c.ciclo, 18), secs => orvex_demo.rnd('durs', c.codigo * 100 + c.ciclo, 60)) AS duracao,
       -- the schedule this call fulfils, and the one it leaves for the next call
       (SELECT a.id FROM orvex_demo.agenda_plano a WHERE a.codigo = c.codigo AND a.fonte = c.fonte AND a.ciclo = c.ciclo AND c.agendado) AS agenda,
       CASE WHEN c.fonte = 'W' THEN (SELECT a.id FROM orvex_demo.agenda_plano a WHERE a.codigo = c.codigo AND a.fonte = 'N')
            WHEN c.ciclo > 1 THEN (SELECT a.id FROM orvex_demo.agenda_plano a WHERE a.codigo = c.codigo AND a.fonte = 'C' AND a.ciclo = c.ciclo - 1)
            ELSE (SELECT a.id FROM orvex_demo.agenda_plano a WHERE a.codigo = c.codigo AND a.fonte = 'W') END AS proxima
  FROM orvex_demo.contato c;

INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas, id_tipo_ocorrencia,
                                         data_agenda, data_criacao, usuario_criacao, nome_contato, telefone, observacao)
SELECT a.id, a.empresa, a.codigo, a.agente, COALESCE(prev.ocorrencia, 9), a.data_agenda,
       COALESCE(prev.inicio + prev.duracao, a.data_agenda - interval '7 days'),
       CASE a.agente WHEN 1 THEN 'ANA' WHEN 2 THEN 'BRUNO' ELSE 'CARLA' END,
       cc.nome, cc.fone,
       CASE orvex_demo.rnd('oba', a.id, 10) WHEN 0 THEN 'Oferecer os itens da promoção da semana'
                                            WHEN 1 THEN 'Cliente pediu retorno para fechar o pedido'
                                            WHEN 2 THEN 'Verificar interesse nos produtos da campanha FIFO' END
  FROM orvex_demo.agenda_plano a
  JOIN orvex_demo.contato_cliente cc ON cc.codigo = a.codigo
  LEFT JOIN orvex_demo.contato_id prev ON prev.proxima = a.id
 ORDER BY a.id;

INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter, codigo_cliente,
                                              id_agente_vendas, inicio_atendimento, final_atendimento, tipo_atendimento,
                                              nome_contato, telefone, usuario)
SELECT c.id, c.empresa, c.agenda, c.codigo, c.agente, c.inicio, c.inicio + c.duracao,
       CASE WHEN c.agendado THEN 'A' ELSE 'P' END, cc.nome, cc.fone,
       CASE c.agente WHEN 1 THEN 'ANA' WHEN 2 THEN 'BRUNO' ELSE 'CARLA' END
  FROM orvex_demo.contato_id c JOIN orvex_demo.contato_cliente cc ON cc.codigo = c.codigo
 ORDER BY c.id;

INSERT INTO orvex_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia, codigo_empresa,
                                            codigo_cliente, id_agente_vendas, sequencial_pedido, data, observacao, nome_contato,
                                            telefone, data_agenda, id_agenda_callcenter, finalizar_venda_sem_fechar_ped,
                                            cancelar_fechamento_ped, id_ocorrenciacancelamento, usuario)
SELECT c.id, c.id, c.ocorrencia, c.empresa, c.codigo, c.agente, c.pedido, c.inicio + c.duracao,
       CASE c.ocorrencia
         WHEN 1 THEN (ARRAY['Pedido fechado com o comprador.','Cliente aproveitou a promoção da semana.',
                            'Repôs os itens de maior giro.','Pedido conforme lista enviada pelo cliente.'])[1 + orvex_demo.rnd('ob1', c.id, 4)]
         WHEN 2 THEN 'Cliente ainda com mercadoria da última compra.'
         WHEN 3 THEN 'Estoque alto, pediu para ligar daqui a duas semanas.'
         WHEN 4 THEN 'Comprador em reunião, retornar amanhã.'
         WHEN 5 THEN 'Concorrente ofereceu preço menor no arroz e no óleo.'
         WHEN 6 THEN 'Cliente bloqueado, orientado a procurar o financeiro.'
         WHEN 7 THEN 'Telefone chamou até cair.'
       END,
       cc.nome, cc.fone, a.data_agenda, c.proxima,
       CASE WHEN p.cod = 'I' THEN 1 ELSE 0 END, 0, NULL,
       CASE c.agente WHEN 1 THEN 'ANA' WHEN 2 THEN 'BRUNO' ELSE 'CARLA' END
  FROM orvex_demo.contato_id c
  JOIN orvex_demo.contato_cliente cc ON cc.codigo = c.codigo
  LEFT JOIN orvex_demo.agenda_plano a ON a.id = c.proxima
  LEFT JOIN orvex_demo.pedido_demo p ON p.seq = c.pedido
 ORDER BY c.id;
