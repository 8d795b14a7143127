-- The situation of an order as "Minhas Vendas", the desk's "Vendas" counter
-- and the order inquiry show it: one row per order with the values the
-- classification reads and the code and text of the first rule that holds.
-- Readers filter on the order's own columns (company, emission date, typist),
-- which the planner pushes into the view, so only the chosen orders are
-- valued.
--
--   VALOR_TOTAL   sum over the items of quantity × VALOR_UNITARIO, where the
--                 quantity is, for an expedited item (EXPEDIDO 1)
--                   by unit ('U') of a product kept in KG (weight unit, else
--                   measure unit): QUANTIDADE_PESO, else QUANTIDADE × PESO_LIQUIDO
--                   by unit not in KG: QUANTIDADE_EXPEDIDO, else QUANTIDADE
--                   by weight: QUANTIDADE_PESO, else QUANTIDADE
--                 for an item not expedited
--                   by unit in KG: QUANTIDADE × PESO_LIQUIDO
--                   otherwise: QUANTIDADE
--                 0 when the order has no items.
--   PEDIDO_MINIMO the agent's minimum for the order's charge kind, 0 when none.
--   QUANTIA_ITENS, COUNT_EXPEDIDO, QUANTIDADE_PESO, QUANTIDADE_EXPEDIDO,
--   PEDIDO_MIX, CORTE_AUTOMATICO_PEDIDO, PESO: as named; 0 when none.
--
--   SITUACAO_PED_FILTRO / SITUACAO_PED, the first that holds:
--     P "Pendente"     FECHADO 1, SITUACAO 'E', items, (PEDIDO_MIX 0 or FECHADO 1)
--                      and (VALOR_TOTAL >= PEDIDO_MINIMO or automatic cut)
--     I "Incompleto"   SITUACAO not C/F/R and (not closed, no items, below the
--                      minimum without automatic cut, or Sintegra 'N')
--     E "Expedido"     SITUACAO 'A' and every item expedited
--     X "Em Expedição" SITUACAO 'A' and some quantity or weight expedited
--     A "Aprovado"     SITUACAO 'A'
--     C "Cancelado", F "Faturado", R "Reprovado": SITUACAO C, F, R
--   An order matching none has both null and shows under no situation box.
--   An empty FECHADO counts as 0: the order is still open, so it is
--   "Incompleto" (it was never closed).
--
--   The invoice columns come from the order's latest invoice (emission date,
--   then key).
CREATE OR REPLACE VIEW orvex_ven.situacao_pedido AS
SELECT T.*,
       (CASE T.SITUACAO_PED_FILTRO
          WHEN 'P' THEN 'Pendente'
          WHEN 'I' THEN 'Incompleto'
          WHEN 'E' THEN 'Expedido'
          WHEN 'X' THEN 'Em Expedição'
          WHEN 'A' THEN 'Aprovado'
          WHEN 'C' THEN 'Cancelado'
          WHEN 'F' THEN 'Faturado'
          WHEN 'R' THEN 'Reprovado'
        END)::varchar(20) AS SITUACAO_PED
  FROM (SELECT V.*,
               (CASE
                  WHEN V.FECHADO = 1 AND V.SITUACAO = 'E' AND V.QUANTIA_ITENS > 0
                       AND (V.PEDIDO_MIX = 0 OR V.FECHADO = 1)
                       AND (V.VALOR_TOTAL >= V.PEDIDO_MINIMO OR V.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'P'
                  WHEN V.SITUACAO NOT IN ('C', 'F', 'R')
                       AND (V.FECHADO = 0 OR V.QUANTIA_ITENS = 0
                            OR (V.VALOR_TOTAL < V.PEDIDO_MINIMO AND V.CORTE_AUTOMATICO_PEDIDO = 0)
                            OR V.SITUACAO_SINTEGRA = 'N') THEN 'I'
                  WHEN V.SITUACAO = 'A' AND V.QUANTIA_ITENS = V.COUNT_EXPEDIDO THEN 'E'
                  WHEN V.SITUACAO = 'A' AND (V.QUANTIDADE_EXPEDIDO <> 0 OR V.QUANTIDADE_PESO <> 0) THEN 'X'
                  WHEN V.SITUACAO = 'A' THEN 'A'
                  WHEN V.SITUACAO = 'C' THEN 'C'
                  WHEN V.SITUACAO = 'F' THEN 'F'
                  WHEN V.SITUACAO = 'R' THEN 'R'
                END)::varchar(1) AS SITUACAO_PED_FILTRO
          FROM (SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.CODIGO_EMPRESA, PEDIDO.DATA_EMISSAO,
                       PEDIDO.USUARIO_DIGITACAO, PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.SITUACAO,
                       COALESCE(PEDIDO.FECHADO, 0) AS FECHADO, PEDIDO.SITUACAO_SINTEGRA,
                       COALESCE(I.VALOR_TOTAL, 0) AS VALOR_TOTAL,
                       COALESCE(ECR.PEDIDO_MINIMO, 0) AS PEDIDO_MINIMO,
                       COALESCE(I.QUANTIA_ITENS, 0) AS QUANTIA_ITENS,
                       COALESCE(I.COUNT_EXPEDIDO, 0) AS COUNT_EXPEDIDO,
                       COALESCE(I.QUANTIDADE_PESO, 0) AS QUANTIDADE_PESO,
                       COALESCE(I.QUANTIDADE_EXPEDIDO, 0) AS QUANTIDADE_EXPEDIDO,
                       (CASE WHEN TP.TIPO_QTDE_NEGOCIADA = 'P' AND TP.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1 ELSE 0 END)
                         AS PEDIDO_MIX,
                       COALESCE(PA.CORTE_AUTOMATICO_PEDIDO, 0) AS CORTE_AUTOMATICO_PEDIDO,
                       COALESCE(I.PESO, 0) AS PESO,
                       to_char(COALESCE(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:MI:SS')
                         AS DATA_CRIACAO_TRATADA,
                       (CASE PEDIDO.SITUACAO_SINTEGRA
                          WHEN 'N' THEN 'Não foi possível consultar...'
                          WHEN 'H' THEN 'HABILITADO'
                          WHEN 'B' THEN 'NÃO HABILITADO - VENDA BLOQUEADA!'
                          WHEN 'F' THEN 'HABILITADO PELO USUÁRIO'
                        END)::varchar(60) AS DESCRICAO_SITUACAO_SINTEGRA,
                       NF.NOTA_SAIDA, NF.SERIE, NF.MODELO, NF.ESPECIE,
                       (CASE NF.SITUACAO_NF
                          WHEN 'G' THEN 'Gerada'
                          WHEN 'I' THEN 'Autorizada'
                          WHEN 'C' THEN 'Cancelada'
                          WHEN 'R' THEN 'Denegada'
                        END)::varchar(20) AS SITUACAO_NF
                  FROM ORVEX_VEN.PEDIDO PEDIDO
                  LEFT JOIN ORVEX_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
                  LEFT JOIN ORVEX_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
                  LEFT JOIN ORVEX_FIN.ESPECIE_COBRANCA_REPRES ECR
                         ON ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                        AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
                  LEFT JOIN LATERAL (
                       SELECT COUNT(*) AS QUANTIA_ITENS,
                              COUNT(CASE WHEN IP.EXPEDIDO = 1 THEN 1 END) AS COUNT_EXPEDIDO,
                              SUM(IP.QUANTIDADE_PESO) AS QUANTIDADE_PESO,
                              SUM(IP.QUANTIDADE_EXPEDIDO) AS QUANTIDADE_EXPEDIDO,
                              SUM(CASE WHEN IP.TIPO_UNIDADE_MEDIDA = 'P' THEN IP.QUANTIDADE
                                       ELSE PR.PESO_LIQUIDO * IP.QUANTIDADE END) AS PESO,
                              SUM(IP.VALOR_UNITARIO *
                                  (CASE WHEN IP.EXPEDIDO = 1 AND IP.TIPO_UNIDADE_MEDIDA = 'U'
                                             AND COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                          THEN COALESCE(IP.QUANTIDADE_PESO, IP.QUANTIDADE * PR.PESO_LIQUIDO)
                                        WHEN IP.EXPEDIDO = 1 AND IP.TIPO_UNIDADE_MEDIDA = 'U'
                                          THEN COALESCE(IP.QUANTIDADE_EXPEDIDO, IP.QUANTIDADE)
                                        WHEN IP.EXPEDIDO = 1
                                          THEN COALESCE(IP.QUANTIDADE_PESO, IP.QUANTIDADE)
                                        WHEN IP.TIPO_UNIDADE_MEDIDA = 'U'
                                             AND COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                          THEN IP.QUANTIDADE * PR.PESO_LIQUIDO
                                        ELSE IP.QUANTIDADE END)) AS VALOR_TOTAL
                         FROM ORVEX_VEN.ITEM_PEDIDO IP
                         LEFT JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO
                        WHERE IP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) I ON TRUE
                  LEFT JOIN LATERAL (
                       SELECT N.NOTA_SAIDA, N.SERIE, N.MODELO, N.ESPECIE, N.SITUACAO_NF
                         FROM ORVEX_VEN.NOTA_SAIDA N
                        WHERE N.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                        ORDER BY N.DATA_EMISSAO DESC, N.SEQUENCIAL_NOTA_SAIDA DESC
                        LIMIT 1) NF ON TRUE) V) T;

GRANT SELECT ON orvex_ven.situacao_pedido TO orvex_user;
