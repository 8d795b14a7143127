-- Orders of the last six months and of this week, in every situation the
-- desk tells apart (pending, incomplete, approved, in shipment, shipped,
-- invoiced, cancelled, refused), with their items and cuts, loading lists
-- and lots, the network's distribution over its stores, card payments,
-- invoices, receivables (titles and post-dated cheques, some overdue) and
-- returns.

INSERT INTO orvex_ven.motivo_cancelamento (sequencial_motivo_cancelamento, descricao)
VALUES (7, 'Pedido distribuído entre as lojas da rede');

-- Prices a product can be sold at, by table (and condition for 'CO' tables),
-- numbered so that a client's favourite products can be drawn by position.
CREATE TABLE orvex_demo.preco AS
SELECT ip.sequencial_tabela_preco AS t, COALESCE(ip.sequencial_condicao_pagamento, 0)::int AS c,
       (row_number() OVER (PARTITION BY ip.sequencial_tabela_preco, ip.sequencial_condicao_pagamento
                           ORDER BY ip.sequencial_produto) - 1)::int AS pos,
       ip.sequencial_produto AS produto, ip.preco, ip.preco_minimo, ip.peso_minimo_negociado, p.kind, p.peso, p.linha
  FROM orvex_ven.item_preco ip
  JOIN orvex_ven.produto pr ON pr.sequencial_produto = ip.sequencial_produto AND pr.ativo = 1
  JOIN orvex_demo.produto_demo p ON p.seq = ip.sequencial_produto
 WHERE ip.venda_liberada = 1 AND ip.sequencial_tabela_preco IN (1, 2, 3, 4, 5);
CREATE INDEX ON orvex_demo.preco (t, c, pos);
CREATE TABLE orvex_demo.preco_qtd AS SELECT t, c, count(*)::int AS n FROM orvex_demo.preco GROUP BY t, c;
ANALYZE orvex_demo.preco, orvex_demo.preco_qtd;

-- One row per order: the cycles that sold, the sales of this week, and the
-- stores' orders generated from the network's distribution orders.
CREATE TABLE orvex_demo.pedido_plano AS
WITH base AS (
  SELECT ci.codigo, ci.empresa, ci.agente, 'H' AS tipo, ci.ciclo, ci.dia, ci.dia + ci.hora AS criacao
    FROM orvex_demo.ciclo ci WHERE ci.tipo = 'V'
  UNION ALL
  SELECT s.codigo, s.empresa, s.agente, 'W', 0, s.dia, s.dia + s.hora_contato + interval '12 minutes'
    FROM orvex_demo.semana s WHERE s.estado IN ('M', 'P')
), campos AS (
  SELECT b.*, c.tipo_cliente, c.forma, c.filial, c.b AS bloco, c.cartao, c.bloqueado,
         cc.sequencial_tabela_preco AS tabela,
         -- ANA, BRUNO and CARLA type their clients' orders; now and then one
         -- for the client's field representative
         CASE WHEN b.agente IN (1, 2, 3) AND ext.codigo_representante IS NOT NULL
                   AND orvex_demo.rnd('outro', b.codigo * 1000 + b.ciclo, 12) = 0 THEN ext.codigo_representante
              ELSE b.agente END AS representante,
         CASE b.agente WHEN 1 THEN 'ANA' WHEN 2 THEN 'BRUNO' WHEN 3 THEN 'CARLA' ELSE 'SFA' END AS usuario,
         CASE WHEN b.agente IN (1, 2, 3) THEN 'T' ELSE 'R' END AS origem,
         c.forma = 'R' AND c.filial = 1 AND b.tipo = 'H' AND b.ciclo % 2 = 0 AS distribui
    FROM base b
    JOIN orvex_demo.cliente_demo c ON c.codigo = b.codigo
    JOIN orvex_crm.cliente_callcenter cc ON cc.codigo_cliente = b.codigo
    LEFT JOIN orvex_fin.cliente_representante ext
      ON ext.codigo_cliente = b.codigo AND ext.codigo_representante IN (4, 5) AND ext.data_exclusao IS NULL
)
SELECT c.*, NULL::bigint AS origem_de, 0 AS loja FROM campos c
UNION ALL
-- the stores' orders of a distribution order
SELECT s.codigo, s.empresa, c.agente, 'D', c.ciclo, c.dia, c.criacao + make_interval(mins => 30 + s.filial),
       s.tipo_cliente, s.forma, s.filial, s.b, NULL, false, 4, c.representante, c.usuario, c.origem, false,
       c.codigo, s.filial
  FROM campos c JOIN orvex_demo.cliente_demo s ON s.forma = 'R' AND s.b = c.bloco
 WHERE c.distribui;

