-- Package ORVEX_CRM.PKG_HISTORICO_OCORRENCIA (the outcome of a call and the
-- next call).
--   ORVEX_CRM.PKG_HISTORICO_OCORRENCIA.RETORNA_DATA_AGENDAMENTO    -> orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(tipo, cliente)
--   ORVEX_CRM.PKG_HISTORICO_OCORRENCIA.INCLUIR_HIST_OCORRENCIA_PED -> orvex_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(13 arguments)
-- Neither commits: the caller owns the transaction. The rules are described
-- in db/README.md, "Closing, distributing and cancelling orders".

-- RETORNA_DATA_AGENDAMENTO: the proposed date and time of the next call for an
-- occurrence type and a client, from the server clock (orvex.sysdate()).
-- The search starts DIAS_AGENDAMENTO days after today (1 when the type has
-- none, is 0 or does not exist), so the proposal is never today. From there,
-- the first of the next seven days that is one of the client's buying days
-- (COMPRA_SEG ... COMPRA_SAB = 1) is taken, at the time of day of that
-- buying day (COMPRA_xxx_HORARIO) or at 09:00 when it has none or has
-- midnight. A client without buying days (or unknown) gets the first working
-- day (Monday to Friday) from the start, at 09:00.
CREATE OR REPLACE FUNCTION orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(p_id_tipo_ocorrencia numeric,
                                                                                        p_codigo_cliente numeric)
RETURNS timestamp(0)
LANGUAGE sql STABLE AS $$
  WITH inicio AS (
    SELECT date_trunc('day', orvex.sysdate())::date
           + greatest(COALESCE((SELECT t.dias_agendamento FROM orvex_crm.tipo_ocorrencia t
                                 WHERE t.id_tipo_ocorrencia = p_id_tipo_ocorrencia), 1), 1)::integer AS dia
  ),
  dias_compra AS (       -- ISO day of the week (1 Monday ... 6 Saturday) and its time
    SELECT d.isodow, d.horario
      FROM orvex_fin.cliente c
     CROSS JOIN LATERAL (VALUES (1, c.compra_seg, c.compra_seg_horario),
                                (2, c.compra_ter, c.compra_ter_horario),
                                (3, c.compra_qua, c.compra_qua_horario),
                                (4, c.compra_qui, c.compra_qui_horario),
                                (5, c.compra_sex, c.compra_sex_horario),
                                (6, c.compra_sab, c.compra_sab_horario)) AS d(isodow, compra, horario)
     WHERE c.codigo_cliente = p_codigo_cliente
       AND d.compra = 1
  ),
  candidatos AS (
    SELECT i.dia + n AS dia
      FROM inicio i CROSS JOIN generate_series(0, 6) AS n
  )
  SELECT COALESCE(
           (SELECT (k.dia + COALESCE(NULLIF(dc.horario::time, time '00:00'), time '09:00'))::timestamp(0)
              FROM candidatos k
              JOIN dias_compra dc ON dc.isodow = extract(isodow FROM k.dia)
             ORDER BY k.dia
             LIMIT 1),
           (SELECT (k.dia + time '09:00')::timestamp(0)
              FROM candidatos k
             WHERE extract(isodow FROM k.dia) BETWEEN 1 AND 5
             ORDER BY k.dia
             LIMIT 1))
$$;

