// The order header: its statement, write-back and the events the call
// screen handles.
#include "sales/module/TDMTelemarketing.h"

#include "sales/module/FormatosExibicao.h"

#include "data/Field.h"

namespace orvex::sales {

namespace {

// Every column of the order plus its descriptions and the totals of its
// items (cancelled items left out). RESTANTE_MIX_PRODUTO is the expected
// quantity less the units already in the order.
const QString SqlPedido = QStringLiteral(
    "SELECT /*PROG# 7526*/ P.*, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.NOME_FANTAZIA,"
    " CAT.DESCRICAO DESCRICAO_CATEGORIA, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA,"
    " E.DESCRICAO ESPECIE_COBRANCA, CP.DESCRICAO DESCRICAO_CONDICAO,"
    " NULLIF(CASE WHEN C.ENDERECO_COBRANCA IS NOT NULL THEN 'Endereço: ' || C.ENDERECO_COBRANCA ELSE '' END"
    " || CASE WHEN C.NUMERO_COBRANCA IS NOT NULL THEN ', ' || C.NUMERO_COBRANCA ELSE '' END"
    " || CASE WHEN C.BAIRRO_COBRANCA IS NOT NULL THEN ' Bairro: ' || C.BAIRRO_COBRANCA ELSE '' END"
    " || CASE WHEN C.CIDADE_COBRANCA IS NOT NULL THEN ' Cidade: ' || C.CIDADE_COBRANCA ELSE '' END"
    " || CASE WHEN C.UF_COBRANCA IS NOT NULL THEN ' UF: ' || C.UF_COBRANCA ELSE '' END, '') COBRANCA,"
    " SUBSTR(ORVEX_FIN.PKG_CLIENTE__RETORNA_LOCAL_ENTREGA(P.CODIGO_CLIENTE, P.SEQUENCIAL_LOCAL_ENTREGA), 1, 200) LOCAL_ENTREGA,"
    " NVL(P.QUANTIDADE_PREVISTA, 0) - NVL(TOT.UNIDADES, 0) RESTANTE_MIX_PRODUTO,"
    " NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, T.TIPO_QTDE_NEGOCIADA,"
    " CASE WHEN CAT.SEQUENCIAL_CATEGORIA_PEDIDO IS NOT NULL"
    "      THEN CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO END PED_DESCRICAO_CATEGORIA,"
    " CASE WHEN T.SEQUENCIAL_TABELA_PRECO IS NOT NULL THEN T.NUMERO_TABELA || '-' || T.DESCRICAO END"
    "   PED_DESCRICAO_TABELA_PRECO,"
    " CP.CODIGO_CONDICAO_PAGAMENTO,"
    " CASE WHEN CP.SEQUENCIAL_CONDICAO_PAGAMENTO IS NOT NULL"
    "      THEN CP.CODIGO_CONDICAO_PAGAMENTO || ' - ' || CP.DESCRICAO END PED_DESCRICAO_COND_PGTO,"
    " ROUND(NVL(TOT.VALOR, 0), 2) VALOR_TOTAL, ROUND(NVL(TOT.PESO, 0), 3) PESO_TOTAL, NVL(TOT.QTDE, 0) QTDE_TOTAL,"
    " E.TIPO,"
    " CASE P.CARTAO_SITUACAO WHEN 'P' THEN 'Aguardando Aprovação Financeira' WHEN 'A' THEN 'Financeiro Aprovado'"
    "      WHEN 'R' THEN 'Financeiro Reprovado' WHEN 'C' THEN 'Aprovação Cancelado' END DESCRICAO_CARTAO_SITUACAO,"
    " CR.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA, CR.NOME_FANTAZIA FANTASIA_CLIENTE_REMESSA"
    " FROM ORVEX_VEN.PEDIDO P"
    " JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
    " LEFT JOIN ORVEX_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"
    " LEFT JOIN ORVEX_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO"
    " LEFT JOIN ORVEX_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
    " LEFT JOIN ORVEX_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"
    " LEFT JOIN ORVEX_FIN.CLIENTE CR ON CR.CODIGO_CLIENTE = P.CODIGO_CLIENTE_REMESSA"
    " LEFT JOIN LATERAL ("
    "   SELECT SUM(CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)"
    "                   WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE"
    "                   ELSE I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0) END) UNIDADES,"
    "          SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    "                         THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO"
    "                         WHEN I.TIPO_UNIDADE_MEDIDA = 'U'"
    "                         THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO"
    "                         ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)) VALOR,"
    "          SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE"
    "                   ELSE I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) END) PESO,"
    "          SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0)"
    "                         ELSE I.QUANTIDADE END, 2)) QTDE"
    "     FROM ORVEX_VEN.ITEM_PEDIDO I JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "    WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) TOT ON TRUE"
    " WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    " AND (NVL(:SEQUENCIAL_PEDIDO, 0) = 0 OR P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)"
    " ORDER BY P.SEQUENCIAL_PEDIDO");

// Joined or computed columns of the order, and order columns kept by other
// processes (approval, invoicing, shipping, scheduling): never written here.
const QStringList CamposPedidoSemGravacao = {
    QStringLiteral("SEQUENCIAL_COTA"), QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QStringLiteral("SEQUENCIAL_REDESPACHO"),
    QStringLiteral("SEQUENCIAL_MOTIVO_CANCELAMENTO"), QStringLiteral("COMISSAO"), QStringLiteral("DATA_APROVACAO"),
    QStringLiteral("DATA_CANCELAMENTO"), QStringLiteral("PREFERENCIA_FATURAMENTO"), QStringLiteral("DATA_FATURAMENTO"),
    QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_NATUREZA_REMESSA"), QStringLiteral("SEQUENCIAL_FATURA"),
    QStringLiteral("IMPRESSO"), QStringLiteral("FORMA_PEDIDO"), QStringLiteral("CODIGO_ERRO"), QStringLiteral("HORA_CHEGADA"),
    QStringLiteral("DATA_AGENDAMENTO"), QStringLiteral("USUARIO_AGENDAMENTO"), QStringLiteral("MOTIVO_AGENDAMENTO"),
    QStringLiteral("HORA_INICIAL"), QStringLiteral("HORA_FINAL"), QStringLiteral("REIMPRIMIR_NOTA"),
    QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"), QStringLiteral("DATA_IMPRESSAO_NOTA"), QStringLiteral("MOTIVO_PENDENCIA"),
    QStringLiteral("SEQUENCIAL_PEDIDO_PRINCIPAL"), QStringLiteral("ID_MOVIMENTO_CHEQUE"), QStringLiteral("FORMATO_TROCA"),
    QStringLiteral("ID_CHEQUE_TROCA"), QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("ID_SAFRA_CULTURA"),
    QStringLiteral("ID_PROPRIEDADE_RURAL"), QStringLiteral("ID_TIPO_FATURAMENTO"), QStringLiteral("QUANTIDADE_ITENS"),
    QStringLiteral("ENTREGA_IMEDIATA"), QStringLiteral("VALOR_NEGOCIADO"), QStringLiteral("CODIGO_EMPRESA_TRANSFERENCIA"),
    QStringLiteral("PERCENTUAL_FRETE"), QStringLiteral("MARGEM_PEDIDO"), QStringLiteral("USUARIO_ALTERACAO"),
    QStringLiteral("ID_CONTRATO"), QStringLiteral("EXPEDIDO"), QStringLiteral("RAZAO_SOCIAL_CLIENTE"),
    QStringLiteral("DESCRICAO_CATEGORIA"), QStringLiteral("NUMERO_TABELA"), QStringLiteral("DESCRICAO_TABELA"),
    QStringLiteral("ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO_CONDICAO"), QStringLiteral("COBRANCA"),
    QStringLiteral("LOCAL_ENTREGA"), QStringLiteral("RESTANTE_MIX_PRODUTO"), QStringLiteral("PED_DESCRICAO_CATEGORIA"),
    QStringLiteral("PED_DESCRICAO_TABELA_PRECO"), QStringLiteral("PED_DESCRICAO_COND_PGTO"), QStringLiteral("VALOR_TOTAL"),
    QStringLiteral("PESO_TOTAL"), QStringLiteral("QTDE_TOTAL"), QStringLiteral("CARTAO_SITUACAO"),
    QStringLiteral("DESCRICAO_CARTAO_SITUACAO"), QStringLiteral("TIPO"),
};


} // namespace