CREATE TABLE orvex_demo.pedido_demo AS
WITH n AS (
  SELECT p.*, row_number() OVER (ORDER BY p.criacao, p.codigo, p.loja) AS seq,
         (orvex_demo.hoje() - p.dia) AS idade,
         row_number() OVER (PARTITION BY p.usuario, p.dia ORDER BY p.criacao, p.codigo) AS ordem_dia
    FROM orvex_demo.pedido_plano p
), s AS (
  SELECT n.*, n.seq * 7 + n.codigo AS semente,
         extract(day FROM n.idade)::int AS dias
    FROM n
)
SELECT s.*,
       -- situation as the desk tells it: P pending, I incomplete, E shipped,
       -- X in shipment, A approved, C cancelled, F invoiced, R refused
       CASE
         WHEN s.distribui THEN 'C'
         WHEN s.tipo = 'W' AND s.dias = 0 AND s.usuario = 'ANA'
           THEN (ARRAY['P','I','X','E','A','F','C','R','P','A','P','X'])[1 + (s.ordem_dia - 1) % 12]
         WHEN s.tipo = 'W' AND s.dias = 0
           THEN (ARRAY['P','P','P','P','I','I','X','A','C','R'])[1 + orvex_demo.rnd('sw', s.semente, 10)]
         WHEN s.tipo = 'W' OR s.dias < 8
           THEN (ARRAY['P','P','A','A','X','E','E','F','F','F','C','R'])[1 + orvex_demo.rnd('sw', s.semente, 12)]
         ELSE CASE WHEN orvex_demo.rnd('sh', s.semente, 100) < 91 THEN 'F'
                   WHEN orvex_demo.rnd('sh', s.semente, 100) < 98 THEN 'C' ELSE 'R' END
       END AS cod,
       -- payment condition: blocked and cash-only clients pay cash; new
       -- clients short terms; 'CO' tables price conditions 1, 5 and 9 only
       CASE
         WHEN s.tabela = 2 THEN (ARRAY[1, 5, 5, 9])[1 + orvex_demo.rnd('cp', s.semente, 4)]
         WHEN cl.codigo_situacao IN (3, 4) THEN 1
         WHEN cl.codigo_situacao = 2 THEN (ARRAY[1, 2, 3])[1 + orvex_demo.rnd('cp', s.semente, 3)]
         ELSE (ARRAY[5, 5, 5, 3, 6, 7, 8, 9, 2, 1])[1 + orvex_demo.rnd('cp', s.semente, 10)]
       END AS condicao,
       -- charge kind: card clients mostly by card, the others by slip, Pix or cheque
       CASE
         WHEN s.cartao IS NOT NULL AND orvex_demo.rnd('esp', s.semente, 5) > 0 THEN s.cartao
         ELSE COALESCE((SELECT e.id_especie_cobranca FROM orvex_fin.especie_cobranca_cliente e
                         WHERE e.codigo_cliente = s.codigo AND e.id_especie_cobranca IN (2, 3)
                           AND orvex_demo.rnd('esp2', s.semente, 3) = 0
                         ORDER BY e.id_especie_cobranca LIMIT 1), 1)
       END AS especie,
       COALESCE((SELECT k.sequencial_categoria_pedido FROM orvex_ven.categoria_pedido_cliente k
                  WHERE k.codigo_cliente = s.codigo AND k."DEFAULT" = 1
                  ORDER BY k.sequencial_categoria_pedido LIMIT 1), 1) AS categoria,
       cl.sequencial_regiao_venda AS regiao, cl.codigo_modalidade_frete AS frete, cl.cobrar_frete_venda
  FROM s JOIN orvex_fin.cliente cl ON cl.codigo_cliente = s.codigo;
ALTER TABLE orvex_demo.pedido_demo ADD PRIMARY KEY (seq);
UPDATE orvex_demo.pedido_demo SET categoria = 4 WHERE distribui OR tipo = 'D';
CREATE INDEX ON orvex_demo.pedido_demo (codigo, tipo, ciclo);
ANALYZE orvex_demo.pedido_demo;

-- Items: a client keeps buying from a pool of about sixty products of its
-- price table; the stores' orders take their share of the distribution.
CREATE TABLE orvex_demo.item_demo AS
WITH k AS MATERIALIZED (
  SELECT p.seq AS pedido, p.codigo, p.tabela, p.condicao, p.cod, p.tipo_cliente, p.semente, p.dias, gs.k, q.c AS ct,
         (orvex_demo.rnd('pool', p.codigo, q.n) + orvex_demo.rnd('it', p.seq * 100 + gs.k, least(60, q.n))) % q.n AS pos
    FROM orvex_demo.pedido_demo p
    JOIN orvex_demo.preco_qtd q ON q.t = p.tabela AND q.c = CASE WHEN p.tabela = 2 THEN p.condicao ELSE 0 END,
         LATERAL generate_series(1, CASE WHEN p.distribui THEN 14 + orvex_demo.rnd('ni', p.semente, 10)
                                         ELSE 3 + orvex_demo.rnd('ni', p.semente, 10) END) gs(k)
   WHERE p.tipo <> 'D'
), escolhido AS (
  SELECT DISTINCT ON (k.pedido, pr.produto)
         k.*, pr.produto, pr.preco, pr.preco_minimo, pr.peso_minimo_negociado, pr.kind, pr.peso, pr.linha
    FROM k
    JOIN orvex_demo.preco pr ON pr.t = k.tabela AND pr.c = k.ct AND pr.pos = k.pos
   ORDER BY k.pedido, pr.produto, k.k
)
SELECT e.pedido, e.k, e.produto, e.kind, e.peso, e.linha, e.cod, e.dias,
       CASE WHEN e.kind = 'K' THEN 'P' ELSE 'U' END AS tipo_un,
       CASE WHEN e.kind = 'K' THEN round((5 + orvex_demo.rnd('qk', e.pedido * 100 + e.k, 60) + orvex_demo.rnd('qk3', e.pedido * 100 + e.k, 1000) / 1000.0)::numeric, 3)
            WHEN e.kind = 'P' THEN (1 + orvex_demo.rnd('qp', e.pedido * 100 + e.k, 6))::numeric
            ELSE ((1 + orvex_demo.rnd('qu', e.pedido * 100 + e.k, 12)) * CASE WHEN e.tipo_cliente IN (1, 4, 6) THEN 2 ELSE 1 END)::numeric
       END AS quantidade,
       e.preco, e.preco_minimo, e.peso_minimo_negociado,
       CASE WHEN orvex_demo.rnd('desc', e.pedido * 100 + e.k, 10) < 3 THEN 1 + orvex_demo.rnd('descp', e.pedido * 100 + e.k, 3) ELSE 0 END AS desconto
  FROM escolhido e;

