-- Package ORVEX_VEN.PKG_PEDIDO, the routines that close, distribute and cancel
-- orders.
--   ORVEX_VEN.PKG_PEDIDO.VALIDAR_PEDIDO               -> orvex_ven.pkg_pedido__validar_pedido(pedido [, setar_incompleto])
--   ORVEX_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE -> orvex_ven.pkg_pedido__gera_pedido_distribuicao_rede(pedido)
--   ORVEX_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE    -> orvex_ven.pkg_pedido__desfaz_pedido_distrib_rede(pedido)
--   ORVEX_VEN.PKG_PEDIDO.CANCELAR                      -> orvex_ven.pkg_pedido__cancelar(pedido, data, motivo)
-- None of them commits: the caller owns the transaction. Refusals meant for
-- the user are raised as 'ORVEX-20001: <text>' (SQLSTATE P0001). The rules
-- are described in db/README.md, "Closing, distributing and cancelling orders".

-- The stores of a network order and what each item sends to each: one row
-- per item and occupied store column (store set), with the column number and
-- the quantity (0 when none was typed).
CREATE OR REPLACE FUNCTION orvex_ven.lojas_distribuicao_rede(p_sequencial_pedido numeric)
RETURNS TABLE (sequencial_item_pedido numeric, coluna integer, codigo_cliente numeric, quantidade numeric)
LANGUAGE sql STABLE AS $$
  SELECT d.sequencial_item_pedido, k.n,
         (j.d ->> ('codigo_cliente_' || k.n))::numeric,
         COALESCE((j.d ->> ('quantidade_' || k.n))::numeric, 0)
    FROM orvex_ven.item_pedido i
    JOIN orvex_ven.pedido_distribuicao_rede d ON d.sequencial_item_pedido = i.sequencial_item_pedido
   CROSS JOIN LATERAL (SELECT to_jsonb(d) AS d) j
   CROSS JOIN generate_series(1, 50) AS k(n)
   WHERE i.sequencial_pedido = p_sequencial_pedido
     AND j.d ->> ('codigo_cliente_' || k.n) IS NOT NULL
$$;

