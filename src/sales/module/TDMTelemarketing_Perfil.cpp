// The client's profile: last purchases, credit and limits, receivables,
// blocks, occurrences, returns and the charts of the last twelve months.
#include "sales/module/TDMTelemarketing.h"

#include "sales/module/FormatosExibicao.h"

#include "data/Connection.h"
#include "data/Field.h"
#include "data/Query.h"

namespace orvex::sales {

namespace {

// Value of an item row I of product PR: unit items of a product weighed in
// KG by their weight, other unit items by the units shipped (or ordered),
// weight items by the kilograms; two decimals.
#define ORVEX_SQL_VALOR_ITEM \
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'" \
    "            THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO" \
    "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO" \
    "            ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)"

// The items of the client's last :QTD orders (all when 0 or null; only
// :SEQUENCIAL_PEDIDO when not 0), newest delivery first, with the order's
// situation texts. The minimum order is that of the order's agent for its
// charge kind.
const QString SqlUltimasCompras = QStringLiteral(
    "WITH PEDIDOS AS ("
    " SELECT P.*, ROW_NUMBER() OVER (ORDER BY NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) DESC NULLS LAST,"
    "                                         P.SEQUENCIAL_PEDIDO DESC) ORDEM"
    "   FROM ORVEX_VEN.PEDIDO P"
    "  WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    "    AND (NVL(:SEQUENCIAL_PEDIDO, 0) = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"
    "), RESUMO AS ("
    " SELECT P.SEQUENCIAL_PEDIDO,"
    "        (SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    "            AND I.CANCELADO = 0) ITENS,"
    "        (SELECT NVL(SUM(" ORVEX_SQL_VALOR_ITEM "), 0) FROM ORVEX_VEN.ITEM_PEDIDO I"
    "           JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "          WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND I.CANCELADO = 0) TOTAL,"
    "        NVL((SELECT ER.PEDIDO_MINIMO FROM ORVEX_FIN.ESPECIE_COBRANCA_REPRES ER"
    "              WHERE ER.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE"
    "                AND ER.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) MINIMO,"
    "        (NVL(P.EXPEDIDO, 0) = 1 OR EXISTS (SELECT 1 FROM ORVEX_VEN.ITEM_PEDIDO I"
    "            JOIN ORVEX_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
    "           WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)) EM_EXPEDICAO,"
    "        (SELECT R.NUMERO_LACRE FROM ORVEX_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO) LACRE"
    "   FROM PEDIDOS P"
    "  WHERE NVL(:QTD, 0) = 0 OR P.ORDEM <= :QTD"
    ")"
    " SELECT /*PROG# 7526*/ P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.CODIGO_EMPRESA, P.CODIGO_CLIENTE,"
    " P.CODIGO_REPRESENTANTE, P.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_CONDICAO_PAGAMENTO,"
    " P.SEQUENCIAL_CATEGORIA_PEDIDO, P.ID_ESPECIE_COBRANCA, P.SEQUENCIAL_LOCAL_ENTREGA, P.SITUACAO,"
    " P.DATA_EMISSAO, P.DATA_ENTREGA, NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) DATA,"
    " CP.DESCRICAO DESCRICAO_CONDICAO, T.NUMERO_TABELA,"
    " I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO,"
    " PR.CODIGO_UNIDADE_MEDIDA, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO,"
    " " ORVEX_SQL_VALOR_ITEM " VALOR_TOTAL, R.TOTAL VALOR_TOTAL_PEDIDO,"
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ELSE I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) END, 3) PESO,"
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE"
    "            ELSE I.QUANTIDADE * NVL(CASE WHEN UPPER(PR.CODIGO_UNIDADE_PESO) = 'CX'"
    "                                         THEN PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0)"
    "                                         ELSE PR.PESO_LIQUIDO END, 0) END, 3) PESO_EXIBICAO,"
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE"
    "      ELSE ROUND(I.QUANTIDADE / NULLIF(CASE WHEN UPPER(PR.CODIGO_UNIDADE_PESO) = 'CX'"
    "                                            THEN PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0)"
    "                                            ELSE PR.PESO_LIQUIDO END, 0) + 0.499) END QUANTIDADE_EXIBICAO,"
    " I.QUANTIDADE_CORTE,"
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE_CORTE"
    "            ELSE I.QUANTIDADE_CORTE * NVL(PR.PESO_LIQUIDO, 0) END, 3) PESO_CORTE,"
    " CASE WHEN NVL(I.QUANTIDADE_CORTE, 0) > 0 THEN I.QUANTIDADE_CORTE END QTDE_CORTE_NULO,"
    " CASE WHEN NVL(I.QUANTIDADE_CORTE, 0) > 0"
    "      THEN ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE_CORTE"
    "                      ELSE I.QUANTIDADE_CORTE * NVL(PR.PESO_LIQUIDO, 0) END, 3) END PESO_CORTE_NULO,"
    " CASE WHEN P.SITUACAO = 'E' AND R.ITENS > 0 AND R.TOTAL >= R.MINIMO THEN 'Pendente'"
    "      WHEN P.SITUACAO <> 'C' AND (R.ITENS = 0 OR R.TOTAL < R.MINIMO) THEN 'Incompleto'"
    "      WHEN R.EM_EXPEDICAO AND P.SITUACAO = 'A' AND R.LACRE IS NULL THEN 'Em Expedição'"
    "      WHEN R.EM_EXPEDICAO AND P.SITUACAO = 'A' THEN 'Expedido'"
    "      WHEN P.SITUACAO = 'A' THEN 'Aprovado'"
    "      WHEN P.SITUACAO = 'C' THEN 'Cancelado'"
    "      WHEN P.SITUACAO = 'F' THEN 'Faturado' || ' NF: ' || NVL(ORVEX_VEN.NOTAS_PEDIDO(P.SEQUENCIAL_PEDIDO), '')"
    "      WHEN P.SITUACAO = 'R' THEN 'Reprovado' END \"Situação\","
    " CASE P.SITUACAO WHEN 'C' THEN 'Cancelado' WHEN 'R' THEN 'Reprovado' WHEN 'E' THEN 'Pendente'"
    "      ELSE 'Aprovado' END \"Situação Aprovação\""
    " FROM PEDIDOS P"
    " JOIN RESUMO R ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " LEFT JOIN ORVEX_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " LEFT JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " LEFT JOIN ORVEX_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
    " LEFT JOIN ORVEX_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO"
    " ORDER BY P.ORDEM, PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO");

