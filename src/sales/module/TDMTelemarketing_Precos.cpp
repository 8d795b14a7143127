// Products, stock and prices: the price list of the call, the server price
// function, the products the client bought, product lines and the sale
// availability per region.
#include "sales/module/TDMTelemarketing.h"

#include "sales/module/FormatosExibicao.h"

#include "data/Field.h"

namespace orvex::sales {

namespace {

// Band columns of one price row: FAIXA1..6 with VLR_DESCONTO_FAIXA,
// VLR_DESCONTO_FAIXA2..6.
QString colunasFaixas(const QString &alias)
{
    // Yields twelve names in a fixed order, the six limits first and then the six values. Both
    // branches of the UNION ALL in sqlConsultaPrecos call this, and a UNION ALL pairs columns by
    // position, so a change of order here reaches both at once.
    QStringList cols;
    for (int k = 1; k <= 6; ++k)
        cols << QStringLiteral("%1.FAIXA%2").arg(alias).arg(k);
    // The first band's value column carries no number, so it is added apart and the loop for the
    // others starts at 2.
    cols << QStringLiteral("%1.VLR_DESCONTO_FAIXA").arg(alias);
    for (int k = 2; k <= 6; ++k)
        cols << QStringLiteral("%1.VLR_DESCONTO_FAIXA%2").arg(alias).arg(k);
    return cols.join(QStringLiteral(", "));
}

// PRECO_FAIXAk (the base plus the band's value, less the table's discount;
// 0 without the band) and TITULO_FAIXAk (the captions of the bands).
QString precosTitulosFaixas()
{
    // These expressions read the alias L, so they work only in a statement that names its price
    // rows L and gives them BASE, DESCONTO_CONCEDIDO and the band columns.
    QStringList cols;
    for (int k = 1; k <= 6; ++k) {
        const QString vlr = k == 1 ? QStringLiteral("L.VLR_DESCONTO_FAIXA") : QStringLiteral("L.VLR_DESCONTO_FAIXA%1").arg(k);
        // The band's value is added before the discount is taken, which is why this starts from
        // BASE and not from the already discounted X. With BASE 10, a band value of 0.50 and a
        // discount of 10, the price is (10 + 0.50) * 90 / 100 = 9.45. A band without a value of
        // its own counts as 0 and gives the plain discounted base. The first arg call fills both
        // uses of %1 and the second puts the column name in %2.
        cols << QStringLiteral("CASE WHEN L.FAIXA%1 IS NULL THEN 0"
                               " ELSE (L.BASE + NVL(%2, 0)) * (100 - NVL(L.DESCONTO_CONCEDIDO, 0)) / 100 END PRECO_FAIXA%1")
                    .arg(k)
                    .arg(vlr);
    }
    for (int k = 1; k <= 6; ++k)
        cols << QStringLiteral("L.FAIXA%1").arg(k);
    // Limits of 10 and 50 give 'Até 10 Un.' here. If FAIXA2 is null the first band is also the
    // last one, and the caption becomes '10 Un. ou mais', starting at the limit itself because no
    // earlier band ends before it.
    cols << QStringLiteral("CASE WHEN L.FAIXA1 IS NULL THEN NULL"
                           " WHEN L.FAIXA2 IS NULL THEN TRIM_SCALE(L.FAIXA1) || ' Un. ou mais'"
                           " ELSE 'Até ' || TRIM_SCALE(L.FAIXA1) || ' Un.' END TITULO_FAIXA1");
    // The middle bands look at both neighbours: the next limit tells whether the band is the last
    // one, and the previous limit tells where an open band starts. With limits 10 and 50 and no
    // third one, band 2 reads '11 Un. ou mais'; with a third limit it reads 'Até 50 Un.'. Bands 1
    // and 6 lack a neighbour on one side and so stay outside the loop.
    for (int k = 2; k <= 5; ++k)
        cols << QStringLiteral("CASE WHEN L.FAIXA%1 IS NULL THEN NULL"
                               " WHEN L.FAIXA%2 IS NULL THEN TRIM_SCALE(L.FAIXA%3 + 1) || ' Un. ou mais'"
                               " ELSE 'Até ' || TRIM_SCALE(L.FAIXA%1) || ' Un.' END TITULO_FAIXA%1")
                    .arg(k)
                    .arg(k + 1)
                    .arg(k - 1);
    // The sixth band has no successor, so it is open whenever it exists. Its own limit is only
    // tested for null; the caption starts one unit above FAIXA5.
    cols << QStringLiteral("CASE WHEN L.FAIXA6 IS NULL THEN NULL"
                           " ELSE TRIM_SCALE(L.FAIXA5 + 1) || ' Un. ou mais' END TITULO_FAIXA6");
    return cols.join(QStringLiteral(",\n "));
}

// The price list: the table's own prices (no campaign) or the prices of the
// campaign chosen for the table, for lines of the agent and materials not
// blocked; with the condition's adjustment of 'CA' tables, the table's
// discount, the client's agreement, promotions, stock, the last invoiced
// order and the cuts still owed to the client. 'CO' tables list nothing.
// The promotion and stock functions are read once for the statement
// (materialized), never once per row.
QString sqlConsultaPrecos()
{
    // This list is shared by both branches and gets its alias by text replacement, so every name
    // must be followed by exactly a comma and one blank. A name separated in another way would
    // stay without its alias.
    const QString produto = QStringLiteral(
        "SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, NOME_TABELA, TIPO_PRECO, VARIACAO_UNIDADE_VENDIDA, SEQUENCIAL_PRODUTO,"
        " CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, LINHA, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO,"
        " PESO_LIQUIDO, FORMA_EXPEDICAO_PADRAO, PRODUCAO_DIA, PRECO, DESCONTO_CONCEDIDO");
    // The statement is built in stages: PRECOS picks the source rows, BASE applies the payment
    // condition, LISTA adds X, the price after the table's discount, and the final SELECT joins
    // promotions, stock, last order and cuts to it. No value is written into the text; everything
    // that varies is a parameter.
    QString s;
    s += QStringLiteral("WITH PRECOS AS (\n SELECT ");
    // The replacement works in place, so it is done on a copy and leaves the list intact for the
    // second branch. The first name has no separator before it and gets its alias from the
    // prepend.
    s += QString(produto).replace(QStringLiteral(", "), QStringLiteral(", VTP.")).prepend(QStringLiteral("VTP."));
    s += QStringLiteral(", ");
    s += colunasFaixas(QStringLiteral("VTP"));
    // This branch returns rows only while the campaign parameter is null or 0. The end date does
    // not exist for plain tables, and the typed NULL keeps the column's place and type in step
    // with the campaign branch.
    s += QStringLiteral(
        ", VTP.PRECO_PROMOCAO, VTP.ID_CAMPANHA_FIFO, CAST(NULL AS TIMESTAMP(0)) DATA_VIGENCIA_FINAL\n"
        " FROM ORVEX_VEN.V_TABELA_PRECO_VARIACAO VTP\n"
        " WHERE VTP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO AND NVL(:ID_CAMPANHA_FIFO, 0) = 0\n"
        "   AND VTP.TIPO_PRECO IN ('UN', 'CA')\n"
        " UNION ALL\n SELECT ");
    s += QString(produto).replace(QStringLiteral(", "), QStringLiteral(", CFP.")).prepend(QStringLiteral("CFP."));
    s += QStringLiteral(", ");
    s += colunasFaixas(QStringLiteral("CFP"));
    // Campaign rows count from the first to the last day of validity, both included. In BASE, a
    // 'CA' price outside a campaign takes the condition's rule: 'P' or null is a percentage, other
    // types an amount. A price of 10 with ACRESCIMO 5 becomes 10.50 at PRECISAO 2, or 15.0000 as
    // an amount. A rule for the product's line goes before a general one, and LIMIT 1 keeps one
    // row per product. In the final PRECO, an X of 10 with the flag set and a value of 2.5 gives
    // 10.25, cut to four places.
    s += QStringLiteral(
        ", CFP.PRECO_PROMOCAO, CFP.ID_CAMPANHA_FIFO, CFP.DATA_VIGENCIA_FINAL\n"
        " FROM ORVEX_VEN.V_TABELA_PRECO_VARIACAO_FIFO CFP\n"
        " WHERE CFP.ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO AND CFP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND CFP.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO\n"
        "   AND date_trunc('day', orvex.sysdate()) BETWEEN CFP.DATA_VIGENCIA_INICIAL AND CFP.DATA_VIGENCIA_FINAL\n"
        "   AND CFP.TIPO_PRECO IN ('UN', 'CA')\n"
        "), BASE AS (\n"
        " SELECT V.*,\n"
        "  CASE WHEN V.TIPO_PRECO = 'CA' AND V.ID_CAMPANHA_FIFO = 0 AND TC.ACRESCIMO IS NOT NULL THEN\n"
        "         CASE WHEN NVL(TC.TIPO_REGRA, 'P') = 'P'\n"
        "              THEN ROUND(V.PRECO + (V.PRECO*TC.ACRESCIMO/100), CAST(TC.PRECISAO AS INTEGER))\n"
        "              ELSE ROUND(V.PRECO + TC.ACRESCIMO, 4) END\n"
        "       ELSE V.PRECO END BASE,\n"
        "  CASE WHEN V.TIPO_PRECO = 'CA' THEN NVL(CND.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) ELSE 0 END SEQUENCIAL_CONDICAO,\n"
        "  CASE WHEN V.TIPO_PRECO = 'CA' THEN NVL(CND.DESCRICAO, 'TODAS') ELSE 'TODAS' END CODICAO_PAGAMENTO\n"
        " FROM PRECOS V\n"
        " LEFT JOIN LATERAL (SELECT TC.TIPO_REGRA, TC.ACRESCIMO, TC.PRECISAO FROM ORVEX_VEN.TABELA_PRECO_CONDICAO TC\n"
        "                     WHERE TC.SEQUENCIAL_TABELA_PRECO = V.SEQUENCIAL_TABELA_PRECO\n"
        "                       AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "                       AND (TC.SEQUENCIAL_LINHA = V.SEQUENCIAL_LINHA OR TC.SEQUENCIAL_LINHA IS NULL)\n"
        "                     ORDER BY TC.SEQUENCIAL_LINHA NULLS LAST, TC.ID_TABELA_PRECO_CONDICAO LIMIT 1) TC\n"
        "        ON V.TIPO_PRECO = 'CA'\n"
        " LEFT JOIN ORVEX_VEN.CONDICAO_PAGAMENTO CND ON CND.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "), LISTA AS (\n"
        " SELECT B.*, B.BASE * (100 - NVL(B.DESCONTO_CONCEDIDO, 0)) / 100 X FROM BASE B\n"
        "), PROMOCAO AS MATERIALIZED (\n"
        " SELECT PP.SEQUENCIAL_TABELA_PRECO, PP.SEQUENCIAL_PRODUTO, PP.PRECO_PROMOCIONAL, PP.DATA_FINAL\n"
        "   FROM ORVEX_VEN.PKG_PROMOCAO__PPL_PROMOCAO_REPRESENTANTE(:CODIGO_REPRESENTANTE, date_trunc('day', orvex.sysdate())) PP\n"
        "), ESTOQUE AS MATERIALIZED (\n"
        " SELECT E.SEQUENCIAL_PRODUTO, SUM(E.QUANTIDADE) QUANTIDADE, SUM(E.PESO) PESO\n"
        "   FROM ORVEX_VEN.PKG_ESTOQUE_INTEGRADO__PPL_ESTOQUE_INTEGRADO(:CODIGO_EMPRESA,\n"
        "          date_trunc('day', orvex.sysdate()) + INTERVAL '90 days', 2, 0, 0, NVL(:ID_CAMPANHA_FIFO, 0)) E\n"
        "  GROUP BY E.SEQUENCIAL_PRODUTO\n"
        "), ULTIMO AS (\n"
        " SELECT P.SEQUENCIAL_PEDIDO FROM ORVEX_VEN.PEDIDO P\n"
        "  WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA AND P.SITUACAO = 'F'\n"
        "  ORDER BY NVL(P.DATA_FATURAMENTO, P.DATA_EMISSAO) DESC NULLS LAST, P.SEQUENCIAL_PEDIDO DESC LIMIT 1\n"
        "), ULTIMA AS (\n"
        " SELECT I.SEQUENCIAL_PRODUTO,\n"
        "        SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE\n"
        "                 ELSE ROUND(I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0)) END) QUANTIDADE,\n"
        "        SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE\n"
        "                 ELSE I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) END) PESO\n"
        "   FROM ORVEX_VEN.ITEM_PEDIDO I JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "  WHERE I.SEQUENCIAL_PEDIDO IN (SELECT U.SEQUENCIAL_PEDIDO FROM ULTIMO U) AND I.CANCELADO = 0\n"
        "  GROUP BY I.SEQUENCIAL_PRODUTO\n"
        "), CORTE AS (\n"
        " SELECT I.SEQUENCIAL_PRODUTO,\n"
        "        SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE_CORTE - NVL(I.QUANTIDADE_RESGATADA, 0)\n"
        "                 ELSE ROUND((I.QUANTIDADE_CORTE - NVL(I.QUANTIDADE_RESGATADA, 0)) / NULLIF(PR.PESO_LIQUIDO, 0)) END) CAIXA,\n"
        "        SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE_CORTE - NVL(I.QUANTIDADE_RESGATADA, 0)\n"
        "                 ELSE (I.QUANTIDADE_CORTE - NVL(I.QUANTIDADE_RESGATADA, 0)) * NVL(PR.PESO_LIQUIDO, 0) END) PESO\n"
        "   FROM ORVEX_VEN.ITEM_PEDIDO I\n"
        "   JOIN ORVEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "   JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "  WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
        "    AND I.QUANTIDADE_CORTE > NVL(I.QUANTIDADE_RESGATADA, 0) AND I.DATA_DESCARTE IS NULL\n"
        "  GROUP BY I.SEQUENCIAL_PRODUTO\n"
        ")\n"
        "SELECT /*PROG# 7526*/ L.NOME_TABELA, L.SEQUENCIAL_TABELA_PRECO, L.NUMERO_TABELA, L.TIPO_PRECO,\n"
        " L.SEQUENCIAL_CONDICAO, L.CODICAO_PAGAMENTO, L.SEQUENCIAL_PRODUTO,\n"
        " CASE WHEN L.CODIGO_PRODUTO ~ '^[0-9]{1,18}$' THEN CAST(L.CODIGO_PRODUTO AS NUMERIC(18,0)) END CODIGO_PRODUTO,\n"
        " L.DESCRICAO, L.LINHA, L.SEQUENCIAL_LINHA, L.CODIGO_MATERIAL, L.CODIGO_UNIDADE_MEDIDA, L.PESO_LIQUIDO,\n"
        " CASE WHEN L.ID_CAMPANHA_FIFO = 0 THEN\n"
        "        CASE WHEN NVL(:CONDICAO_DESCONTO_ACRESCER, 0) = 1\n"
        "             THEN TRUNC(L.X + ((L.X * NVL(:CONDICAO_DESCONTO_VALOR, 0))/100), 4) ELSE L.X END\n"
        "      ELSE CASE WHEN NVL(:COND_DESCONTO_ACRESCER_FIFO, 0) = 1\n"
        "             THEN TRUNC(L.X + ((L.X * NVL(:CONDICAO_DESCONTO_VALOR, 0))/100), 4) ELSE L.X END\n"
        " END PRECO,\n ");
    // The band prices and captions go in the middle of the select list, after the eighth column,
    // so they do not disturb the ORDER BY that refers to that column by number.
    s += precosTitulosFaixas();
    // PRM chooses the promotion once for the columns that use it: the campaign's own price, else 0
    // when the condition's adjustment applies, else the agent's promotion. The left joins keep
    // products without stock, past sales or cuts in the list. In the ORDER BY, 8 is the numeric
    // CODIGO_PRODUTO, so code 9 comes before 10; a column added before it must change that number.
    // A material without block history reads as 'D' and stays listed.
    s += QStringLiteral(
        ",\n L.VARIACAO_UNIDADE_VENDIDA, L.ID_CAMPANHA_FIFO,\n"
        " PRM.PRECO_PROMOCIONAL, PRM.VALIDADE_PROMOCAO,\n"
        " CASE WHEN NVL(PRM.PRECO_PROMOCIONAL, 0) > 0 THEN 1 ELSE 0 END PROMOCOES,\n"
        " NVL(E.QUANTIDADE, 0) QTDE_DISPONIVEL_PRODUCAO, NVL(E.PESO, 0) PESO_DISPONIVEL_PRODUCAO,\n"
        " U.QUANTIDADE QUANTIDADE_ITEM_ULTIMA, U.PESO PESO_ITEM_ULTIMA,\n"
        " NVL(C.CAIXA, 0) QTDE_CORTE_CAIXA, NVL(C.PESO, 0) QTDE_CORTE_PESO,\n"
        " CASE WHEN C.SEQUENCIAL_PRODUTO IS NOT NULL THEN 1 ELSE 0 END CORTES,\n"
        " CAST(NULL AS VARCHAR(500)) OBSERVACAO_ITEM,\n"
        " CAST(0 AS NUMERIC(15,3)) QUANTIDADE, CAST(0 AS NUMERIC(15,4)) VALOR_UNITARIO, CAST(0 AS NUMERIC(15,2)) VALOR_TOTAL,\n"
        " CASE WHEN NVL(L.CODIGO_UNIDADE_PESO, L.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 'KG' ELSE 'UN' END UNIDADE_MEDIDA_PEDIDO,\n"
        " CASE WHEN NVL(L.CODIGO_UNIDADE_PESO, L.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN 'Peso (KG)' ELSE 'Volumes (UN)' END\n"
        "   DESCRICAO_QTDE_PEDIDO,\n"
        " (SELECT PA.ALMOXARIFADO_PADRAO FROM ORVEX_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "   ALMOXARIFADO_PADRAO,\n"
        " L.PRODUCAO_DIA, L.FORMA_EXPEDICAO_PADRAO\n"
        "FROM LISTA L\n"
        "LEFT JOIN PROMOCAO P ON P.SEQUENCIAL_TABELA_PRECO = L.SEQUENCIAL_TABELA_PRECO\n"
        "                    AND P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"        "CROSS JOIN LATERAL (SELECT CASE WHEN L.ID_CAMPANHA_FIFO <> 0 THEN L.PRECO_PROMOCAO\n"
        "                                WHEN NVL(:CONDICAO_DESCONTO_ACRESCER, 0) = 1 THEN 0\n"
        "                                ELSE P.PRECO_PROMOCIONAL END PRECO_PROMOCIONAL,\n"
        "                           CASE WHEN L.ID_CAMPANHA_FIFO <> 0 THEN L.DATA_VIGENCIA_FINAL ELSE P.DATA_FINAL END\n"
        "                           VALIDADE_PROMOCAO) PRM\n"
        "LEFT JOIN ESTOQUE E ON E.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        "LEFT JOIN ULTIMA U ON U.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        "LEFT JOIN CORTE C ON C.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO\n"
        "WHERE EXISTS (SELECT 1 FROM ORVEX_VEN.LINHA_REPRESENTANTE LR\n"
        "               WHERE LR.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA AND LR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)\n"
        "  AND NVL((SELECT H.TIPO FROM ORVEX_MAT.HISTORICO_BLOQUEIO_MATERIAL H WHERE H.CODIGO_MATERIAL = L.CODIGO_MATERIAL\n"
        "           ORDER BY H.DATA DESC, H.ID_HISTORICO_BLOQUEIO_MATERIAL DESC LIMIT 1), 'D') <> 'B'\n"
        "ORDER BY L.NUMERO_TABELA, 8, L.DESCRICAO, L.SEQUENCIAL_PRODUTO");
    return s;
}

// The function receives its arguments by position, so the order of these placeholders, not their
// names, decides which value goes where.
const QString SqlPplTabelaPreco = QStringLiteral(
    "SELECT PPL.* FROM ORVEX_VEN.PKG_TABELA_PRECO__PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,"
    " :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, CAST(:DATA AS TIMESTAMP), :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,"
    " :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,"
    " :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO) PPL");

// Covers every order in situation 'F' of the client at the company, not just the latest as ULTIMO
// does in the price list. DISTINCT gives a product bought many times a single row.
const QString SqlItensComprados = QStringLiteral(
    "SELECT DISTINCT IP.SEQUENCIAL_PRODUTO FROM ORVEX_VEN.ITEM_PEDIDO IP, ORVEX_VEN.PEDIDO PD"
    " WHERE PD.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND PD.SITUACAO = 'F' AND PD.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " AND PD.CODIGO_EMPRESA = :CODIGO_EMPRESA");

// Searches by the product's code, not by the SEQUENCIAL_PRODUTO key that the other statements here
// use.
const QString SqlLinha = QStringLiteral(
    "SELECT /*PROG# 7526*/ SEQUENCIAL_LINHA FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");

// What a sales region may still sell of a product for an arrival date: its
// initial and reallocated quantities less the units already ordered for
// that date by other items shipped loose ('L').
const QString SqlDisponibilidade = QStringLiteral(
    "SELECT /*PROG# 7526*/ NVL(SUM(D.QUANTIDADE_INICIAL + D.QUANTIDADE_REALOCADA), 0)"
    " - NVL((SELECT SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE"
    "                        ELSE I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0) END)"
    "          FROM ORVEX_VEN.ITEM_PEDIDO I"
    "          JOIN ORVEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
    "          JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "         WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND I.MODO_EMBARQUE = 'L' AND I.CANCELADO = 0"
    "           AND P.SITUACAO NOT IN ('C', 'R') AND P.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"
    "           AND date_trunc('day', P.DATA_ENTREGA) = date_trunc('day', CAST(:DATA AS TIMESTAMP))"
    "           AND I.SEQUENCIAL_ITEM_PEDIDO <> NVL(:SEQUENCIAL_ITEM_PEDIDO, 0)), 0) DISPONIVEL"
    " FROM ORVEX_VEN.DISPONIBILIDADE_REGIAO D"
    " WHERE D.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND D.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"
    " AND date_trunc('day', D.DATA) = date_trunc('day', CAST(:DATA AS TIMESTAMP))");


} // namespace

// Only prepares the datasets: it sets their statements and one handler and opens nothing.
// Parameters must be given values before each one is opened.
void TDMTelemarketing::setUpPrecos()
{
    using Event = data::DataSet::Event;
    // The text is built once, here. Switching between plain prices and a campaign, or between
    // conditions, takes new parameter values and a reopening, not another statement.
    CDS_ConsultaPrecos.setSql(sqlConsultaPrecos());
    CDS_ConsultaPrecos.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        // Four decimals match the precision PRECO is cut to when adjusted and the scale of
        // VALOR_UNITARIO, so no digit of the price is hidden by a shorter format.
        formatos(ds, {QStringLiteral("PRECO"), QStringLiteral("PRECO_PROMOCIONAL"), QStringLiteral("VALOR_UNITARIO")},
                 QStringLiteral("#,##0.0000"));
        QStringList faixas;
        // These names must equal the aliases that precosTitulosFaixas gives its columns; a band
        // added there needs the same limit here.
        for (int k = 1; k <= 6; ++k)
            faixas << QStringLiteral("PRECO_FAIXA%1").arg(k);
        formatos(ds, faixas, QStringLiteral(",0.0000"));
        formatos(ds, {QStringLiteral("QUANTIDADE"), QStringLiteral("PESO_DISPONIVEL_PRODUCAO"),
                      QStringLiteral("PESO_ITEM_ULTIMA"), QStringLiteral("QTDE_CORTE_PESO")}, QStringLiteral(",0.000"));
        // Units are shown whole. For the last order and the cuts, items sold by weight were
        // converted and rounded in the query: 50 kg of a product weighing 5 kg counts as 10 units.
        // A product with zero weight adds nothing, since NULLIF turns the division into NULL and
        // SUM skips it.
        formatos(ds, {QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"), QStringLiteral("QUANTIDADE_ITEM_ULTIMA"),
                      QStringLiteral("QTDE_CORTE_CAIXA")}, QStringLiteral("#,###,###,##0"));
        formatos(ds, {QStringLiteral("VALOR_TOTAL")}, QStringLiteral(",0.00"));
        formatos(ds, {QStringLiteral("VALIDADE_PROMOCAO")}, QStringLiteral("dd/mm/yyyy"));
        // The owner is told last, when the formats are already in place, so what it sets on the
        // fields is not overwritten by this handler. The inner lambda holds ds by reference and
        // must therefore run before the handler returns.
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_ConsultaPrecosAfterOpen(ds); });
    });

    Q_PPL_TABELA_PRECO.setSql(SqlPplTabelaPreco);
    Q_ItensComprados.setSql(SqlItensComprados);
    Q_Linha.setSql(SqlLinha);
    // With 100 initial and 20 reallocated units, and orders for 30 units plus 50 kg of a 5 kg
    // product, the result is 120 - 40 = 80. A missing availability row counts as 0, so the result
    // can be negative. Passing the key of the item being edited keeps its own quantity from being
    // subtracted; null or 0 excludes no item.
    Q_Disponibilidade.setSql(SqlDisponibilidade);
}

} // namespace orvex::sales