-- The lock of one order: its item writes (the call's item routine) and its
-- closing (the validation, which the closing block runs first in its
-- transaction) take it before they read the order, so they run one after
-- the other and each sees what the previous one committed. Transaction-scoped.
CREATE OR REPLACE FUNCTION orvex_ven.trava_pedido(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql AS $$
  SELECT pg_advisory_xact_lock(hashtext('orvex_ven.pedido'), hashtext(trunc(p_sequencial_pedido)::text))
$$;
GRANT EXECUTE ON FUNCTION orvex_ven.trava_pedido(numeric) TO orvex_user;

-- Money as the user reads it: "1.234,56".
CREATE OR REPLACE FUNCTION orvex_ven.texto_valor(p_valor numeric)
RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT translate(to_char(round(COALESCE(p_valor, 0), 2), 'FM999,999,999,990.00'), ',.', '.,')::varchar
$$;

-- VALIDAR_PEDIDO: null when the order may be closed, else the reason as one
-- text for the user (at most 250 characters). Reads only. A key that is null,
-- 0 or negative names no order and is answered with null.
--
-- p_setar_incompleto = 0 (the finalize dialog): an order below the agent's
-- minimum value for its charge kind answers 'SETAR_INCOMPLETO' (it stays
-- open, no error); with 1 (the default) the same rule answers with a text.
--
-- Checks, in this order, the first that fails giving the answer:
--  1. the order exists, and is neither cancelled ('C') nor invoiced ('F');
--  2. it has an item with a quantity above 0, and every item with a quantity
--     above 0 has a unit price above 0 (items cut to 0 are left alone);
--  3. it has a charge kind, permitted for its payment condition
--     (orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida);
--  4. its payment condition, when not 0, has instalments;
--  5. the client is not blocked (latest block history entry of type 'B'),
--     unless the order's own charge kind is a card ('CT');
--  6. credit, only when the category blocks on credit (BLOQUEIO_POR_LIMITE 1),
--     the client is subject to it (BLOQUEIO_LIMITE 1) and the charge kind is
--     not 'CT': the order's value (its items by orvex_ven.valor_total_item)
--     must not exceed the available credit = the client's credit limit
--     (orvex_fin.pkg_cliente__limite_credito) raised by the category's
--     TOLERANCIA percent (null = 0), less its debt
--     (orvex_fin.pkg_cliente__valor_debito), less the value of the other
--     approved ('A') and closed (FECHADO 1) orders of the client, or, for a
--     client of a network, of every client of the network: a branch's
--     network is its CGC_MATRIZ, a head office's (no CGC_MATRIZ of its own)
--     its own CNPJ, and the network holds the head office and every client
--     whose CGC_MATRIZ is that CNPJ; then it must not exceed the per-order limit, the
--     client's LIMITE_PEDIDO or, when that is 0, its head office's (0 = none);
--  7. a network order (DISTRIBUICAO_REDE 1): no item sends more to the stores
--     than its quantity, and no store that receives something is blocked;
--  8. a category that issues a remittance note (GERAR_NOTA_REMESSA 1) needs
--     the remittance client (CODIGO_CLIENTE_REMESSA above 0);
--  9. the order's value reaches the minimum order of its agent for its charge
--     kind (orvex_fin.especie_cobranca_repres.pedido_minimo, 0 when none).
-- Price floors are not checked again: an agent with the release right may
-- have sold below them.
--
-- Orders of one client (of one network) are judged one after the other: the
-- routine takes a transaction-scoped advisory lock on the client's credit
-- before it reads the order, so a second agent closing an order of the same
-- client waits until the first agent's transaction ends and then counts the
-- order that transaction closed. Before that it takes the order's own lock
-- (orvex_ven.trava_pedido, the one the item routine takes), so an item write
-- into the order waits for the closing transaction, and the closing for the
-- item write.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__validar_pedido(p_sequencial_pedido numeric,
                                                                p_setar_incompleto numeric DEFAULT 1)
RETURNS varchar
LANGUAGE plpgsql AS $$
DECLARE
  v_chave       text;
  o             orvex_ven.pedido%ROWTYPE;
  c             orvex_fin.cliente%ROWTYPE;
  v_matriz      varchar;
  v_tipo_cob    varchar;
  v_desc_cob    varchar;
  v_bloq_cat    numeric;
  v_tolerancia  numeric;
  v_remessa     numeric;
  v_valor       numeric;
  v_outros      numeric;
  v_disponivel  numeric;
  v_limite      numeric;
  v_minimo      numeric;
  r             record;
BEGIN
  IF p_sequencial_pedido IS NULL OR p_sequencial_pedido <= 0 THEN
    RETURN NULL;
  END IF;
  PERFORM orvex_ven.trava_pedido(p_sequencial_pedido);

  SELECT COALESCE(NULLIF(cl.cgc_matriz, ''), NULLIF(cl.cgc, ''), pd.codigo_cliente::text) INTO v_chave
    FROM orvex_ven.pedido pd
    LEFT JOIN orvex_fin.cliente cl ON cl.codigo_cliente = pd.codigo_cliente
   WHERE pd.sequencial_pedido = p_sequencial_pedido;
  IF NOT FOUND THEN
    RETURN left(format('Pedido [ %s ] não encontrado!', p_sequencial_pedido), 250);
  END IF;
  PERFORM pg_advisory_xact_lock(hashtext('orvex_ven.pedido.credito'), hashtext(v_chave));

  -- Read again: another agent's closing may have committed while we waited.
  SELECT * INTO o FROM orvex_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido;
  IF NOT FOUND THEN
    RETURN left(format('Pedido [ %s ] não encontrado!', p_sequencial_pedido), 250);
  END IF;
  IF o.situacao = 'C' THEN
    RETURN left(format('O pedido [ %s ] está cancelado!', o.sequencial_pedido), 250);
  END IF;
  IF o.situacao = 'F' THEN
    RETURN left(format('O pedido [ %s ] já foi faturado!', o.sequencial_pedido), 250);
  END IF;

  -- 2. items
  IF NOT EXISTS (SELECT 1 FROM orvex_ven.item_pedido i
                  WHERE i.sequencial_pedido = o.sequencial_pedido AND i.quantidade > 0) THEN
    RETURN 'O pedido não possui itens com quantidade informada!';
  END IF;
  SELECT pr.codigo_produto, pr.descricao INTO r
    FROM orvex_ven.item_pedido i
    JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_pedido = o.sequencial_pedido
     AND i.quantidade > 0
     AND COALESCE(i.valor_unitario, 0) <= 0
   ORDER BY i.sequencial_item_pedido
   LIMIT 1;
  IF FOUND THEN
    RETURN left('O item está com o valor unitário zerado. Verifique! Produto: '
                || r.codigo_produto || ' - ' || r.descricao, 250);
  END IF;

  -- 3. charge kind
  SELECT e.tipo, e.descricao INTO v_tipo_cob, v_desc_cob
    FROM orvex_fin.especie_cobranca e
   WHERE e.id_especie_cobranca = o.id_especie_cobranca;
  IF NOT FOUND OR COALESCE(o.id_especie_cobranca, 0) = 0 THEN
    RETURN 'É necessário informar a Espécie de Cobrança do pedido!';
  END IF;
  IF orvex_fin.pkg_especie_cobranca__especie_cobranca_permitida(o.id_especie_cobranca,
                                                                o.sequencial_condicao_pagamento) <> 1 THEN
    RETURN left(format('A Espécie de Cobrança (%s) não é permitida para a Condição de Pagamento do pedido!',
                       v_desc_cob), 250);
  END IF;

  -- 4. payment condition
  IF COALESCE(o.sequencial_condicao_pagamento, 0) <> 0
     AND NOT EXISTS (SELECT 1 FROM orvex_ven.parcela_condicao pc
                      WHERE pc.sequencial_condicao_pagamento = o.sequencial_condicao_pagamento) THEN
    RETURN left(format('A Condição de Pagamento (%s) não possui parcelas cadastradas!',
                       (SELECT cp.descricao FROM orvex_ven.condicao_pagamento cp
                         WHERE cp.sequencial_condicao_pagamento = o.sequencial_condicao_pagamento)), 250);
  END IF;

  -- 5. blocked client
  SELECT * INTO c FROM orvex_fin.cliente WHERE codigo_cliente = o.codigo_cliente;
  -- The client's network: its head office's CNPJ, or its own when it is
  -- a head office with branches.
  v_matriz := COALESCE(NULLIF(c.cgc_matriz, ''),
                       (SELECT c.cgc WHERE NULLIF(c.cgc, '') IS NOT NULL
                          AND EXISTS (SELECT 1 FROM orvex_fin.cliente f WHERE f.cgc_matriz = c.cgc)));
  IF v_tipo_cob IS DISTINCT FROM 'CT'
     AND (SELECT h.tipo FROM orvex_fin.historico_bloqueio_cliente h
           WHERE h.codigo_cliente = o.codigo_cliente
           ORDER BY h.data DESC, h.id_historico_bloqueio DESC LIMIT 1) = 'B' THEN
    RETURN 'Não é possível realizar esta operação com um Cliente Bloqueado!';
  END IF;

  -- the order's value
  SELECT COALESCE(sum(orvex_ven.valor_total_item(i.quantidade, i.valor_unitario, i.tipo_unidade_medida,
                                                  pr.codigo_unidade_medida, pr.peso_liquido)), 0)
    INTO v_valor
    FROM orvex_ven.item_pedido i
    JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_pedido = o.sequencial_pedido;

  -- 6. credit
  SELECT cp.bloqueio_por_limite, COALESCE(cp.tolerancia, 0), cp.gerar_nota_remessa
    INTO v_bloq_cat, v_tolerancia, v_remessa
    FROM orvex_ven.categoria_pedido cp
   WHERE cp.sequencial_categoria_pedido = o.sequencial_categoria_pedido;
  IF v_tipo_cob IS DISTINCT FROM 'CT' AND v_bloq_cat = 1 AND c.bloqueio_limite = 1 THEN
    SELECT COALESCE(sum(orvex_ven.valor_total_item(i.quantidade, i.valor_unitario, i.tipo_unidade_medida,
                                                    pr.codigo_unidade_medida, pr.peso_liquido)), 0)
      INTO v_outros
      FROM orvex_ven.pedido op
      JOIN orvex_fin.cliente oc ON oc.codigo_cliente = op.codigo_cliente
      JOIN orvex_ven.item_pedido i ON i.sequencial_pedido = op.sequencial_pedido
      JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
     WHERE op.situacao = 'A'
       AND op.fechado = 1
       AND op.sequencial_pedido <> o.sequencial_pedido
       AND (op.codigo_cliente = o.codigo_cliente
            OR (v_matriz IS NOT NULL AND (oc.cgc_matriz = v_matriz OR oc.cgc = v_matriz)));
    v_disponivel := orvex_fin.pkg_cliente__limite_credito(o.codigo_cliente) * (1 + v_tolerancia / 100)
                    - orvex_fin.pkg_cliente__valor_debito(o.codigo_cliente)
                    - v_outros;
    IF v_valor > v_disponivel THEN
      RETURN 'Pedido Ultrapassou o limite de Crédito do Cliente !';
    END IF;
    v_limite := COALESCE(NULLIF(c.limite_pedido, 0),
                         (SELECT m.limite_pedido FROM orvex_fin.cliente m
                           WHERE v_matriz IS NOT NULL AND m.cgc = v_matriz
                           ORDER BY m.codigo_cliente LIMIT 1),
                         0);
    IF v_limite > 0 AND v_valor > v_limite THEN
      RETURN 'Valor do Pedido Ultrapassou o limite por Pedido do Cliente !';
    END IF;
  END IF;

  -- 7. network distribution
  IF o.distribuicao_rede = 1 THEN
    SELECT pr.codigo_produto, pr.descricao INTO r
      FROM orvex_ven.item_pedido i
      JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
      JOIN orvex_ven.pedido_distribuicao_rede d ON d.sequencial_item_pedido = i.sequencial_item_pedido
     CROSS JOIN LATERAL (SELECT to_jsonb(d) AS d) j
     WHERE i.sequencial_pedido = o.sequencial_pedido
       AND (SELECT COALESCE(sum((j.d ->> ('quantidade_' || k))::numeric), 0)
              FROM generate_series(1, 50) k) > COALESCE(i.quantidade, 0)
     ORDER BY i.sequencial_item_pedido
     LIMIT 1;
    IF FOUND THEN
      RETURN left('Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade do pedido. '
                  || 'Por favor verifique. Produto: ' || r.codigo_produto || ' - ' || r.descricao, 250);
    END IF;
    SELECT l.codigo_cliente, cl.razao_social INTO r
      FROM (SELECT DISTINCT x.codigo_cliente
              FROM orvex_ven.lojas_distribuicao_rede(o.sequencial_pedido) x
             WHERE x.quantidade > 0) l
      JOIN orvex_fin.cliente cl ON cl.codigo_cliente = l.codigo_cliente
     WHERE (SELECT h.tipo FROM orvex_fin.historico_bloqueio_cliente h
             WHERE h.codigo_cliente = l.codigo_cliente
             ORDER BY h.data DESC, h.id_historico_bloqueio DESC LIMIT 1) = 'B'
     ORDER BY l.codigo_cliente
     LIMIT 1;
    IF FOUND THEN
      RETURN left('ATENÇÃO! O Cliente está Bloqueado. Por favor verifique. Loja: '
                  || r.codigo_cliente || ' - ' || r.razao_social, 250);
    END IF;
  END IF;

  -- 8. remittance client
  IF v_remessa = 1 AND COALESCE(o.codigo_cliente_remessa, 0) <= 0 THEN
    RETURN 'Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.';
  END IF;

  -- 9. the agent's minimum order
  v_minimo := COALESCE((SELECT ecr.pedido_minimo FROM orvex_fin.especie_cobranca_repres ecr
                         WHERE ecr.codigo_representante = o.codigo_representante
                           AND ecr.id_especie_cobranca = o.id_especie_cobranca), 0);
  IF v_valor < v_minimo THEN
    IF p_setar_incompleto = 0 THEN
      RETURN 'SETAR_INCOMPLETO';
    END IF;
    RETURN left(format('Valor do Pedido (R$ %s) abaixo do Pedido Mínimo (R$ %s) do Agente para a Espécie de Cobrança %s!',
                       orvex_ven.texto_valor(v_valor), orvex_ven.texto_valor(v_minimo), v_desc_cob), 250);
  END IF;

  RETURN NULL;
END
$$;

-- GERA_PEDIDO_DISTRIBUICAO_REDE: turns a network order into one order per
-- store. Nothing happens unless the order exists, is neither cancelled nor
-- invoiced, has DISTRIBUICAO_REDE 1, has no store order yet, and some item
-- sends a quantity above 0 to some store. Then each such store gets a copy of
-- the header (client = the store, SEQUENCIAL_PEDIDO_ORIGEM = the order, no
-- distribution, no delivery place of the origin's client, no card link, no
-- reserved invoice number) with a copy of each item that sends it something,
-- with the store's quantity (no cuts, nothing shipped); stores in the order
-- of their columns, items in the order of their keys. The origin is then
-- cancelled (SITUACAO 'C', DATA_CANCELAMENTO now, motive untouched), the
-- state the reopening of "Minhas Vendas" expects. Idempotent: a second run
-- finds the origin cancelled and its store orders present and does nothing.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__gera_pedido_distribuicao_rede(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  o       orvex_ven.pedido%ROWTYPE;
  v_loja  record;
  v_novo  numeric;
  v_agora timestamp(0) := orvex.sysdate();
BEGIN
  SELECT * INTO o FROM orvex_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido FOR UPDATE;
  IF NOT FOUND OR o.distribuicao_rede IS DISTINCT FROM 1 OR o.situacao IN ('C', 'F')
     OR EXISTS (SELECT 1 FROM orvex_ven.pedido d WHERE d.sequencial_pedido_origem = o.sequencial_pedido)
     OR NOT EXISTS (SELECT 1 FROM orvex_ven.lojas_distribuicao_rede(o.sequencial_pedido) l WHERE l.quantidade > 0) THEN
    RETURN;
  END IF;

  FOR v_loja IN
    SELECT l.codigo_cliente, min(l.coluna) AS coluna
      FROM orvex_ven.lojas_distribuicao_rede(o.sequencial_pedido) l
     WHERE l.quantidade > 0
     GROUP BY l.codigo_cliente
     ORDER BY min(l.coluna)
  LOOP
    v_novo := nextval('orvex_ven.sq_pedido');
    -- (f(x)).* would call f once per column: read the record through FROM.
    INSERT INTO orvex_ven.pedido
    SELECT n.*
      FROM jsonb_populate_record(o, jsonb_build_object(
              'sequencial_pedido', v_novo,
              'numero_pedido', v_novo,
              'codigo_cliente', v_loja.codigo_cliente,
              'sequencial_pedido_origem', o.sequencial_pedido,
              'distribuicao_rede', 0,
              'sequencial_local_entrega', NULL,
              'data_criacao', v_agora,
              'usuario_criacao', orvex.usuario(),
              'data_alteracao', NULL,
              'usuario_alteracao', NULL,
              'data_cancelamento', NULL,
              'sequencial_motivo_cancelamento', NULL,
              'numero_nf_reservada', NULL,
              'serie_nf_reservada', NULL,
              'cartao_situacao', NULL,
              'id_link', NULL,
              'url_link', NULL,
              'order_number_link', NULL)) n;

    INSERT INTO orvex_ven.item_pedido
    SELECT n.*
      FROM (SELECT i, l.quantidade
              FROM orvex_ven.item_pedido i
              JOIN orvex_ven.lojas_distribuicao_rede(o.sequencial_pedido) l
                ON l.sequencial_item_pedido = i.sequencial_item_pedido
             WHERE l.codigo_cliente = v_loja.codigo_cliente
               AND l.quantidade > 0
             ORDER BY i.sequencial_item_pedido
            OFFSET 0) s
     CROSS JOIN LATERAL jsonb_populate_record(s.i, jsonb_build_object(
              'sequencial_item_pedido', nextval('orvex_ven.sq_item_pedido'),
              'sequencial_pedido', v_novo,
              'quantidade', s.quantidade,
              'expedido', 0,
              'quantidade_expedido', NULL,
              'quantidade_peso', NULL,
              'peso_medio_estoque', NULL,
              'quantidade_corte', NULL,
              'data_corte', NULL,
              'usuario_corte', NULL,
              'justificativa_corte', NULL,
              'quantidade_resgatada', NULL,
              'data_descarte', NULL,
              'usuario_descarte', NULL)) n;

    UPDATE orvex_ven.pedido d
       SET quantidade_itens = (SELECT count(*) FROM orvex_ven.item_pedido i WHERE i.sequencial_pedido = v_novo)
     WHERE d.sequencial_pedido = v_novo
       AND d.quantidade_itens IS NOT NULL;
  END LOOP;

  UPDATE orvex_ven.pedido
     SET situacao = 'C', data_cancelamento = v_agora
   WHERE sequencial_pedido = o.sequencial_pedido;
END
$$;

-- DESFAZ_PEDIDO_DISTRIB_REDE: removes the store orders generated from the
-- order (items, their lots and distribution rows with them). Refused, and
-- nothing removed, when one of them is invoiced ('F') or in expedition (the
-- order or one of its items marked shipped, or an item with a shipped
-- quantity or weight). The origin itself is not touched.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__desfaz_pedido_distrib_rede(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  r record;
BEGIN
  PERFORM 1 FROM orvex_ven.pedido d WHERE d.sequencial_pedido_origem = p_sequencial_pedido FOR UPDATE;

  SELECT d.sequencial_pedido, d.codigo_cliente, d.situacao INTO r
    FROM orvex_ven.pedido d
   WHERE d.sequencial_pedido_origem = p_sequencial_pedido
     AND (d.situacao = 'F'
          OR d.expedido = 1
          OR EXISTS (SELECT 1 FROM orvex_ven.item_pedido i
                      WHERE i.sequencial_pedido = d.sequencial_pedido
                        AND (i.expedido = 1 OR COALESCE(i.quantidade_expedido, 0) <> 0
                             OR COALESCE(i.quantidade_peso, 0) <> 0)))
   ORDER BY d.situacao = 'F' DESC, d.sequencial_pedido
   LIMIT 1;
  IF FOUND THEN
    RAISE EXCEPTION 'ORVEX-20001: Não é possível desfazer a Distribuição Rede do pedido [ % ]: o pedido [ % ] da loja % %. Por favor verifique.',
      p_sequencial_pedido, r.sequencial_pedido, r.codigo_cliente,
      CASE WHEN r.situacao = 'F' THEN 'já foi faturado' ELSE 'está em expedição' END;
  END IF;

  DELETE FROM orvex_ven.item_pedido i
   USING orvex_ven.pedido d
   WHERE i.sequencial_pedido = d.sequencial_pedido
     AND d.sequencial_pedido_origem = p_sequencial_pedido;
  DELETE FROM orvex_ven.pedido d
   WHERE d.sequencial_pedido_origem = p_sequencial_pedido;
END
$$;

-- CANCELAR: cancels the order: SITUACAO 'C', DATA_CANCELAMENTO = p_data (now
-- when null), SEQUENCIAL_MOTIVO_CANCELAMENTO = p_motivo, after undoing its
-- network distribution (DESFAZ_PEDIDO_DISTRIB_REDE, whose refusal stands).
-- An invoiced order is refused; an order that does not exist is refused. An
-- order already cancelled is left as it is, unless it is a distributed origin
-- (cancelled by the distribution and still with store orders): cancelling it
-- undoes the distribution and records the date and motive given.
CREATE OR REPLACE FUNCTION orvex_ven.pkg_pedido__cancelar(p_sequencial_pedido numeric, p_data timestamp,
                                                          p_motivo numeric)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  o orvex_ven.pedido%ROWTYPE;
BEGIN
  SELECT * INTO o FROM orvex_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido FOR UPDATE;
  IF NOT FOUND THEN
    RAISE EXCEPTION 'ORVEX-20001: Pedido [ % ] não encontrado!', p_sequencial_pedido;
  END IF;
  IF o.situacao = 'F' THEN
    RAISE EXCEPTION 'ORVEX-20001: Não é permitido cancelar o pedido [ % ]: o pedido já foi faturado!', p_sequencial_pedido;
  END IF;
  IF o.situacao = 'C'
     AND NOT EXISTS (SELECT 1 FROM orvex_ven.pedido d WHERE d.sequencial_pedido_origem = o.sequencial_pedido) THEN
    RETURN;
  END IF;

  PERFORM orvex_ven.pkg_pedido__desfaz_pedido_distrib_rede(o.sequencial_pedido);
  UPDATE orvex_ven.pedido
     SET situacao = 'C',
         data_cancelamento = COALESCE(p_data, orvex.sysdate()),
         sequencial_motivo_cancelamento = p_motivo
   WHERE sequencial_pedido = o.sequencial_pedido;
END
$$;