-- The stores' share of each item of a distribution order.
INSERT INTO orvex_demo.item_demo
SELECT sp.seq, i.k, i.produto, i.kind, i.peso, i.linha, sp.cod, sp.dias, i.tipo_un,
       CASE WHEN i.tipo_un = 'P' THEN round(i.quantidade / 8, 3)
            ELSE floor(i.quantidade / 8) + CASE WHEN sp.loja <= i.quantidade % 8 THEN 1 ELSE 0 END END,
       i.preco, i.preco_minimo, i.peso_minimo_negociado, i.desconto
  FROM orvex_demo.pedido_demo sp
  JOIN orvex_demo.pedido_demo hp ON hp.codigo = sp.origem_de AND hp.distribui AND hp.ciclo = sp.ciclo
  JOIN orvex_demo.item_demo i ON i.pedido = hp.seq
 WHERE sp.tipo = 'D'
   AND (i.tipo_un = 'P' OR floor(i.quantidade / 8) + CASE WHEN sp.loja <= i.quantidade % 8 THEN 1 ELSE 0 END > 0);

ALTER TABLE orvex_demo.item_demo ADD COLUMN seq bigint;
UPDATE orvex_demo.item_demo i SET seq = x.rn
  FROM (SELECT pedido, produto, row_number() OVER (ORDER BY pedido, k, produto) AS rn FROM orvex_demo.item_demo) x
 WHERE x.pedido = i.pedido AND x.produto = i.produto;
ALTER TABLE orvex_demo.item_demo ADD PRIMARY KEY (seq);
CREATE INDEX ON orvex_demo.item_demo (pedido);
ANALYZE orvex_demo.item_demo;

-- The items come before their orders (an order's totals are its items'):
-- the item's foreign key to its order is checked when the orders are in.
BEGIN;
SET CONSTRAINTS ALL DEFERRED;
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, sequencial_produto_faturamento,
                                   quantidade, tipo_unidade_medida, valor_unitario, valor_unitario_tabela, valor_unitario_minimo,
                                   peso_minimo_negociado, acrescimo_desconto, tipo_acrescimo_desconto, id_campanha_fifo,
                                   modo_embarque, observacao, cancelado, expedido, quantidade_expedido, quantidade_peso,
                                   peso_medio_estoque, quantidade_corte, data_corte, usuario_corte, justificativa_corte,
                                   quantidade_resgatada, data_descarte, usuario_descarte)
SELECT i.seq, i.pedido, i.produto, i.produto, i.quantidade, i.tipo_un,
       round(i.preco * (100 - i.desconto) / 100, 4), i.preco, i.preco_minimo, i.peso_minimo_negociado,
       i.desconto, CASE WHEN i.desconto > 0 THEN 'DP' ELSE 'DV' END, NULL, 'N',
       CASE WHEN orvex_demo.rnd('obsi', i.seq, 60) = 0 THEN 'Enviar com validade longa' END,
       x.cancelado, x.exp, CASE WHEN x.exp = 1 THEN i.quantidade - COALESCE(x.corte, 0) END,
       CASE WHEN x.exp = 1 AND i.kind <> 'U' THEN round((i.quantidade - COALESCE(x.corte, 0)) * CASE WHEN i.kind = 'P' THEN i.peso ELSE 1 END * x.fator, 3) END,
       CASE WHEN x.exp = 1 AND i.kind = 'P' THEN round(i.peso * x.fator, 4) END,
       x.corte, CASE WHEN x.corte IS NOT NULL THEN p.dia + interval '1 day 6 hours' END,
       CASE WHEN x.corte IS NOT NULL THEN 'EXPEDICAO' END,
       CASE WHEN x.corte IS NOT NULL THEN (ARRAY['Falta de estoque no momento da separação','Produto avariado na separação',
                                                 'Lote bloqueado pela qualidade'])[1 + orvex_demo.rnd('jc', i.seq, 3)] END,
       CASE WHEN x.corte IS NOT NULL AND orvex_demo.rnd('resg', i.seq, 3) = 0 THEN x.corte END,
       CASE WHEN x.corte IS NOT NULL AND i.dias > 15 AND orvex_demo.rnd('resg', i.seq, 3) = 1 THEN p.dia + interval '15 days' END,
       CASE WHEN x.corte IS NOT NULL AND i.dias > 15 AND orvex_demo.rnd('resg', i.seq, 3) = 1 THEN 'COMERCIAL' END
  FROM orvex_demo.item_demo i
  JOIN orvex_demo.pedido_demo p ON p.seq = i.pedido,
  LATERAL (SELECT CASE WHEN i.cod = 'F' AND orvex_demo.rnd('canc', i.seq, 120) = 0 THEN 1 ELSE 0 END AS cancelado,
                  CASE WHEN i.cod IN ('F', 'E') OR (i.cod = 'X' AND i.k % 2 = 1) THEN 1 ELSE 0 END AS exp,
                  CASE WHEN i.cod IN ('F', 'E', 'X') AND orvex_demo.rnd('corte', i.seq, 25) = 0
                       THEN CASE WHEN i.tipo_un = 'P' THEN round(i.quantidade * 0.3, 3)
                                 ELSE least(i.quantidade, 1 + orvex_demo.rnd('qc', i.seq, 3)) END END AS corte,
                  0.97 + 0.06 * orvex_demo.frac('fator', i.seq) AS fator) x
 ORDER BY i.seq;
