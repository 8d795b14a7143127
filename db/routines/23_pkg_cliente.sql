-- Package ORVEX_FIN.PKG_CLIENTE (a client's credit, debt and texts).
--   ORVEX_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA -> orvex_fin.pkg_cliente__retorna_local_entrega(cliente, local)
--   ORVEX_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE  -> orvex_fin.pkg_cliente__retorna_nome_cliente(cliente, empresa)
--   ORVEX_FIN.PKG_CLIENTE.VALOR_DEBITO          -> orvex_fin.pkg_cliente__valor_debito(cliente)
--   ORVEX_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES     -> orvex_fin.pkg_cliente__pedidos_pendentes(cliente, empresa [, pedido])
--   ORVEX_FIN.PKG_CLIENTE.LIMITE_CREDITO        -> orvex_fin.pkg_cliente__limite_credito(cliente)
--   ORVEX_FIN.PKG_CLIENTE.MEDIA_DIAS_ATRASO     -> orvex_fin.pkg_cliente__media_dias_atraso(cliente, tipo)
-- Only receivables of companies that take part in the credit
-- (PARTICIPA_CREDITO_COBRANCA = 1) count as the client's debt.

-- Delivery text of a client: its main address when no delivery place is
-- given, else the delivery place's own address ("" when it does not exist).
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__retorna_local_entrega(p_cliente numeric, p_local numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE
           WHEN p_local IS NULL OR p_local = 0 THEN
             (SELECT NULLIF(concat_ws(' - ',
                              NULLIF(concat_ws(', ', c.endereco, c.numero), ''),
                              c.bairro,
                              NULLIF(concat_ws('/', c.cidade, c.uf), ''),
                              CASE WHEN c.cep IS NOT NULL THEN 'CEP: ' || c.cep END), '')
                FROM orvex_fin.cliente c
               WHERE c.codigo_cliente = p_cliente)
           ELSE
             (SELECT NULLIF(concat_ws(' - ',
                              l.codigo_local,
                              l.endereco,
                              l.bairro,
                              NULLIF(concat_ws('/', l.cidade, l.uf), ''),
                              CASE WHEN l.cep IS NOT NULL THEN 'CEP: ' || l.cep END), '')
                FROM orvex_fin.local_entrega l
               WHERE l.sequencial_local_entrega = p_local
                 AND l.codigo_cliente = p_cliente)
         END::varchar
$$;

-- The name the company shows for its clients: the fantasy name when its
-- sales parameter TIPO_NOME_CLIENTE is 'F' (the corporate name when the
-- client has none), else the corporate name.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__retorna_nome_cliente(p_cliente numeric, p_empresa numeric)
RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN (SELECT p.tipo_nome_cliente FROM orvex_ven.parametros p WHERE p.codigo_empresa = p_empresa) = 'F'
              THEN COALESCE(NULLIF(c.nome_fantazia, ''), c.razao_social)
              ELSE c.razao_social END::varchar
    FROM orvex_fin.cliente c
   WHERE c.codigo_cliente = p_cliente
$$;

-- Open debt of the client: open amounts of its titles and post-dated
-- cheques not settled.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__valor_debito(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT sum(greatest(t.valor - COALESCE(t.valor_recebido, 0), 0))
                     FROM orvex_fin.titulo_receber t
                     JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
                    WHERE t.codigo_cliente = p_cliente
                      AND t.data_baixa IS NULL
                      AND e.participa_credito_cobranca = 1), 0)
       + COALESCE((SELECT sum(greatest(c.valor - COALESCE(c.valor_recebido, 0), 0))
                     FROM orvex_fin.cheque_pre c
                     JOIN orvex_fis.empresa e ON e.codigo_empresa = c.codigo_empresa
                    WHERE c.codigo_cliente = p_cliente
                      AND c.data_baixa IS NULL
                      AND e.participa_credito_cobranca = 1), 0)
$$;

-- Value of the client's orders that are still to be invoiced (situations
-- other than invoiced 'F', cancelled 'C' and refused 'R'), in the company
-- (every company when it is null or 0), leaving out order `p_pedido`.
-- Items are valued as the card payment values them (orvex_ven.v_item_pedido_pagamento).
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__pedidos_pendentes(p_cliente numeric, p_empresa numeric, p_pedido numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(sum(v.valor), 0)
    FROM orvex_ven.pedido p
    JOIN orvex_ven.v_item_pedido_pagamento v ON v.sequencial_pedido = p.sequencial_pedido
   WHERE p.codigo_cliente = p_cliente
     AND (p_empresa IS NULL OR p_empresa = 0 OR p.codigo_empresa = p_empresa)
     AND p.situacao NOT IN ('F', 'C', 'R')
     AND p.sequencial_pedido IS DISTINCT FROM p_pedido
$$;

CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__pedidos_pendentes(p_cliente numeric, p_empresa numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT orvex_fin.pkg_cliente__pedidos_pendentes(p_cliente, p_empresa, NULL::numeric)
$$;

-- The credit limit that holds for the client: a branch of a network (with a
-- head-office CNPJ, and not told to ignore it) shares its head office's
-- limit; any other client has its own. 0 when none is set.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__limite_credito(p_cliente numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(
           CASE WHEN NULLIF(c.cgc_matriz, '') IS NOT NULL AND c.ignorar_limite_credito_matriz = 0
                THEN (SELECT m.limite_credito
                        FROM orvex_fin.cliente m
                       WHERE m.cgc = c.cgc_matriz
                       ORDER BY m.codigo_cliente
                       LIMIT 1)
                ELSE c.limite_credito END, 0)
    FROM orvex_fin.cliente c
   WHERE c.codigo_cliente = p_cliente
$$;

-- Average delay in days of the client's settled titles, measured from the
-- prorogued due date: tipo 'A' averages the titles paid late only; any other
-- tipo averages every settled title, counting one paid on time as 0. 0 when
-- there is nothing to average. Two decimals.
CREATE OR REPLACE FUNCTION orvex_fin.pkg_cliente__media_dias_atraso(p_cliente numeric, p_tipo varchar)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT COALESCE(round(avg(a.dias) FILTER (WHERE p_tipo IS DISTINCT FROM 'A' OR a.dias > 0), 2), 0)
    FROM (SELECT greatest(t.data_baixa::date
                          - orvex_fin.pkg_financeiro__vencimento_prorrogado(t.data_vencimento)::date, 0) dias
            FROM orvex_fin.titulo_receber t
            JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa
           WHERE t.codigo_cliente = p_cliente
             AND t.data_baixa IS NOT NULL
             AND e.participa_credito_cobranca = 1) a
$$;