// Prepares the order data set without opening it. The statement takes CODIGO_CLIENTE,
// CODIGO_EMPRESA and SEQUENCIAL_PEDIDO, and none of them gets a default here. With
// SEQUENCIAL_PEDIDO null or 0 it returns every order of the client in that company, in ascending
// order number; any other value narrows the result to that one order, and still only if it belongs
// to the same client and company.
void TDMTelemarketing::setUpPedido()
{
    using Event = data::DataSet::Event;

    // The lateral TOT subquery yields one row per order even without items, and NVL turns its null
    // sums into 0, so RESTANTE_MIX_PRODUTO then equals QUANTIDADE_PREVISTA. A weight item is
    // converted to units through the net weight: 25 kg of a 2.5 kg product, not yet shipped,
    // counts as 10 units, leaving 90 of an expected 100. NULLIF turns a net weight of 0 into null,
    // which SUM skips, instead of a division error. Values are rounded per item before they are
    // added, so the total agrees with the rounded item values.
    CDS_Pedido.setSql(SqlPedido);
    // This runs after each opening, so the key, the write flags and the formats are set again on
    // the fields of the new result.
    CDS_Pedido.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        marcaChave(ds);
        // P.* brings in every column of PEDIDO, so the ones kept by other processes have to be
        // named one by one next to the joined and computed ones. A column later added to the table
        // reaches the result by itself but not this list.
        SetFlagField(ds, CamposPedidoSemGravacao, {});
        // Two decimals, matching the ROUND(..., 2) that the statement applies to the sum.
        formatos(ds, {QStringLiteral("VALOR_TOTAL")}, QStringLiteral("#,####0.00"));
        // Unlike the totals, the freight is not computed by the statement: it comes through P.*
        // and is absent from CamposPedidoSemGravacao, so it is only formatted here.
        formatos(ds, {QStringLiteral("VALOR_FRETE")}, QStringLiteral("#,###,###,##0.00"));
        // Three decimals, as the statement rounds the weight to the gram: 10 units of 2.375 kg
        // make 23.750.
        formatos(ds, {QStringLiteral("PESO_TOTAL")}, QStringLiteral("#,###,###,##0.000"));
        // These are shown as whole numbers although the values may hold fractions. A 10 kg item of
        // a 3 kg product adds 3.33 to QTDE_TOTAL, so code that calculates must read the field
        // value and not its displayed text.
        formatos(ds, {QStringLiteral("QTDE_TOTAL"), QStringLiteral("QUANTIDADE_PREVISTA"),
                      QStringLiteral("RESTANTE_MIX_PRODUTO")}, QStringLiteral("###,###0"));
    });
    // The module fills in no defaults for a new order. The owner receives the same data set,
    // positioned on the inserted row, and completes it in place.
    CDS_Pedido.setHandler(Event::AfterInsert, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_PedidoAfterInsert(ds); });
    });
    // The owner gets its turn before the row is posted, so checks and last changes to the order
    // belong in its handler. Nothing is validated at this level.
    CDS_Pedido.setHandler(Event::BeforePost, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_PedidoBeforePost(ds); });
    });
}

} // namespace orvex::sales