-- a cancelled item ships nothing
UPDATE orvex_ven.item_pedido SET expedido = 0, quantidade_expedido = NULL, quantidade_peso = NULL, peso_medio_estoque = NULL,
                                 quantidade_corte = NULL, data_corte = NULL, usuario_corte = NULL, justificativa_corte = NULL,
                                 quantidade_resgatada = NULL, data_descarte = NULL, usuario_descarte = NULL
 WHERE cancelado = 1;

-- Items of this week sold in a FIFO campaign in force.
UPDATE orvex_ven.item_pedido i SET id_campanha_fifo = f.id_campanha_fifo, valor_unitario = f.preco
  FROM orvex_ven.campanha_fifo_produto f
  JOIN orvex_ven.campanha_fifo cf ON cf.id_campanha_fifo = f.id_campanha_fifo
   AND orvex_demo.hoje() BETWEEN date_trunc('day', cf.data_vigencia_inicial) AND cf.data_vigencia_final,
       orvex_demo.pedido_demo p
 WHERE p.seq = i.sequencial_pedido AND p.tipo = 'W' AND p.empresa = cf.codigo_empresa
   AND f.sequencial_produto = i.sequencial_produto;

-- Value of each order (as the desk sums it) for the headers, invoices and titles.
CREATE TABLE orvex_demo.pedido_valor AS
SELECT i.sequencial_pedido AS seq,
       round(sum(CASE WHEN i.cancelado = 1 THEN 0
                      WHEN i.tipo_unidade_medida = 'U' AND pr.codigo_unidade_peso = 'KG'
                        THEN COALESCE(i.quantidade_peso, (i.quantidade - COALESCE(i.quantidade_corte, 0)) * pr.peso_liquido) * i.valor_unitario
                      ELSE (i.quantidade - COALESCE(i.quantidade_corte, 0)) * i.valor_unitario END), 2) AS valor,
       round(sum(CASE WHEN i.cancelado = 1 THEN 0
                      WHEN i.tipo_unidade_medida = 'P' THEN i.quantidade
                      ELSE COALESCE(i.quantidade_peso, i.quantidade * pr.peso_liquido) END), 3) AS peso,
       count(*) AS itens
  FROM orvex_ven.item_pedido i JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
 GROUP BY i.sequencial_pedido;
ALTER TABLE orvex_demo.pedido_valor ADD PRIMARY KEY (seq);
ANALYZE orvex_demo.pedido_valor;

-- Loading lists: one per company and shipping day; a seal once the load left.
INSERT INTO orvex_ven.romaneio (sequencial_romaneio, codigo_empresa, numero_romaneio, data, numero_lacre)
SELECT row_number() OVER (ORDER BY d, empresa), empresa, 3000 + row_number() OVER (ORDER BY d, empresa), d,
       CASE WHEN saiu THEN 'LAC-' || to_char(d, 'YYMMDD') || '-' || empresa END
  FROM (SELECT p.empresa, p.dia + interval '1 day' AS d, bool_and(p.cod <> 'X') AS saiu
          FROM orvex_demo.pedido_demo p WHERE p.cod IN ('F', 'E', 'X')
         GROUP BY p.empresa, p.dia) x;
ANALYZE orvex_ven.romaneio, orvex_ven.item_pedido;

INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_regiao_venda, id_equipe_venda, id_secao_comercial, sequencial_categoria_pedido,
                              sequencial_tabela_preco, sequencial_condicao_pagamento, id_especie_cobranca, situacao,
                              situacao_sintegra, mercado, origem, fechado, revalidar_pedido, expedido,
                              usuario_digitacao, usuario_criacao, usuario_alteracao, data_criacao, data_alteracao,
                              data_emissao, data_entrega, data_embarque, data_aprovacao, data_faturamento, data_vencimento,
                              data_cancelamento, sequencial_motivo_cancelamento, percentual_faturamento, ordem_carregamento,
                              sequencial_romaneio, tipo_frete, codigo_modalidade_frete, cobrar_frete_venda, valor_frete,
                              desconto_promocional, desconto_especial, desconto_duplicata, comissao, valor_negociado,
                              pedido_cliente, obs_cont, sequencial_local_entrega, quantidade_itens, distribuicao_rede,
                              sequencial_pedido_origem, impresso, forma_pedido, observacao, observacao_pedido,
                              cartao_situacao, id_link, url_link, order_number_link, perc_pre_autorizacao)