-- INCLUIR_HIST_OCORRENCIA_PED: records the outcome of a call (the arguments in
-- the order the finalize dialog passes them) in orvex_crm.historico_ocorrencia,
-- stamped with the server's time and the login:
--   call record, occurrence type, observation, company, client, schedule date,
--   contact, phone, order (null, 0 or less for none), agent,
--   FINALIZAR_VENDA_SEM_FECHAR_PED (1: the sale ended without closing the
--   order), CANCELAR_FECHAMENTO_PED (1: the order failed validation and the
--   agent accepted its cancellation), the cancellation occurrence type.
-- When the type asks for a schedule (EXIGE_AGENDAMENTO 1), a new schedule of
-- the client with the agent at the given date (at the date proposed by
-- RETORNA_DATA_AGENDAMENTO when none is given) is written into
-- orvex_crm.agenda_callcenter, with the type, contact, phone and
-- observation, and the history row points at it. With
-- CANCELAR_FECHAMENTO_PED 1 a second history row, of the cancellation type
-- (the argument, else the company's call-center parameter), records the
-- cancellation of the same order for the same call (no second row when
-- neither names a type: the first row still carries the flag).
-- Refused with 'ORVEX-20001: ...' when no occurrence type is given.
CREATE OR REPLACE FUNCTION orvex_crm.pkg_historico_ocorrencia__incluir_hist_ocorrencia_ped(
    p_id_atendimento_callcenter numeric, p_id_tipo_ocorrencia numeric, p_observacao varchar,
    p_codigo_empresa numeric, p_codigo_cliente numeric, p_data_agenda timestamp,
    p_nome_contato varchar, p_telefone varchar, p_sequencial_pedido numeric, p_id_agente_vendas numeric,
    p_finalizar_venda_sem_fechar_ped numeric, p_cancelar_fechamento_ped numeric,
    p_id_ocorrenciacancelamento numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_agora    timestamp(0) := orvex.sysdate();
  v_usuario  varchar := orvex.usuario();
  v_pedido   numeric := CASE WHEN p_sequencial_pedido > 0 THEN p_sequencial_pedido END;
  v_exige    numeric;
  v_data     timestamp(0);
  v_agenda   numeric;
  v_tipo_canc numeric;
BEGIN
  IF COALESCE(p_id_tipo_ocorrencia, 0) = 0 THEN
    RAISE EXCEPTION 'ORVEX-20001: É necessário informar a Ocorrência!';
  END IF;
  SELECT t.exige_agendamento INTO v_exige
    FROM orvex_crm.tipo_ocorrencia t WHERE t.id_tipo_ocorrencia = p_id_tipo_ocorrencia;

  IF v_exige = 1 THEN
    v_data := COALESCE(p_data_agenda,
                       orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(p_id_tipo_ocorrencia, p_codigo_cliente));
    v_agenda := nextval('orvex_crm.sq_agenda_callcenter');
    INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
                                             id_tipo_ocorrencia, data_agenda, data_criacao, usuario_criacao,
                                             nome_contato, telefone, observacao)
    VALUES (v_agenda, p_codigo_empresa, p_codigo_cliente, p_id_agente_vendas,
            p_id_tipo_ocorrencia, v_data, v_agora, v_usuario,
            NULLIF(p_nome_contato, ''), NULLIF(p_telefone, ''), left(NULLIF(p_observacao, ''), 500));
  END IF;

  INSERT INTO orvex_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia,
                                              codigo_empresa, codigo_cliente, id_agente_vendas, sequencial_pedido,
                                              data, observacao, nome_contato, telefone, data_agenda,
                                              id_agenda_callcenter, finalizar_venda_sem_fechar_ped,
                                              cancelar_fechamento_ped, id_ocorrenciacancelamento, usuario)
  VALUES (nextval('orvex_crm.sq_historico_ocorrencia'), p_id_atendimento_callcenter, p_id_tipo_ocorrencia,
          p_codigo_empresa, p_codigo_cliente, p_id_agente_vendas, v_pedido,
          v_agora, left(NULLIF(p_observacao, ''), 2000), NULLIF(p_nome_contato, ''), NULLIF(p_telefone, ''), v_data,
          v_agenda, COALESCE(p_finalizar_venda_sem_fechar_ped, 0),
          COALESCE(p_cancelar_fechamento_ped, 0), NULLIF(p_id_ocorrenciacancelamento, 0), v_usuario);

  IF p_cancelar_fechamento_ped = 1 THEN
    v_tipo_canc := COALESCE(NULLIF(p_id_ocorrenciacancelamento, 0),
                            (SELECT pc.id_tipo_ocorrenciacancelamento FROM orvex_crm.parametro_callcenter pc
                              WHERE pc.codigo_empresa = p_codigo_empresa));
    IF v_tipo_canc IS NOT NULL THEN
      INSERT INTO orvex_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter, id_tipo_ocorrencia,
                                                  codigo_empresa, codigo_cliente, id_agente_vendas, sequencial_pedido,
                                                  data, observacao, nome_contato, telefone,
                                                  finalizar_venda_sem_fechar_ped, cancelar_fechamento_ped,
                                                  id_ocorrenciacancelamento, usuario)
      VALUES (nextval('orvex_crm.sq_historico_ocorrencia'), p_id_atendimento_callcenter, v_tipo_canc,
              p_codigo_empresa, p_codigo_cliente, p_id_agente_vendas, v_pedido,
              v_agora, left(NULLIF(p_observacao, ''), 2000), NULLIF(p_nome_contato, ''), NULLIF(p_telefone, ''),
              COALESCE(p_finalizar_venda_sem_fechar_ped, 0), 1, v_tipo_canc, v_usuario);
    END IF;
  END IF;
END
$$;