// Last block of the client as shown ("dd/mm/yyyy hh:mi"), null when never blocked.
#define ORVEX_SQL_ULTIMO_BLOQUEIO(cliente) \
    " (SELECT TO_CHAR(MAX(H.DATA), 'DD/MM/YYYY HH24:MI') FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H" \
    "   WHERE H.CODIGO_CLIENTE = " cliente " AND H.TIPO = 'B') ULTIMO_BLOQUIEO"

// Figures of the client alone: its own registered limits, with null taken as 0, its debt and its
// pending orders. CODIGO_EMPRESA affects only the pending orders; the debt is asked for without a
// company. With a limit of 10000, a debt of 4000 and 1500 pending, SALDO is 4500, and it turns
// negative once debt and orders pass the limit. The outer SELECT exists so that SALDO can use the
// aliases without calling the functions a second time.
const QString SqlFinanceiro = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.*, X.LIMITE_CREDITO - X.LIMITE_DEBITO - X.PEDIDOS_PENDENTES SALDO FROM ("
    " SELECT C.CODIGO_CLIENTE, NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO, NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO,"
    " ORVEX_FIN.PKG_CLIENTE__VALOR_DEBITO(CODIGO_CLIENTE) LIMITE_DEBITO,"
    " ORVEX_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(CODIGO_CLIENTE, :CODIGO_EMPRESA) PEDIDOS_PENDENTES,"
    ORVEX_SQL_ULTIMO_BLOQUEIO("C.CODIGO_CLIENTE")
    " FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// The same for the head-office group: the limit that holds for the client,
// the head office's limit per order, and the debt and pending orders of
// every client of the group (the client alone when it has no head office).
const QString SqlFinanceiroRede = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.*, X.LIMITE_CREDITO - X.LIMITE_DEBITO - X.PEDIDOS_PENDENTES SALDO FROM ("
    " SELECT C.CODIGO_CLIENTE, ORVEX_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE) LIMITE_CREDITO,"
    " NVL((SELECT M.LIMITE_PEDIDO FROM ORVEX_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ"
    "       ORDER BY M.CODIGO_CLIENTE LIMIT 1), 0) LIMITE_PEDIDO,"
    " (SELECT NVL(SUM(ORVEX_FIN.PKG_CLIENTE__VALOR_DEBITO(G.CODIGO_CLIENTE)), 0) FROM ORVEX_FIN.CLIENTE G"
    "   WHERE G.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
    "      OR (C.CGC_MATRIZ IS NOT NULL AND (G.CGC = C.CGC_MATRIZ OR G.CGC_MATRIZ = C.CGC_MATRIZ))) LIMITE_DEBITO,"
    " (SELECT NVL(SUM(ORVEX_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(G.CODIGO_CLIENTE, :CODIGO_EMPRESA)), 0)"
    "    FROM ORVEX_FIN.CLIENTE G"
    "   WHERE G.CODIGO_CLIENTE = C.CODIGO_CLIENTE"
    "      OR (C.CGC_MATRIZ IS NOT NULL AND (G.CGC = C.CGC_MATRIZ OR G.CGC_MATRIZ = C.CGC_MATRIZ))) PEDIDOS_PENDENTES,"
    ORVEX_SQL_ULTIMO_BLOQUEIO("C.CODIGO_CLIENTE")
    " FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// Titles ('TIT', with and without an order or invoice of origin) and
// post-dated cheques ('CHE', with their last return) of the companies that
// take part in the credit, settled and/or open as asked, newest due first.
const QString SqlTitulosReceber = QStringLiteral(
    "SELECT /*PROG# 7526*/ V.*,"
    " COUNT(*) OVER () QUANTIDADE_TITULO, SUM(V.VALOR) OVER () VALOR_TOTAL_TITULO,"
    " SUM(V.VALOR_ABERTO) OVER () TOTAL_ABERTO"
    " FROM ("
    " SELECT 'TIT' TIPO, T.SEQUENCIAL_TITULO_RECEBER SEQUENCIAL, T.CODIGO_EMPRESA, T.DATA_EMISSAO, T.CHAVE,"
    "        T.NUMERO_TITULO, T.PARCELA,"
    "        (SELECT MAX(N.NOTA_SAIDA) FROM ORVEX_VEN.NOTA_SAIDA N"
    "          WHERE N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA"
    "             OR N.SEQUENCIAL_NOTA_SAIDA IN (SELECT RT.SEQUENCIAL_NOTA_SAIDA FROM ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
    "                                             WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)"
    "             OR N.SEQUENCIAL_PEDIDO IN (SELECT RT.SEQUENCIAL_PEDIDO FROM ORVEX_FIN.RELACIONAMENTO_TITULO_RECEBER RT"
    "                                         WHERE RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)) NOTA_SAIDA,"
    "        T.DATA_VENCIMENTO, T.VALOR, T.DATA_BAIXA, T.VALOR_RECEBIDO,"
    "        ORVEX_FIN.PKG_TITULO_RECEBER__VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ATUALIZADO,"
    "        ORVEX_FIN.PKG_TITULO_RECEBER__VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,"
    "        T.ID_ESPECIE_COBRANCA CODIGO_ESPECIE, B.DESCRICAO DESCRICAO_BAIXA,"
    "        CAST(NULL AS TIMESTAMP(0)) DATA_DEVOLUCAO, CAST(NULL AS VARCHAR(100)) MOTIVO_DEVOLUCAO"
    "   FROM ORVEX_FIN.TITULO_RECEBER T"
    "   JOIN ORVEX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
    "   LEFT JOIN ORVEX_FIN.TIPO_BAIXA B ON B.ID_TIPO_BAIXA = T.ID_TIPO_BAIXA"
    "  WHERE T.CODIGO_CLIENTE = :CODIGO_CLIENTE AND EM.PARTICIPA_CREDITO_COBRANCA = 1"
    " UNION ALL"
    " SELECT 'CHE', C.SEQUENCIAL_CHEQUE_PRE, C.CODIGO_EMPRESA, C.DATA_EMISSAO, C.BANCO || '/' || C.AGENCIA || '/' || C.CONTA,"
    "        C.NUMERO_CHEQUE, NULL, ORVEX_VEN.NOTA_SAIDA_CHEQUE(C.SEQUENCIAL_CHEQUE_PRE),"
    "        C.DATA_VENCIMENTO, C.VALOR, C.DATA_BAIXA, C.VALOR_RECEBIDO,"
    "        ORVEX_FIN.PKG_CHEQUE_PRE__VALOR_ATUALIZADO(C.SEQUENCIAL_CHEQUE_PRE, date_trunc('day', orvex.sysdate())),"
    "        ORVEX_FIN.PKG_CHEQUE_PRE__VALOR_ABERTO(C.SEQUENCIAL_CHEQUE_PRE),"
    "        NULL, NULL, D.DATA_DEVOLUCAO, D.MOTIVO_DEVOLUCAO"
    "   FROM ORVEX_FIN.CHEQUE_PRE C"
    "   JOIN ORVEX_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = C.CODIGO_EMPRESA"
    "   LEFT JOIN LATERAL (SELECT D.DATA_DEVOLUCAO, D.MOTIVO_DEVOLUCAO FROM ORVEX_FIN.DEVOLUCAO_CHEQUE_PRE D"
    "                       WHERE D.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE"
    "                       ORDER BY D.DATA_DEVOLUCAO DESC, D.ID_DEVOLUCAO_CHEQUE_PRE DESC LIMIT 1) D ON TRUE"
    "  WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND EM.PARTICIPA_CREDITO_COBRANCA = 1"
    " ) V"
    " WHERE (((:LIQUIDADOS = 1) AND (V.Data_Baixa IS NOT NULL)) OR ((:ABERTOS = 1) AND (V.Data_Baixa IS NULL)))"
    " ORDER BY V.DATA_VENCIMENTO DESC, V.TIPO DESC, V.SEQUENCIAL DESC");

// Head-office group of a client with a head office (itself and every client
// sharing its head office's CNPJ).
#define ORVEX_SQL_GRUPO(cliente) \
    " (G.CODIGO_CLIENTE = " cliente ".CODIGO_CLIENTE OR (" cliente ".CGC_MATRIZ IS NOT NULL" \
    "  AND (G.CGC = " cliente ".CGC_MATRIZ OR G.CGC_MATRIZ = " cliente ".CGC_MATRIZ)))"

// The clients come from the rows of CLAUSULA_IN under key 1, so those must be in place before
// opening; there are no parameters. LIMITE_DISPONIVEL leaves pending orders out, unlike the SALDO
// of the other credit statements. MAIOR_COMPRA looks at the titles of the whole head-office group,
// ULTIMA_COMPRA at the client's own: if the head office has a title of 9000 and the client's
// largest is 4000, 9000 is shown. ATRASO is the longest delay among settled titles, where early
// payment counts as 0; it is null when nothing was settled.
const QString SqlDadosCredito = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.*, X.LIMITE_CREDITO - X.VALOR_DEBITO LIMITE_DISPONIVEL FROM ("
    " SELECT c.codigo_cliente, c.data_cadastro, s.descricao situacao_cliente,"
    " orvex_fin.pkg_cliente__limite_credito(c.codigo_cliente) limite_credito,"
    " orvex_fin.pkg_cliente__valor_debito(c.codigo_cliente) valor_debito,"
    " orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vencido(c.codigo_cliente) vencido,"
    " orvex_fin.pkg_cliente_acumulo_debito__valor_debito_vincendo(c.codigo_cliente) vincendo,"
    " orvex_fin.pkg_cliente_acumulo_debito__valor_debito_a_vencer(c.codigo_cliente) a_vencer,"
    " mc.valor maior_compra, mc.data_emissao data_maior_compra,"
    " uc.valor ultima_compra, uc.data_emissao data_ultima_compra,"
    " orvex_fin.pkg_cliente_acumulo_debito__maior_acumulo(c.codigo_cliente) maior_acumulo,"
    " orvex_fin.pkg_cliente_acumulo_debito__data_maior_acumulo(c.codigo_cliente) data_maior_acumulo,"
    " (SELECT MAX(GREATEST(t.data_baixa::date"
    "          - orvex_fin.pkg_financeiro__vencimento_prorrogado(t.data_vencimento)::date, 0))"
    "    FROM orvex_fin.titulo_receber t WHERE t.codigo_cliente = c.codigo_cliente AND t.data_baixa IS NOT NULL) atraso,"
    " orvex_fin.pkg_cliente__media_dias_atraso(c.codigo_cliente,'A') media_dias_atraso"
    " FROM orvex_fin.cliente c"
    " LEFT JOIN orvex_fin.situacao_cliente s ON s.codigo_situacao = c.codigo_situacao"
    " LEFT JOIN LATERAL (SELECT t.valor, t.data_emissao FROM orvex_fin.titulo_receber t"
    "                      JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"
    "                      JOIN orvex_fin.cliente g ON g.codigo_cliente = t.codigo_cliente"
    "                     WHERE e.participa_credito_cobranca = 1 AND" ORVEX_SQL_GRUPO("c")
    "                     ORDER BY t.valor DESC, t.data_emissao DESC LIMIT 1) mc ON TRUE"
    " LEFT JOIN LATERAL (SELECT t.valor, t.data_emissao FROM orvex_fin.titulo_receber t"
    "                      JOIN orvex_fis.empresa e ON e.codigo_empresa = t.codigo_empresa"
    "                     WHERE e.participa_credito_cobranca = 1 AND t.codigo_cliente = c.codigo_cliente"
    "                     ORDER BY t.data_emissao DESC, t.sequencial_titulo_receber DESC LIMIT 1) uc ON TRUE"
    " WHERE c.codigo_cliente IN (SELECT numero FROM orvex.clausula_in WHERE chave = 1)) X"
    " ORDER BY X.CODIGO_CLIENTE");

// Finds the whole group from any member. For a branch, CGC_MATRIZ brings the head office and the
// sister branches, and CGC the branch itself; for a head office, its own CGC brings it and the
// branches that name it. A null parameter simply matches nothing, so the other one still works.
const QString SqlMatrizFilial = QStringLiteral(
    "SELECT /*PROG# 7526*/ C.CODIGO_CLIENTE FROM ORVEX_FIN.CLIENTE C"
    " WHERE C.CGC IN (:CGC, :CGC_MATRIZ) OR C.CGC_MATRIZ IN (:CGC, :CGC_MATRIZ)"
    " ORDER BY C.CODIGO_CLIENTE");

// Only type 'B' reads as blocked; any other value, null included, is shown as 'Desbloqueado'. The
// LEFT JOIN keeps entries that have no earlier situation, and the CASE leaves SITUACAO_ANTERIOR
// null for them. The history number decides the order of entries with the same date.
const QString SqlBloqueio = QStringLiteral(
    "SELECT /*PROG# 7526*/ H.DATA, H.MOTIVO, CASE WHEN H.TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END TIPO,"
    " H.USUARIO, CASE WHEN S.SEQUENCIAL_SITUACAO_CLIENTE IS NOT NULL"
    "                 THEN S.CODIGO_SITUACAO || ' - ' || S.DESCRICAO END SITUACAO_ANTERIOR"
    " FROM ORVEX_FIN.HISTORICO_BLOQUEIO_CLIENTE H"
    " LEFT JOIN ORVEX_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = H.SEQUENCIAL_SITUACAO_ANTERIOR"
    " WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO DESC");

// Details recorded on the occurrence win over those of the call it belongs to: contact, telephone
// and agent fall back to the call only when null. The date works the other way round, taking the
// end of the call, then its start, then the occurrence's own date. Occurrences without a call stay
// in the list through the LEFT JOIN. ORDER BY 1 means the first selected column, so moving DATA
// would change the sorting.
const QString SqlOcorrencias = QStringLiteral(
    "SELECT /*PROG# 7526*/ NVL(A.FINAL_ATENDIMENTO, NVL(A.INICIO_ATENDIMENTO, H.DATA)) DATA,"
    " T.DESCRICAO DESCRICAO_OCORRENCIA, H.OBSERVACAO, NVL(H.NOME_CONTATO, A.NOME_CONTATO) NOME_CONTATO,"
    " NVL(H.TELEFONE, A.TELEFONE) TELEFONE, NVL(R.NOME_FANTASIA, R.RAZAO_SOCIAL) AGENTE,"
    " H.ID_HISTORICO_OCORRENCIA, H.SEQUENCIAL_PEDIDO"
    " FROM ORVEX_CRM.HISTORICO_OCORRENCIA H"
    " LEFT JOIN ORVEX_CRM.ATENDIMENTO_CALLCENTER A ON A.ID_ATENDIMENTO_CALLCENTER = H.ID_ATENDIMENTO_CALLCENTER"
    " LEFT JOIN ORVEX_CRM.TIPO_OCORRENCIA T ON T.ID_TIPO_OCORRENCIA = H.ID_TIPO_OCORRENCIA"
    " LEFT JOIN ORVEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = NVL(H.ID_AGENTE_VENDAS, A.ID_AGENTE_VENDAS)"
    " WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY 1 DESC, H.ID_HISTORICO_OCORRENCIA DESC");

// Return reports, tied to an invoice directly or through their order.
const QString SqlBO = QStringLiteral(
    "SELECT /*PROG# 7526*/ B.DATA, B.ID_BOLETIM_OCORRENCIA_DEV, N.NOTA_SAIDA, N.DATA_SAIDA,"
    " M.DESCRICAO DESCRICAO_MOTIVO,"
    " (SELECT NVL(SUM(IB.PESO), 0) FROM ORVEX_VEN.ITEM_BOLETIM_OCORRENCIA_DEV IB"
    "   WHERE IB.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV) PESO,"
    " B.SEQUENCIAL_PEDIDO, B.OBSERVACAO"
    " FROM ORVEX_VEN.BOLETIM_OCORRENCIA_DEV B"
    " LEFT JOIN ORVEX_VEN.MOTIVO_DEVOLUCAO M ON M.ID_MOTIVO_DEVOLUCAO = B.ID_MOTIVO_DEVOLUCAO"
    " LEFT JOIN LATERAL (SELECT N.NOTA_SAIDA, N.DATA_SAIDA FROM ORVEX_VEN.NOTA_SAIDA N"
    "                     WHERE N.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA"
    "                        OR (B.SEQUENCIAL_NOTA_SAIDA IS NULL AND N.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO)"
    "                     ORDER BY N.NOTA_SAIDA DESC LIMIT 1) N ON TRUE"
    " WHERE B.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " ORDER BY B.DATA DESC, B.ID_BOLETIM_OCORRENCIA_DEV DESC");

// Both conditions have to hold for a row to come back: the client has a credit analysis type, and
// its FORMA_ANALISE_CREDITO is 2. For other clients the result is empty, which a reader of the
// logo must expect. The logo itself can also be null in a returned row.
const QString SqlLogoTipoAnaliseCredito = QStringLiteral(
    "SELECT /*PROG# 7526*/ T.SUPPLIER_LOGOTIPO FROM ORVEX_FIN.CLIENTE C"
    " JOIN ORVEX_FIN.TIPO_ANALISE_CREDITO T ON T.ID_TIPO_ANALISE_CREDITO = C.ID_TIPO_ANALISE_CREDITO"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND C.FORMA_ANALISE_CREDITO = 2");

// Credit of the client for an order (the order itself left out of the
// pending orders): state registration without punctuation, in upper case.
const QString SqlCreditoCliente = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.*, X.LIMITE_CREDITO - X.VALOR_DEBITO - X.PEDIDOS_PENDENTES SALDO FROM ("
    " SELECT C.CODIGO_CLIENTE, UPPER(TRANSLATE(C.INSCRICAO_ESTADUAL, '.-/', '')) INSCRICAO_ESTADUAL, C.UF,"
    " C.TIPO_PESSOA, C.CGC, C.CGC_MATRIZ, NVL(C.LIMITE_CREDITO, 0) LIMITE_CREDITO, NVL(C.LIMITE_PEDIDO, 0) LIMITE_PEDIDO,"
    " C.TIPO_LIMITE_PEDIDO, C.BLOQUEIO_LIMITE, S.DESCRICAO SITUACAO_CLIENTE, C.CODIGO_SITUACAO,"
    " ORVEX_FIN.PKG_CLIENTE__VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO,"
    " ORVEX_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(:CODIGO_CLIENTE, :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO) PEDIDOS_PENDENTES"
    " FROM ORVEX_FIN.CLIENTE C"
    " LEFT JOIN ORVEX_FIN.SITUACAO_CLIENTE S ON S.CODIGO_SITUACAO = C.CODIGO_SITUACAO"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// Credit of the client's network: its head office's registration and
// limits, the limit that holds for the client and the group's debt and
// pending orders. The network is the head office's CNPJ: a branch's
// CGC_MATRIZ, or a head office's own CNPJ when some client names it as its
// CGC_MATRIZ; it holds the head office and every such branch. No row for a
// client that is neither a branch nor a head office with branches.
const QString SqlCreditoRede = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.*, X.LIMITE_CREDITO - X.VALOR_DEBITO - X.PEDIDOS_PENDENTES SALDO FROM ("
    " SELECT M.CODIGO_CLIENTE, UPPER(TRANSLATE(M.INSCRICAO_ESTADUAL, '.-/', '')) INSCRICAO_ESTADUAL, M.UF,"
    " M.TIPO_PESSOA, M.CGC, C.CGC_MATRIZ, ORVEX_FIN.PKG_CLIENTE__LIMITE_CREDITO(C.CODIGO_CLIENTE) LIMITE_CREDITO,"
    " NVL(M.LIMITE_PEDIDO, 0) LIMITE_PEDIDO, M.TIPO_LIMITE_PEDIDO, M.BLOQUEIO_LIMITE, S.DESCRICAO SITUACAO_CLIENTE,"
    " M.CODIGO_SITUACAO,"
    " (SELECT NVL(SUM(ORVEX_FIN.PKG_CLIENTE__VALOR_DEBITO(G.CODIGO_CLIENTE)), 0) FROM ORVEX_FIN.CLIENTE G"
    "   WHERE G.CGC = R.CNPJ_REDE OR G.CGC_MATRIZ = R.CNPJ_REDE) VALOR_DEBITO,"
    " (SELECT NVL(SUM(ORVEX_FIN.PKG_CLIENTE__PEDIDOS_PENDENTES(G.CODIGO_CLIENTE, :CODIGO_EMPRESA, :SEQUENCIAL_PEDIDO)), 0)"
    "    FROM ORVEX_FIN.CLIENTE G WHERE G.CGC = R.CNPJ_REDE OR G.CGC_MATRIZ = R.CNPJ_REDE) PEDIDOS_PENDENTES"
    " FROM ORVEX_FIN.CLIENTE C"
    " CROSS JOIN LATERAL (SELECT COALESCE(NULLIF(C.CGC_MATRIZ, ''),"
    "                     (SELECT C.CGC WHERE EXISTS (SELECT 1 FROM ORVEX_FIN.CLIENTE F WHERE F.CGC_MATRIZ = C.CGC)))"
    "                     CNPJ_REDE) R"
    " JOIN LATERAL (SELECT M.* FROM ORVEX_FIN.CLIENTE M WHERE M.CGC = R.CNPJ_REDE"
    "                ORDER BY M.CODIGO_CLIENTE LIMIT 1) M ON TRUE"
    " LEFT JOIN ORVEX_FIN.SITUACAO_CLIENTE S ON S.CODIGO_SITUACAO = M.CODIGO_SITUACAO"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X");

// Invoiced purchases of one product by the client, newest first, the first
// :NUMERO_LINHAS (all when 0).
const QString SqlUltimasComprasProduto = QStringLiteral(
    "SELECT /*PROG# 7526*/ X.\"Data\", X.\"Pedido\", X.\"Condição de Pagamento\", X.QUANTIDADE_EXIBICAO,"
    " X.PESO_EXIBICAO, X.\"Valor Unitário\", X.QUANTIDADE_FATURADA, X.CODIGO_PRODUTO, X.DESCRICAO,"
    " X.SEQUENCIAL_ITEM_PEDIDO, X.LINHA FROM ("
    " SELECT Y.*, ROW_NUMBER() OVER (ORDER BY Y.\"Data\" DESC, Y.DESCRICAO, Y.\"Pedido\" DESC) LINHA FROM ("
    " SELECT NVL(P.DATA_ENTREGA, P.DATA_EMISSAO) \"Data\", P.SEQUENCIAL_PEDIDO \"Pedido\","
    " CP.DESCRICAO \"Condição de Pagamento\", PR.CODIGO_PRODUTO, PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO,"
    " I.VALOR_UNITARIO \"Valor Unitário\", Q.QF QUANTIDADE_FATURADA,"
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN"
    "        CASE WHEN UPPER(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)) = 'CX'"
    "             THEN ROUND(Q.QF / NULLIF(PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0), 0) + 0.499) END"
    "      WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    "        THEN ROUND(Q.QF / NULLIF(PR.PESO_LIQUIDO, 0) + 0.499)"
    "      ELSE Q.QF END QUANTIDADE_EXIBICAO,"
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' OR NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN Q.QF"
    "      ELSE Q.QF * CASE WHEN UPPER(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)) = 'CX'"
    "                       THEN PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) ELSE PR.PESO_LIQUIDO END"
    " END PESO_EXIBICAO"
    " FROM ORVEX_VEN.PEDIDO P"
    " JOIN ORVEX_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    " JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " LEFT JOIN ORVEX_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
    " CROSS JOIN LATERAL (SELECT CASE"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    "       THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * PR.PESO_LIQUIDO)"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)"
    "     ELSE NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) END QF) Q"
    " WHERE P.SITUACAO = 'F' AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND PR.CODIGO_PRODUTO = :CODIGO_PRODUTO) Y) X"
    " WHERE NVL(:NUMERO_LINHAS, 0) = 0 OR X.LINHA <= :NUMERO_LINHAS"
    " ORDER BY X.LINHA");

// Invoiced value per month of the clients under key 19, with a zero for
// every month under key 20 so that each month has a bar.
const QString SqlGraficoFaturamento = QStringLiteral(
    "SELECT /*PROG# 7526*/ TO_CHAR(TMP.MES, 'MM/YYYY') DESCRICAO, SUM(TMP.VALOR) VALOR, TMP.MES FROM ("
    " SELECT date_trunc('month', N.DATA_EMISSAO) MES, N.VALOR_TOTAL VALOR FROM ORVEX_VEN.NOTA_SAIDA N"
    "  WHERE N.CODIGO_CLIENTE IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 19)"
    "    AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND N.SITUACAO_NF <> 'C'"
    "    AND N.DATA_EMISSAO >= date_trunc('day', orvex.sysdate()) - INTERVAL '360 days'"
    " UNION ALL"
    " SELECT DISTINCT date_trunc('month', C.DATA), 0 FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 20) TMP"
    " GROUP BY TMP.MES ORDER BY TMP.MES");

// Invoiced kilograms per month, as above.
const QString SqlGraficoProdutoMes = QStringLiteral(
    "SELECT /*PROG# 7526*/ TO_CHAR(TMP.MES, 'MM/YYYY') DESCRICAO, SUM(TMP.VALOR) VALOR, TMP.MES FROM ("
    " SELECT date_trunc('month', N.DATA_EMISSAO) MES, NVL(I.PESO, 0) VALOR"
    "   FROM ORVEX_VEN.NOTA_SAIDA N JOIN ORVEX_VEN.ITEM_NOTA_SAIDA I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
    "  WHERE N.CODIGO_CLIENTE IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 19)"
    "    AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND N.SITUACAO_NF <> 'C'"
    "    AND N.DATA_EMISSAO >= date_trunc('day', orvex.sysdate()) - INTERVAL '365 days'"
    " UNION ALL"
    " SELECT DISTINCT date_trunc('month', C.DATA), 0 FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 20) TMP"
    " GROUP BY TMP.MES ORDER BY TMP.MES");

// Invoiced kilograms per product over the last 365 days, heaviest first.
const QString SqlGraficoProdutos = QStringLiteral(
    "SELECT /*PROG# 7526*/ SUBSTR(PR.DESCRICAO, 1, 20) || ' - ' || PR.CODIGO_PRODUTO DESCRICAO_GRAFICO,"
    " SUM(NVL(I.PESO, 0)) PESO_GRAFICO, PR.SEQUENCIAL_PRODUTO"
    " FROM ORVEX_VEN.NOTA_SAIDA N"
    " JOIN ORVEX_VEN.ITEM_NOTA_SAIDA I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"
    " JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " WHERE N.CODIGO_CLIENTE IN (SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 19)"
    "   AND N.CODIGO_EMPRESA = :CODIGO_EMPRESA AND N.SITUACAO_NF <> 'C'"
    "   AND N.DATA_EMISSAO >= date_trunc('day', orvex.sysdate()) - INTERVAL '365 days'"
    " GROUP BY PR.SEQUENCIAL_PRODUTO, PR.DESCRICAO, PR.CODIGO_PRODUTO"
    " ORDER BY 2 DESC, PR.CODIGO_PRODUTO");

// Clears key 20 only; the clients that the charts read under key 19 stay. Without this, days from
// an earlier run would remain, and their months would keep a zero bar after they had left the
// period.
const QString SqlLimpaDiasGraficos = QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 20");
// Inserts one row per day, both ends included, so 336 rows. The charts reduce them to distinct
// months: on 15 March 2025 the series starts on 14 April 2024 and gives the twelve months from
// April to March. The invoices are read over a longer span, 360 or 365 days, so an earlier month
// can still appear, but only when it has invoices.
const QString SqlDiasGraficos = QStringLiteral(
    "INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, DATA)"
    " SELECT 20, D FROM generate_series(date_trunc('day', orvex.sysdate()) - INTERVAL '335 days',"
    "                                   date_trunc('day', orvex.sysdate()), INTERVAL '1 day') D");

#undef ORVEX_SQL_VALOR_ITEM
#undef ORVEX_SQL_ULTIMO_BLOQUEIO
#undef ORVEX_SQL_GRUPO


} // namespace

// Gives each data set of the profile its statement, its default parameters and its handlers, and
// opens none of them. Parameters without a default below, such as CODIGO_CLIENTE and
// CODIGO_EMPRESA, have to be supplied before opening. Some statements also read CLAUSULA_IN: key 1
// for CDS_DadosCredito, key 19 for the three charts and key 20 for the two monthly ones.
void TDMTelemarketing::setUpPerfil()
{
    using Event = data::DataSet::Event;

    // One row per item; an order without items still gives one row with null item columns. The
    // first matching situation wins: an approved order of 80 with a minimum of 100 reads
    // 'Incompleto', because that test precedes the one for 'Aprovado'. For weight items
    // QUANTIDADE_EXIBICAO rounds the units up by adding 0.499: 10 kg of a 3 kg product gives 3.333
    // + 0.499 = 3.832, so 4, while exactly 9 kg stays at 3. For 'CX' products the unit weight is
    // first divided by the package quantity.
    CDS_UltimasCompras.setSql(SqlUltimasCompras);
    // The limit counts orders, not rows: ten orders of five items each return fifty rows.
    CDS_UltimasCompras.setParam(QStringLiteral("QTD"), 10);
    // 0 means no particular order. When one is given, the filter applies before the orders are
    // numbered, so that order gets position 1 and passes the limit of ten however old it is.
    CDS_UltimasCompras.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0);
    // Only formats are set here; the owner is not told of the opening, so the handler needs no
    // access to the module.
    CDS_UltimasCompras.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("VALOR_TOTAL"), QStringLiteral("VALOR_TOTAL_PEDIDO")}, QStringLiteral("#,##0.00"));
        // Unit prices keep four decimals while totals have two. 100 units at 2.3456 make 234.56,
        // which a price shown as 2.35 would not explain.
        formatos(ds, {QStringLiteral("VALOR_UNITARIO")}, QStringLiteral("#,##0.0000"));
        // PESO_CORTE_NULO holds the same weight as PESO_CORTE but is null when nothing was cut, so
        // such rows show an empty cell instead of zero.
        formatos(ds, {QStringLiteral("PESO"), QStringLiteral("PESO_EXIBICAO"), QStringLiteral("PESO_CORTE"),
                      QStringLiteral("PESO_CORTE_NULO")}, QStringLiteral("#,###0.000"));
        // The quantity is in kilograms for items of type 'P' and in units for type 'U'. Both share
        // these columns, hence three decimals for all: 12.345 kg must stay readable.
        formatos(ds, {QStringLiteral("QUANTIDADE"), QStringLiteral("QUANTIDADE_EXIBICAO"),
                      QStringLiteral("QUANTIDADE_CORTE"), QStringLiteral("QTDE_CORTE_NULO")}, QStringLiteral(",0.000"));
    });
    // The module adds nothing of its own before the post; whatever the row needs at that point is
    // up to the owner's handler.
    CDS_UltimasCompras.setHandler(Event::BeforePost, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_UltimasComprasBeforePost(ds); });
    });

    // This one and CDS_FinanceiroRede return the same column names, so the two can be read alike,
    // but the figures differ in scope: the client alone here, its group there.
    CDS_Financeiro.setSql(SqlFinanceiro);
    // The formats come before the call to the owner, so its handler already finds the amounts
    // formatted when it reads or shows them.
    CDS_Financeiro.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("LIMITE_DEBITO"),
                      QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("SALDO")}, QStringLiteral("#,###,###,##0.00"));
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_FinanceiroAfterOpen(ds); });
    });
    // Debt and pending orders are added up over the group, but the limit is asked for once, for
    // the client. A head office owing 3000 and branches owing 2000 and 1000 give a debt of 6000;
    // with a limit of 10000 and 500 pending, SALDO is 3500. LIMITE_PEDIDO is 0 when no client
    // carries the CNPJ named as head office. If several do, the one with the lowest code is used.
    CDS_FinanceiroRede.setSql(SqlFinanceiroRede);
    CDS_FinanceiroRede.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("LIMITE_DEBITO"),
                      QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("SALDO")}, QStringLiteral("#,###,###,##0.00"));
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_FinanceiroRedeAfterOpen(ds); });
    });

    // The count and the two totals are window sums taken after the settled/open filter, and each
    // row repeats them: titles of 100, 200 and 300 all carry 600. Read them from any one row and
    // never add them up; an empty result has no row to read them from. Cheques are included in the
    // totals too. For the same due date, titles come before cheques.
    CDS_TitulosReceber.setSql(SqlTitulosReceber);
    // The two switches are independent. As set here, only open entries are listed; 1 in both gives
    // everything, and 0 in both gives no rows.
    CDS_TitulosReceber.setParam(QStringLiteral("LIQUIDADOS"), 0);
    CDS_TitulosReceber.setParam(QStringLiteral("ABERTOS"), 1);
    // The total columns need formats of their own because they are fields of every row, not a
    // separate summary.
    CDS_TitulosReceber.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("VALOR"), QStringLiteral("VALOR_RECEBIDO"), QStringLiteral("VALOR_ATUALIZADO"),
                      QStringLiteral("VALOR_ABERTO"), QStringLiteral("VALOR_TOTAL_TITULO"), QStringLiteral("TOTAL_ABERTO")},
                 QStringLiteral("##,###,##0.00"));
    });

    // Can return several clients, one row each, in code order. The titles behind the largest and
    // the last purchase are joined with LEFT JOIN LATERAL and LIMIT 1, so a client that never
    // bought keeps its row with nulls there, and one with many titles is not repeated.
    CDS_DadosCredito.setSql(SqlDadosCredito);
    CDS_DadosCredito.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("VALOR_DEBITO"), QStringLiteral("VENCIDO"),
                      QStringLiteral("VINCENDO"), QStringLiteral("A_VENCER"), QStringLiteral("LIMITE_DISPONIVEL"),
                      QStringLiteral("MAIOR_COMPRA"), QStringLiteral("ULTIMA_COMPRA"), QStringLiteral("MAIOR_ACUMULO")},
                 QStringLiteral("##,###,##0.00"));
        // These are days, not money. ATRASO is a difference of two dates and so a whole number,
        // while an average may have a fraction, for which the pattern leaves the decimals
        // optional.
        formatos(ds, {QStringLiteral("ATRASO"), QStringLiteral("MEDIA_DIAS_ATRASO")}, QStringLiteral("##,###,##0.##"));
    });

    // Returns client codes only, so there is nothing to format. CGC and CGC_MATRIZ of the client
    // in question must both be set before opening.
    Q_MatrizFilial.setSql(SqlMatrizFilial);
    CDS_Bloqueio.setSql(SqlBloqueio);
    CDS_Ocorrencias.setSql(SqlOcorrencias);
    // An invoice named in the report is used as it is; only when there is none does the order lead
    // to one. If that order was invoiced in notes 1001 and 1002, LIMIT 1 keeps 1002, so the report
    // stays on one row. Reports with no invoice at all are still listed, and PESO is 0 when the
    // report has no items.
    CDS_BO.setSql(SqlBO);
    CDS_BO.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("PESO")}, QStringLiteral("#,###,###,##0.000"));
    });
    CDS_logoTipoAnaliseCredito.setSql(SqlLogoTipoAnaliseCredito);

    // Shared by the two credit data sets, which works because both statements give these five
    // columns the same names. An alias changed in one statement has to be changed in the other and
    // here as well.
    auto formatosCredito = [](data::DataSet &ds) {
        formatos(ds, {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("LIMITE_PEDIDO"), QStringLiteral("VALOR_DEBITO"),
                      QStringLiteral("PEDIDOS_PENDENTES"), QStringLiteral("SALDO")}, QStringLiteral("#,###,###,##0.00"));
    };
    // The order being worked on is left out of the pending orders, so its value must still be
    // compared with SALDO. With a limit of 5000, a debt of 3000 and pending orders of 2000, 500 of
    // them from this order, SALDO is 5000 - 3000 - 1500 = 500. The registered limit is the
    // client's own here, not the one that holds through the head office.
    CDS_Credito_Cliente.setSql(SqlCreditoCliente);
    CDS_Credito_Cliente.setHandler(Event::AfterOpen, formatosCredito);
    // CODIGO_CLIENTE in the result is the head office's code, not necessarily the one passed in,
    // so it must not be used to find the client again. A head office asked about itself gets its
    // branches included here, while CDS_FinanceiroRede goes only by the client's CGC_MATRIZ. The
    // result is also empty when the head office's CNPJ is not registered as a client.
    CDS_Credito_Rede.setSql(SqlCreditoRede);
    CDS_Credito_Rede.setHandler(Event::AfterOpen, formatosCredito);

    // NUMERO_LINHAS has no default here, and null lists everything, as 0 does. For unit items of a
    // KG product the recorded weight is preferred over the ordered one. 12 units of 2.5 kg without
    // a recorded weight count as 30 kg and show 30 / 2.5 + 0.499 = 12.499, so 12 units; with 31.2
    // kg recorded, 12.48 + 0.499 gives 13. Weight items of a product not measured in 'CX' have no
    // displayed quantity.
    CDS_UltimasComprasProduto.setSql(SqlUltimasComprasProduto);
    CDS_UltimasComprasProduto.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        // The name must match the quoted alias in the statement to the letter, with its space and
        // accent.
        formatos(ds, {QStringLiteral("Valor Unitário")}, QStringLiteral("#,##0.0000"));
        // QUANTIDADE_FATURADA may be kilograms or units depending on the item and the product, so
        // it shares the three decimals of the weight.
        formatos(ds, {QStringLiteral("PESO_EXIBICAO"), QStringLiteral("QUANTIDADE_FATURADA")}, QStringLiteral(",0.000"));
        // The units derived from a weight are already rounded to whole numbers by the statement,
        // so no decimals are shown.
        formatos(ds, {QStringLiteral("QUANTIDADE_EXIBICAO")}, QStringLiteral("#,###,###,##0"));
    });

    // UNION ALL matters: a plain UNION would merge two invoices of 500 in the same month into one,
    // giving 500 instead of 1000. Rows are sorted by the month as a date, because as text
    // '01/2025' would come before '12/2024'. Q_ClausulaInGraficos has to run first, or months
    // without invoices have no bar.
    Q_GraficoFaturamento.setSql(SqlGraficoFaturamento);
    // VALOR holds kilograms here, under the same column names as the billing chart, so both can be
    // drawn the same way. The weight comes from the invoice items, so an invoice without items
    // adds nothing.
    Q_GraficoProdutoMes.setSql(SqlGraficoProdutoMes);
    // Needs the clients under key 19 but not the days under key 20, as it has no time axis.
    // Grouping goes by the product's number, so two products whose descriptions share their first
    // 20 characters stay separate, and the code in the label tells them apart. Nothing limits the
    // number of products returned.
    Q_GraficoProdutos.setSql(SqlGraficoProdutos);
}

// Renews the days under key 20 that give the two monthly charts their empty months. Call it before
// opening them, and again when the date changes, since the period is counted from the database's
// current day. The clients under key 19 are not touched and have to be filled in separately.
void TDMTelemarketing::Q_ClausulaInGraficos()
{
    // Both statements belong to one unit of work, so that a failure of the insert does not leave
    // the charts without their months.
    m_connection.atomically([this] {
        // The deletion must come first: in the opposite order it would also remove the days just
        // inserted, as both use key 20.
        data::Query limpa(m_connection, SqlLimpaDiasGraficos);
        limpa.exec();
        // The days are generated inside the database in a single statement, so no date is passed
        // in and the program's own clock plays no part.
        data::Query dias(m_connection, SqlDiasGraficos);
        dias.exec();
    });
}

} // namespace orvex::sales