SELECT p.seq, 250000 + p.seq, p.empresa, p.codigo, p.representante, p.regiao, r.id_equipe_venda,
       (SELECT min(s.id_secao_comercial) FROM orvex_fin.cliente_secao_comercial s WHERE s.codigo_cliente = p.codigo),
       p.categoria, p.tabela, p.condicao, p.especie,
       CASE WHEN p.cod IN ('P', 'I') THEN 'E' WHEN p.cod IN ('E', 'X', 'A') THEN 'A' ELSE p.cod END,
       CASE WHEN p.cod = 'I' AND orvex_demo.rnd('sin', p.semente, 2) = 0 THEN 'N' ELSE 'H' END,
       'I', p.origem,
       CASE WHEN p.cod = 'I' THEN 0 ELSE 1 END, 0,
       CASE WHEN p.cod IN ('F', 'E') THEN 1 ELSE 0 END,
       p.usuario, p.usuario, CASE WHEN p.cod IN ('A', 'E', 'X', 'F', 'R') THEN 'FINANCEIRO' END,
       p.criacao, CASE WHEN p.cod NOT IN ('P', 'I') THEN p.criacao + interval '3 hours' END,
       p.dia, p.dia + make_interval(days => 1 + orvex_demo.rnd('ent', p.semente, 3)),
       CASE WHEN p.cod IN ('F', 'E', 'X') THEN p.dia + interval '1 day' END,
       CASE WHEN p.cod IN ('A', 'E', 'X', 'F') THEN p.criacao + interval '2 hours' END,
       CASE WHEN p.cod = 'F' THEN p.dia + interval '1 day 5 hours' END,
       p.dia + make_interval(days => (SELECT max(pc.dias)::int FROM orvex_ven.parcela_condicao pc
                                       WHERE pc.sequencial_condicao_pagamento = p.condicao)),
       CASE WHEN p.cod = 'C' THEN p.criacao + interval '4 hours' END,
       CASE WHEN p.distribui THEN 7 WHEN p.cod = 'C' THEN 1 + orvex_demo.rnd('mc', p.semente, 6) END,
       CASE WHEN p.cod = 'F' THEN 100 END,
       CASE WHEN p.cod IN ('F', 'E', 'X') THEN 1 + orvex_demo.rnd('oc', p.semente, 30) END,
       rm.sequencial_romaneio,
       CASE WHEN p.frete = 1 THEN 'F' ELSE 'C' END, p.frete, p.cobrar_frete_venda,
       CASE WHEN p.cobrar_frete_venda = 1 THEN round(v.valor * 0.02, 2) ELSE 0 END,
       CASE WHEN orvex_demo.rnd('dpr', p.semente, 8) = 0 THEN 1.5 ELSE 0 END, 0, 0,
       CASE WHEN p.origem = 'T' THEN 2.5 ELSE 4.0 END, v.valor,
       CASE WHEN p.tipo_cliente IN (1, 4, 6) AND orvex_demo.rnd('oc', p.semente, 3) = 0
            THEN 'OC-' || (40000 + p.seq * 3 % 9973) END,
       CASE WHEN orvex_demo.rnd('obc', p.semente, 10) = 0 THEN 'Cliente pediu para confirmar horário de entrega' END,
       CASE WHEN orvex_demo.rnd('le', p.semente, 3) = 0
            THEN (SELECT min(l.sequencial_local_entrega) FROM orvex_fin.local_entrega l WHERE l.codigo_cliente = p.codigo) END,
       v.itens, CASE WHEN p.distribui THEN 1 ELSE 0 END,
       CASE WHEN p.tipo = 'D' THEN (SELECT h.seq FROM orvex_demo.pedido_demo h
                                     WHERE h.codigo = p.origem_de AND h.ciclo = p.ciclo AND h.distribui) END,
       CASE WHEN p.cod IN ('F', 'E', 'X') THEN 1 ELSE 0 END, 'T',
       CASE orvex_demo.rnd('obs', p.semente, 8) WHEN 0 THEN 'Entregar pela manhã' WHEN 1 THEN 'Recebimento até as 16h'
                                                WHEN 2 THEN 'Descarga pela rua lateral' END,
       CASE WHEN orvex_demo.rnd('obp', p.semente, 12) = 0 THEN 'Pedido negociado por telefone com o comprador' END,
       x.cartao, x.link, CASE WHEN x.link IS NOT NULL THEN 'http://127.0.0.1:8089/checkout/' || x.link END,
       CASE WHEN x.cartao IN ('A', 'C', 'R') THEN upper(substr(md5('ord' || p.seq), 1, 12)) END,
       CASE WHEN x.link IS NOT NULL THEN 10.0 END
  FROM orvex_demo.pedido_demo p
  JOIN orvex_fin.representante r ON r.codigo_representante = p.representante
  LEFT JOIN orvex_demo.pedido_valor v ON v.seq = p.seq
  LEFT JOIN orvex_ven.romaneio rm ON p.cod IN ('F', 'E', 'X') AND rm.codigo_empresa = p.empresa AND rm.data = p.dia + interval '1 day',
  -- card payment link: approved for invoiced orders, waiting for this week's
  LATERAL (SELECT CASE WHEN p.especie = 5 THEN
                    CASE p.cod WHEN 'F' THEN 'A' WHEN 'E' THEN 'A' WHEN 'X' THEN 'A' WHEN 'A' THEN 'A'
                               WHEN 'P' THEN 'P' WHEN 'R' THEN 'R' WHEN 'C' THEN 'C' END END AS cartao,
                  CASE WHEN p.especie = 5 AND p.cod <> 'I' THEN substr(md5('link' || p.seq), 1, 8) || '-' || substr(md5('link' || p.seq), 9, 4)
                                                               || '-' || substr(md5('link' || p.seq), 13, 4) END AS link) x
 ORDER BY p.seq;
COMMIT;

-- The network's distribution: the stores of each item and their shares.
INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,
  codigo_cliente_1, codigo_cliente_2, codigo_cliente_3, codigo_cliente_4, codigo_cliente_5, codigo_cliente_6,
  codigo_cliente_7, codigo_cliente_8, quantidade_1, quantidade_2, quantidade_3, quantidade_4, quantidade_5,
  quantidade_6, quantidade_7, quantidade_8)
SELECT row_number() OVER (ORDER BY i.seq), i.seq,
       l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8],
       q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]
  FROM orvex_demo.item_demo i
  JOIN orvex_demo.pedido_demo h ON h.seq = i.pedido AND h.distribui,
  LATERAL (SELECT array_agg(s.codigo ORDER BY s.filial) AS l,
                  array_agg(CASE WHEN i.tipo_un = 'P' THEN round(i.quantidade / 8, 3)
                                 ELSE floor(i.quantidade / 8) + CASE WHEN s.filial <= i.quantidade % 8 THEN 1 ELSE 0 END END
                            ORDER BY s.filial) AS q
             FROM orvex_demo.cliente_demo s WHERE s.forma = 'R' AND s.b = h.bloco) x;

-- Lots of the items shipped in the last month.
INSERT INTO orvex_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, lote, quantidade, peso)
SELECT row_number() OVER (ORDER BY i.sequencial_item_pedido), i.sequencial_item_pedido,
       'L' || to_char(p.data_emissao - interval '20 days', 'YYMMDD') || '-' || lpad((i.sequencial_produto % 1000)::text, 3, '0'),
       i.quantidade_expedido, COALESCE(i.quantidade_peso, i.quantidade_expedido * pr.peso_liquido)
  FROM orvex_ven.item_pedido i
  JOIN orvex_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
  JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
 WHERE i.expedido = 1 AND p.data_emissao >= orvex_demo.hoje() - interval '30 days';

-- Card payment history of the orders paid through a payment link.
INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data, data_evento,
                                                  vigencia_autorizacao, valor, status, motivo, bandeira, codigo_autorizacao,
                                                  link_preautorizacao)
SELECT row_number() OVER (ORDER BY p.sequencial_pedido, o.k), p.sequencial_pedido, o.op,
       p.data_criacao + make_interval(mins => 20 * o.k), p.data_criacao + make_interval(mins => 20 * o.k - 1),
       CASE WHEN o.op = 'A' THEN p.data_emissao + interval '7 days' END,
       round(COALESCE(p.valor_negociado, 0) * CASE WHEN o.op = 'A' THEN 1.10 ELSE 1 END, 2), o.status,
       CASE WHEN o.status = 3 THEN '51' WHEN o.status IN (2, 7) THEN '00' END,
       (ARRAY['Visa','Mastercard','Elo','Hipercard'])[1 + orvex_demo.rnd('band', p.sequencial_pedido, 4)],
       CASE WHEN o.status IN (2, 7) THEN lpad((p.sequencial_pedido * 7919 % 1000000)::text, 6, '0') END,
       p.url_link
  FROM orvex_ven.pedido p,
       LATERAL (VALUES (1, 'A', CASE p.cartao_situacao WHEN 'P' THEN 1 WHEN 'R' THEN 3 ELSE 7 END),
                       (2, CASE WHEN p.situacao = 'F' THEN 'V' WHEN p.cartao_situacao = 'C' THEN 'C' END,
                           CASE WHEN p.situacao = 'F' THEN 2 ELSE 5 END)) o(k, op, status)
 WHERE p.id_link IS NOT NULL AND o.op IS NOT NULL;

-- Invoices of the invoiced orders.
INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, sequencial_pedido, nota_saida, serie,
                                  modelo, especie, data_emissao, data_saida, situacao_nf, valor_total, peso_total)
SELECT row_number() OVER (ORDER BY p.data_faturamento, p.sequencial_pedido), p.codigo_empresa, p.codigo_cliente, p.sequencial_pedido,
       CASE p.codigo_empresa WHEN 1 THEN 48000 ELSE 12000 END
         + row_number() OVER (PARTITION BY p.codigo_empresa ORDER BY p.data_faturamento, p.sequencial_pedido),
       '1', '55', 'NF-e', p.data_faturamento, p.data_faturamento + interval '2 hours', 'I', v.valor, v.peso
  FROM orvex_ven.pedido p JOIN orvex_demo.pedido_valor v ON v.seq = p.sequencial_pedido
 WHERE p.situacao = 'F';

INSERT INTO orvex_ven.item_nota_saida (sequencial_item_nota_saida, sequencial_nota_saida, sequencial_item_pedido, sequencial_produto,
                                       quantidade, peso, valor_unitario, valor_total)
SELECT row_number() OVER (ORDER BY n.sequencial_nota_saida, i.sequencial_item_pedido), n.sequencial_nota_saida,
       i.sequencial_item_pedido, i.sequencial_produto, i.quantidade_expedido,
       COALESCE(i.quantidade_peso, i.quantidade_expedido * pr.peso_liquido), i.valor_unitario,
       round(CASE WHEN i.tipo_unidade_medida = 'U' AND pr.codigo_unidade_peso = 'KG' THEN COALESCE(i.quantidade_peso, 0)
                  ELSE i.quantidade_expedido END * i.valor_unitario, 2)
  FROM orvex_ven.nota_saida n
  JOIN orvex_ven.item_pedido i ON i.sequencial_pedido = n.sequencial_pedido AND i.cancelado = 0
  JOIN orvex_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto;

ANALYZE orvex_ven.pedido, orvex_ven.nota_saida, orvex_ven.item_nota_saida;

-- Receivables: one title per instalment of the invoice, or post-dated
-- cheques for orders charged by cheque. Most are paid; some are overdue.
CREATE TABLE orvex_demo.parcela AS
SELECT n.sequencial_nota_saida AS nota, n.nota_saida AS numero, n.codigo_empresa AS empresa, n.codigo_cliente AS cliente,
       p.sequencial_pedido AS pedido, p.id_especie_cobranca AS especie, n.data_emissao AS emissao,
       pc.numero_parcela AS parcela, n.data_emissao + make_interval(days => pc.dias::int) AS vencimento,
       round(n.valor_total * pc.percentual / 100, 2) AS valor,
       cl.codigo_situacao = 3 AS bloqueado,
       orvex_demo.rnd('pago', n.sequencial_nota_saida * 10 + pc.numero_parcela, 100) AS r
  FROM orvex_ven.nota_saida n
  JOIN orvex_ven.pedido p ON p.sequencial_pedido = n.sequencial_pedido
  JOIN orvex_ven.parcela_condicao pc ON pc.sequencial_condicao_pagamento = p.sequencial_condicao_pagamento
  JOIN orvex_fin.cliente cl ON cl.codigo_cliente = n.codigo_cliente;

INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, chave, numero_titulo, parcela,
                                      id_especie_cobranca, data_emissao, data_vencimento, valor, valor_juros, data_baixa,
                                      valor_recebido, id_tipo_baixa, sequencial_nota_saida)
SELECT row_number() OVER (ORDER BY t.emissao, t.nota, t.parcela), t.empresa, t.cliente,
       t.empresa || '/' || t.numero || '/' || t.parcela, t.numero || '-' || t.parcela, t.parcela, t.especie,
       t.emissao, t.vencimento, t.valor,
       CASE WHEN x.baixa > t.vencimento THEN round(t.valor * 0.0033 * extract(day FROM x.baixa - t.vencimento), 2) END,
       x.baixa, CASE WHEN x.baixa IS NOT NULL THEN t.valor + COALESCE(
                  CASE WHEN x.baixa > t.vencimento THEN round(t.valor * 0.0033 * extract(day FROM x.baixa - t.vencimento), 2) END, 0) END,
       CASE WHEN x.baixa IS NOT NULL THEN CASE t.especie WHEN 2 THEN 4 WHEN 5 THEN 5 WHEN 6 THEN 5 WHEN 4 THEN 2 ELSE 1 END END,
       t.nota
  FROM orvex_demo.parcela t,
       -- paid on time or a few days late; open when not yet due, or overdue
       -- (always for the blocked clients' latest titles)
       LATERAL (SELECT CASE WHEN t.vencimento >= orvex_demo.hoje() THEN NULL
                            WHEN t.bloqueado AND t.vencimento >= orvex_demo.hoje() - interval '60 days' THEN NULL
                            WHEN t.r < 6 AND t.vencimento >= orvex_demo.hoje() - interval '45 days' THEN NULL
                            WHEN t.r < 80 THEN t.vencimento - make_interval(days => t.r % 3)
                            ELSE least(t.vencimento + make_interval(days => 1 + t.r % 12), orvex_demo.hoje() - interval '1 day') END AS baixa) x
 WHERE t.especie <> 3;

INSERT INTO orvex_fin.relacionamento_titulo_receber (id_relacionamento_titulo_receber, sequencial_titulo_receber,
                                                     sequencial_pedido, sequencial_nota_saida)
SELECT row_number() OVER (ORDER BY t.sequencial_titulo_receber), t.sequencial_titulo_receber,
       CASE WHEN orvex_demo.rnd('rel', t.sequencial_titulo_receber, 10) > 0 THEN n.sequencial_pedido END, n.sequencial_nota_saida
  FROM orvex_fin.titulo_receber t JOIN orvex_ven.nota_saida n ON n.sequencial_nota_saida = t.sequencial_nota_saida
 WHERE orvex_demo.rnd('semrel', t.sequencial_titulo_receber, 15) > 0;

INSERT INTO orvex_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa, codigo_cliente, numero_cheque, banco, agencia, conta,
                                  data_emissao, data_vencimento, valor, data_baixa, valor_recebido, sequencial_nota_saida)
SELECT row_number() OVER (ORDER BY t.emissao, t.nota, t.parcela), t.empresa, t.cliente,
       lpad((t.nota * 10 + t.parcela + 850000)::text, 6, '0'),
       (ARRAY['001','237','341','104','033','756'])[1 + orvex_demo.rnd('banco', t.cliente, 6)],
       lpad(orvex_demo.rnd('ag', t.cliente, 9999)::text, 4, '0'),
       lpad(orvex_demo.rnd('cc', t.cliente, 999999)::text, 6, '0') || '-' || orvex_demo.rnd('dv', t.cliente, 10),
       t.emissao, t.vencimento, t.valor,
       CASE WHEN t.vencimento < orvex_demo.hoje() AND t.r >= 8 THEN t.vencimento + interval '1 day' END,
       CASE WHEN t.vencimento < orvex_demo.hoje() AND t.r >= 8 THEN t.valor END,
       t.nota
  FROM orvex_demo.parcela t
 WHERE t.especie = 3;

-- Cheques that bounced (not cleared when due).
INSERT INTO orvex_fin.devolucao_cheque_pre (id_devolucao_cheque_pre, sequencial_cheque_pre, data_devolucao, motivo_devolucao)
SELECT row_number() OVER (ORDER BY c.sequencial_cheque_pre, k), c.sequencial_cheque_pre,
       c.data_vencimento + make_interval(days => 2 + 10 * (k - 1)),
       CASE k WHEN 1 THEN '11 - Cheque sem fundos - 1ª apresentação' ELSE '12 - Cheque sem fundos - 2ª apresentação' END
  FROM orvex_fin.cheque_pre c, generate_series(1, 2) k
 WHERE c.data_baixa IS NULL AND c.data_vencimento < orvex_demo.hoje() - interval '2 days'
   AND (k = 1 OR c.data_vencimento < orvex_demo.hoje() - interval '12 days');

-- Returns: some invoiced orders came back in part, reported against the
-- order or straight against the invoice.
INSERT INTO orvex_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, codigo_cliente, sequencial_pedido,
                                              sequencial_nota_saida, data, id_motivo_devolucao, observacao, usuario)
SELECT row_number() OVER (ORDER BY n.data_saida, n.sequencial_nota_saida), n.codigo_empresa, n.codigo_cliente,
       CASE WHEN orvex_demo.rnd('bop', n.sequencial_nota_saida, 2) = 0 THEN n.sequencial_pedido END,
       n.sequencial_nota_saida, n.data_saida + interval '1 day',
       1 + orvex_demo.rnd('bom', n.sequencial_nota_saida, 6),
       'Devolução parcial registrada pelo motorista', 'LOGISTICA'
  FROM orvex_ven.nota_saida n
 WHERE orvex_demo.rnd('bo', n.sequencial_nota_saida, 33) = 0;

INSERT INTO orvex_ven.item_boletim_ocorrencia_dev (id_item_boletim_ocorrencia_dev, id_boletim_ocorrencia_dev, sequencial_produto,
                                                   quantidade, peso)
SELECT row_number() OVER (ORDER BY b.id_boletim_ocorrencia_dev, i.sequencial_item_nota_saida), b.id_boletim_ocorrencia_dev,
       i.sequencial_produto, CASE WHEN i.quantidade >= 2 THEN 1 ELSE i.quantidade END,
       round(i.peso / greatest(i.quantidade, 1), 3)
  FROM orvex_ven.boletim_ocorrencia_dev b
  JOIN (SELECT x.*, row_number() OVER (PARTITION BY x.sequencial_nota_saida ORDER BY x.sequencial_item_nota_saida) AS ordem
          FROM orvex_ven.item_nota_saida x
         WHERE x.sequencial_nota_saida IN (SELECT d.sequencial_nota_saida FROM orvex_ven.boletim_ocorrencia_dev d)) i
    ON i.sequencial_nota_saida = b.sequencial_nota_saida
 WHERE i.ordem = 1 OR orvex_demo.rnd('ibo', i.sequencial_item_nota_saida, 3) = 0;

-- Shipping history: a few loads were redelivered after a return.
INSERT INTO orvex_ven.historico_reentrega (id_historico_reentrega, sequencial_pedido, operacao, sequencial_romaneio,
                                           id_boletim_ocorrencia_dev, motivo, observacao, usuario, data)
SELECT row_number() OVER (ORDER BY b.id_boletim_ocorrencia_dev), n.sequencial_pedido, 'R', p.sequencial_romaneio,
       b.id_boletim_ocorrencia_dev, 'Cliente ausente na primeira entrega', 'Reentrega programada para o dia seguinte',
       'LOGISTICA', b.data + interval '1 day'
  FROM orvex_ven.boletim_ocorrencia_dev b
  JOIN orvex_ven.nota_saida n ON n.sequencial_nota_saida = b.sequencial_nota_saida
  JOIN orvex_ven.pedido p ON p.sequencial_pedido = n.sequencial_pedido
 WHERE b.id_motivo_devolucao = 5;
UPDATE orvex_ven.pedido p SET reentrega = 1
  FROM orvex_ven.historico_reentrega h WHERE h.sequencial_pedido = p.sequencial_pedido;

-- Stock transfers to the Paraná branch generate sales orders of their own;
-- a few of this week's orders of company 2 came from one.
INSERT INTO orvex_pcp.ordem_transferencia (id_ordem_transferencia, codigo_empresa_origem, codigo_empresa_destino, data, situacao,
                                           transf_sequencial_pedido, usuario)
SELECT row_number() OVER (ORDER BY p.sequencial_pedido), 1, 2, p.data_criacao - interval '1 hour', 'G', p.sequencial_pedido, 'PCP'
  FROM (SELECT p.sequencial_pedido, p.data_criacao FROM orvex_ven.pedido p
         WHERE p.codigo_empresa = 2 AND p.situacao IN ('E', 'A')
         ORDER BY p.sequencial_pedido DESC LIMIT 3) p;

-- Requests sent to the checkout service for the payment links (the token
-- requests are not logged; no credential is ever written here).
INSERT INTO orvex_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao,
                                      resolve_integracao, id_resolve_integracao, json_envio, json_retorno, mensagem_retorno)
SELECT row_number() OVER (ORDER BY p.data_criacao, p.sequencial_pedido), 2, p.data_criacao + interval '15 minutes', 'I',
       p.sequencial_pedido::text, 'Sucesso', 0, NULL,
       json_build_object('OrderNumber', p.numero_pedido::text, 'type', 'Digital', 'name', 'Pedido ' || p.numero_pedido,
                         'price', (round(COALESCE(p.valor_negociado, 0) * 110))::text, 'showDescription', 'false')::text,
       json_build_object('id', p.id_link, 'shortUrl', p.url_link)::text,
       'Link de pagamento criado'
  FROM orvex_ven.pedido p
 WHERE p.id_link IS NOT NULL;
UPDATE orvex_mat.integracao_recurso r
   SET ponteiro_integracao = (SELECT max(l.timestamp_log) FROM orvex_mat.integracao_log l WHERE l.id_integracao_recurso = r.id_integracao_recurso),
       ultima_mensagem = 'Link de pagamento criado'
 WHERE r.id_integracao_recurso = 2;

-- Payment links of this week still to be sent to the client.
INSERT INTO orvex_ven.notificacao_link_pagamento (id_notificacao_link_pagamento, sequencial_pedido, url_link, data_criacao, data_envio)
SELECT row_number() OVER (ORDER BY p.sequencial_pedido), p.sequencial_pedido, p.url_link, p.data_criacao + interval '16 minutes',
       CASE WHEN p.cartao_situacao <> 'P' THEN p.data_criacao + interval '20 minutes' END
  FROM orvex_ven.pedido p
 WHERE p.id_link IS NOT NULL AND p.data_emissao >= orvex_demo.domingo();
