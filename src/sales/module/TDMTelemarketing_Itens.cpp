// The items of the order: the stored items of an order being altered, the
// temporary items of a new order, and the item queries of the item rules.
#include "sales/module/TDMTelemarketing.h"

#include "sales/module/FormatosExibicao.h"

#include "data/Field.h"
#include "data/Provider.h"
#include "db/SharedRoutines.h"

namespace orvex::sales {

namespace {

// Texts shared by both item statements (row I, product PR).
#define ORVEX_SQL_TEXTOS_ITEM \
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'Unidade' ELSE 'Peso' END DESC_TIPO_UNIDADE_MEDIDA," \
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN 'UN' ELSE 'KG' END UNIDADE_MEDIDA_PEDIDO," \
    " CASE NVL(I.TIPO_ACRESCIMO_DESCONTO, 'DV') WHEN 'AP' THEN '+%' WHEN 'AV' THEN '+$' WHEN 'DP' THEN '-%'" \
    "      WHEN 'DV' THEN '-$' END DESC_TIPO_ACRESCIMO_DESCONTO,"

// Weight and units of row I: weight items by their kilograms, unit items
// by their units.
#define ORVEX_SQL_PESO_UNIDADES_ITEM \
    " CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ELSE ROUND(I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0), 3) END PESO," \
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN ROUND(I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0), 3)" \
    "            ELSE I.QUANTIDADE END, 2) QTDE_UN,"

// Stock available today of the product's material, in the session's company.
#define ORVEX_SQL_ESTOQUE_ITEM \
    " LEFT JOIN LATERAL (SELECT SUM(S.QUANTIDADE_DISPONIVEL) QTDE, SUM(S.PESO_DISPONIVEL) PESO" \
    "   FROM ORVEX_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL(ORVEX.PKG_ORVEX__GET_EMPRESA(), PR.CODIGO_MATERIAL," \
    "        date_trunc('day', orvex.sysdate())) S WHERE S.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO) SD ON TRUE"

// Stored items of :SEQUENCIAL_PEDIDO. The header may not be stored yet
// (items are written first), hence the outer join to it.
const QString SqlItemPedidoEdicao = QStringLiteral(
    "SELECT X.*,"
    " SUM(X.QTDE_UN) OVER () QTDE_UN_TOTAL, SUM(X.PESO) OVER () PESO_TOTAL,"
    " SUM(X.VALOR_TOTAL) OVER () VALOR_TOTAL_PEDIDO,"
    " SUM(CASE WHEN NVL(X.ROTULO, ' ') <> 'CANCELADO' THEN X.QUANTIDADE_ITEM_FATOR ELSE 0 END) OVER ()"
    "   TOTAL_QUANTIDADE_ITEM"
    " FROM (SELECT /*PROG# 7526*/ I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PEDIDO,"
    " CASE WHEN I.CANCELADO = 1 THEN 'CANCELADO' END ROTULO, PD.CODIGO_EMPRESA, PD.CODIGO_CLIENTE, I.QUANTIDADE_CORTE,"
    " PR.CODIGO_PRODUTO, PR.DESCRICAO, I.TIPO_UNIDADE_MEDIDA,"
    ORVEX_SQL_TEXTOS_ITEM
    " I.SEQUENCIAL_PRODUTO, UC.DATA_ULTIMA_COMPRA, UC.VALOR_ULTIMA_COMPRA, UC.QTDE_ULTIMA_COMPRA,"
    " I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, PR.SEQUENCIAL_LINHA, PR.CODIGO_UNIDADE_MEDIDA,"
    " ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
    "            THEN I.QUANTIDADE * NVL(PR.PESO_LIQUIDO, 0) * I.VALOR_UNITARIO"
    "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO"
    "            ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2) VALOR_TOTAL,"
    " I.SEQUENCIAL_PRODUTO_FATURAMENTO, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO,"
    " PF.DESCRICAO NOME_PRODUTO_FATURAMENTO, NVL(I.ACRESCIMO_DESCONTO, 0) ACRESCIMO_DESCONTO, I.TIPO_ACRESCIMO_DESCONTO,"
    " NVL(SD.QTDE, 0) QTDE_DISPONIVEL_PRODUCAO, NVL(SD.PESO, 0) PESO_DISPONIVEL_PRODUCAO,"
    ORVEX_SQL_PESO_UNIDADES_ITEM
    " I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO, I.OBSERVACAO OBSERVACAO_ITEM, I.OBSERVACAO,"
    " ORVEX_VEN.PKG_ITEM_PRECO__CALCULA_FATOR(PD.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO,"
    "   CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)"
    "        WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE"
    "        ELSE I.QUANTIDADE / NULLIF(NVL(ORVEX_VEN.PKG_ITEM_PEDIDO__PESO_MEDIO(I.SEQUENCIAL_PRODUTO, PD.CODIGO_EMPRESA),"
    "                                       PR.PESO_LIQUIDO), 0) END) QUANTIDADE_ITEM_FATOR,"
    " to_char(0,'FM9999990D0000') PRECO_MINIMO, NVL(I.ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO"
    " FROM ORVEX_VEN.ITEM_PEDIDO I"
    " JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " LEFT JOIN ORVEX_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
    " LEFT JOIN ORVEX_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO_FATURAMENTO"
    " LEFT JOIN LATERAL (SELECT P2.DATA_EMISSAO DATA_ULTIMA_COMPRA, I2.VALOR_UNITARIO VALOR_ULTIMA_COMPRA,"
    "                           I2.QUANTIDADE QTDE_ULTIMA_COMPRA"
    "                      FROM ORVEX_VEN.ITEM_PEDIDO I2"
    "                      JOIN ORVEX_VEN.PEDIDO P2 ON P2.SEQUENCIAL_PEDIDO = I2.SEQUENCIAL_PEDIDO"
    "                     WHERE P2.CODIGO_CLIENTE = PD.CODIGO_CLIENTE AND P2.CODIGO_EMPRESA = PD.CODIGO_EMPRESA"
    "                       AND I2.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "                       AND P2.SEQUENCIAL_PEDIDO <> I.SEQUENCIAL_PEDIDO"
    "                     ORDER BY P2.DATA_EMISSAO DESC NULLS LAST, P2.SEQUENCIAL_PEDIDO DESC LIMIT 1) UC ON TRUE"
    ORVEX_SQL_ESTOQUE_ITEM
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X"
    " ORDER BY X.SEQUENCIAL_ITEM_PEDIDO");

// The call's temporary items (this session's only). Weight items count for
// the factor by :PESO_MEDIO, else the net weight.
const QString SqlTempItemPedido = QStringLiteral(
    "SELECT X.*,"
    " SUM(X.QTDE_UN) OVER () QTDE_UN_TOTAL, SUM(X.PESO) OVER () PESO_TOTAL,"
    " SUM(X.VALOR_TOTAL) OVER () VALOR_TOTAL_PEDIDO, SUM(X.QUANTIDADE_ITEM_FATOR) OVER () TOTAL_QUANTIDADE_ITEM"
    " FROM (SELECT DISTINCT /*PROG# 7526*/ I.SEQUENCIAL_ITEM_PEDIDO, PR.FORMA_EXPEDICAO_PADRAO,"
    " PR.CODIGO_PRODUTO, PR.DESCRICAO, I.TIPO_UNIDADE_MEDIDA,"
    ORVEX_SQL_TEXTOS_ITEM
    " I.SEQUENCIAL_PRODUTO, I.DATA_ULTIMA_COMPRA, I.VALOR_ULTIMA_COMPRA,"
    " trunc(I.QUANTIDADE_ULTIMA_COMPRA) QTDE_ULTIMA_COMPRA,"
    " I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_UNITARIO VALOR_UNITARIO_TABELA, PR.SEQUENCIAL_LINHA,"
    " PR.CODIGO_UNIDADE_MEDIDA, I.VALOR_TOTAL,"
    " I.SEQUENCIAL_PRODUTO_FATURAMENTO, PF.CODIGO_PRODUTO CODIGO_PRODUTO_FATURAMENTO,"
    " PF.DESCRICAO NOME_PRODUTO_FATURAMENTO, NVL(I.ACRESCIMO_DESCONTO, 0) ACRESCIMO_DESCONTO, I.TIPO_ACRESCIMO_DESCONTO,"
    " NVL(SD.QTDE, 0) QTDE_DISPONIVEL_PRODUCAO, NVL(SD.PESO, 0) PESO_DISPONIVEL_PRODUCAO,"
    ORVEX_SQL_PESO_UNIDADES_ITEM
    " I.PESO_MINIMO_NEGOCIADO, I.VALOR_UNITARIO_MINIMO, I.OBSERVACAO OBSERVACAO_ITEM, I.OBSERVACAO,"
    " ORVEX_VEN.PKG_ITEM_PRECO__CALCULA_FATOR(:SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO,"
    "   CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE"
    "        ELSE I.QUANTIDADE / NULLIF(NVL(:PESO_MEDIO, PR.PESO_LIQUIDO), 0) END) QUANTIDADE_ITEM_FATOR,"
    " to_char(0,'FM9999990D0000') PRECO_MINIMO, I.ID_CAMPANHA_FIFO, I.MODO_EMBARQUE"
    " FROM ORVEX_CRM.TEMP_ITEM_PEDIDO I"
    " JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " LEFT JOIN ORVEX_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO_FATURAMENTO"
    ORVEX_SQL_ESTOQUE_ITEM
    ") X"
    " ORDER BY X.DESCRICAO, X.SEQUENCIAL_PRODUTO");

// The parameter here is p_sequencial_pedido, not SEQUENCIAL_PEDIDO as in the stored item
// statement, so callers must bind it under this name. PRECO_MINIMO is a text column holding a
// formatted zero, not a number read from the item.
const QString SqlItemPedido = QStringLiteral(
    "SELECT item_pedido.* , to_char(0,'FM9999990D0000') PRECO_MINIMO FROM orvex_ven.item_pedido"
    " WHERE sequencial_pedido = :p_sequencial_pedido");

// Totals the temporary items while leaving one product out: with product 1 at 100 and product 2 at
// 50, passing 2 gives 100. The sum is null, not zero, when no other product remains. A null
// parameter also gives null, because the comparison then holds for no row.
const QString SqlValorTotalPedido = QStringLiteral(
    "SELECT /*PROG# 7526*/ SUM(T.VALOR_TOTAL) VALOR_TOTAL FROM ORVEX_CRM.TEMP_ITEM_PEDIDO T"
    " WHERE T.SEQUENCIAL_PRODUTO <> :SEQUENCIAL_PRODUTO");

#undef ORVEX_SQL_TEXTOS_ITEM
#undef ORVEX_SQL_PESO_UNIDADES_ITEM
#undef ORVEX_SQL_ESTOQUE_ITEM

// Joined or computed columns of both item sets: never written.
const QStringList CamposItemSemGravacao = {
    QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("VALOR_UNITARIO_TABELA"), QStringLiteral("DESCRICAO"),
    QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"), QStringLiteral("SEQUENCIAL_LINHA"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
    QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO"), QStringLiteral("CODIGO_PRODUTO_FATURAMENTO"),
    QStringLiteral("NOME_PRODUTO_FATURAMENTO"), QStringLiteral("QTDE_DISPONIVEL_PRODUCAO"),
    QStringLiteral("PESO_DISPONIVEL_PRODUCAO"), QStringLiteral("QTDE_ULTIMA_COMPRA"), QStringLiteral("QTDE_UN"),
    QStringLiteral("QTDE_UN_TOTAL"), QStringLiteral("PESO"),
};

// Serves both item sets, so a field named here has to exist under the same alias in both
// statements. Unit prices show four decimals and totals two, so a price of 2.3456 stays readable
// in full while a total of 23.456 shows as 23.46.
void formatosItem(data::DataSet &ds)
{
    const auto set = [&ds](const QStringList &campos, const QString &formato) { formatos(ds, campos, formato); };
    set({QStringLiteral("QTDE_UN"), QStringLiteral("QTDE_UN_TOTAL")}, QStringLiteral("#,###,###,##0.##"));
    set({QStringLiteral("VALOR_UNITARIO"), QStringLiteral("VALOR_UNITARIO_TABELA"), QStringLiteral("VALOR_UNITARIO_MINIMO"),
         QStringLiteral("VALOR_ULTIMA_COMPRA")}, QStringLiteral("#,##0.0000"));
    set({QStringLiteral("VALOR_TOTAL"), QStringLiteral("VALOR_TOTAL_PEDIDO")}, QStringLiteral(",0.00"));
    set({QStringLiteral("QUANTIDADE"), QStringLiteral("QTDE_ULTIMA_COMPRA")}, QStringLiteral(",0.000"));
    set({QStringLiteral("PESO"), QStringLiteral("PESO_TOTAL"), QStringLiteral("PESO_DISPONIVEL_PRODUCAO")},
        QStringLiteral("#,###,###,##0.000"));
    set({QStringLiteral("QTDE_DISPONIVEL_PRODUCAO")}, QStringLiteral("#,###,###,##0"));
    set({QStringLiteral("QUANTIDADE_ITEM_FATOR"), QStringLiteral("TOTAL_QUANTIDADE_ITEM")}, QStringLiteral("###,###0"));
}

// The item's observation is edited as OBSERVACAO_ITEM; the column written
// is OBSERVACAO.
void ligaObservacao(data::DataSet &ds)
{
    // A set without OBSERVACAO_ITEM gets no link. The handler holds a reference to the set, so the
    // set must outlive the handler stored on its field.
    if (data::Field *item = ds.findField(QStringLiteral("OBSERVACAO_ITEM")))
        item->setOnChange([&ds](data::Field &f) {
            data::Field &observacao = ds.field(QStringLiteral("OBSERVACAO"));
            // Text equal to the stored observation is not assigned again, so repeating the same
            // value leaves OBSERVACAO untouched. The link runs one way: assigning OBSERVACAO
            // directly does not refresh OBSERVACAO_ITEM.
            if (!data::Provider::sameValue(observacao.value(), f.value()))
                observacao.setValue(f.value());
        });
}

} // namespace

// Prepares the two editable item sets and the two plain item queries. The editable sets share
// field flags, formats, the observation link and the starting values. They differ in what a new
// record receives and in when the owner hears about a post: the stored set reports each one, the
// temporary set only those that carry changes.
void TDMTelemarketing::setUpItens()
{
    using Event = data::DataSet::Event;
    using Kind = TelemarketingOwner::Kind;

    // Captures nothing, so it can be copied into the stored set's handler and also serve directly
    // as the temporary set's handler.
    auto valoresNovoItem = [](data::DataSet &ds) {
        ds.field(QStringLiteral("TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("U"));
        // The descriptions come from CASE expressions in the statements, which have not run for a
        // record just created, so they are filled by hand. Each text must match its code there: U
        // with Unidade, and DV with -$ below. Changing a default code means changing its text too.
        ds.field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).setValue(QStringLiteral("Unidade"));
        ds.field(QStringLiteral("TIPO_ACRESCIMO_DESCONTO")).setValue(QStringLiteral("DV"));
        ds.field(QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO")).setValue(QStringLiteral("-$"));
        // Matches the NVL of the statements, so a new item starts with zero here, just as a stored
        // item with no adjustment reads as zero.
        ds.field(QStringLiteral("ACRESCIMO_DESCONTO")).setValue(0.0);
    };

    // Stored items of an order.
    CDS_ItemPedidoEdicao.setSql(SqlItemPedidoEdicao);
    CDS_ItemPedidoEdicao.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        marcaChave(ds);
        SetFlagField(ds, CamposItemSemGravacao, {});
        formatosItem(ds);
        // Done after opening, because the link is attached to a field object and needs findField
        // to find it.
        ligaObservacao(ds);
    });
    CDS_ItemPedidoEdicao.setHandler(Event::NewRecord, [this, valoresNovoItem](data::DataSet &ds) {
        // The key is requested when the record is created, not when it is posted, so the item
        // already has its number while it is being edited.
        ds.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(db::ProximoSequencial(QStringLiteral("ORVEX_VEN.SQ_ITEM_PEDIDO")));
        valoresNovoItem(ds);
        // The owner pointer is tested before its kind is read, so a module without an owner skips
        // this step. For other kinds of owner the order number is not filled here and has to be
        // supplied elsewhere before the item can belong to an order.
        if (m_owner && m_owner->ownerKind() == Kind::PerfilCliente)
            ds.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(m_owner->sequencialPedidoSelecionado());
    });
    // The checks for a stored item belong to the owner; this handler and the two after it only
    // pass the set on. Unlike the temporary set, no test for changes comes first, so the owner's
    // methods must cope with a record posted unchanged.
    CDS_ItemPedidoEdicao.setHandler(Event::BeforePost, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoBeforePost(ds); });
    });
    CDS_ItemPedidoEdicao.setHandler(Event::AfterPost, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoAfterPost(ds); });
    });
    CDS_ItemPedidoEdicao.setHandler(Event::BeforeDelete, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoBeforeDelete(ds); });
    });

    // Temporary items of a new order.
    CDS_TempItemPedido.setSql(SqlTempItemPedido);
    // Both parameters start as nulls that still carry the type double. With PESO_MEDIO null the
    // statement divides by the product's net weight: 30 kilograms at a net weight of 2.5 count as
    // 12 units for the factor, while an average of 10 makes them 3.
    CDS_TempItemPedido.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), QVariant(QMetaType::fromType<double>()));
    CDS_TempItemPedido.setParam(QStringLiteral("PESO_MEDIO"), QVariant(QMetaType::fromType<double>()));
    // Runs before the statement is executed, which gives the owner its moment to replace the null
    // price table and average weight with the values of the current call.
    CDS_TempItemPedido.setHandler(Event::BeforeOpen, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.Q_TempItemPedidoBeforeOpen(ds); });
    });
    CDS_TempItemPedido.setHandler(Event::AfterOpen, [this](data::DataSet &ds) {
        marcaChave(ds);
        SetFlagField(ds, CamposItemSemGravacao, {});
        formatosItem(ds);
        // Flags, formats and the observation link come before the owner is called, so an owner
        // that edits the set from its open handler already works with prepared fields.
        ligaObservacao(ds);
        // The statement's rows were read: the query's scroll, then the set's open.
        forward(ds, [&](TelemarketingOwner &o) {
            o.Q_TempItemPedidoAfterScroll(ds);
            o.CDS_TempItemPedidoAfterOpen(ds);
        });
    });
    // Later moves between records reach this owner method, not Q_TempItemPedidoAfterScroll, which
    // this unit calls only from the open handler above.
    CDS_TempItemPedido.setHandler(Event::AfterScroll, [this](data::DataSet &ds) {
        forward(ds, [&](TelemarketingOwner &o) { o.CDS_TempItemPedidoAfterScroll(ds); });
    });
    // Only the common starting values are set: unlike a stored item, a temporary one gets neither
    // a sequence number nor an order number here.
    CDS_TempItemPedido.setHandler(Event::NewRecord, valoresNovoItem);
    // Only a record that holds changes is checked and, once written, reported.
    CDS_TempItemPedido.setHandler(Event::BeforePost, [this](data::DataSet &ds) {
        // An inserted record counts as changed even if no field was touched, whereas an edit that
        // altered nothing gives false and skips both owner calls. The answer is kept in a member
        // because the AfterPost handler needs the decision made before the write.
        m_tempItemAlterado = ds.state() == data::DataSet::State::Insert || ds.isModified();
        if (m_tempItemAlterado)
            forward(ds, [&](TelemarketingOwner &o) { o.CDS_TempItemPedidoBeforePost(ds); });
    });
    CDS_TempItemPedido.setHandler(Event::AfterPost, [this](data::DataSet &ds) {
        // The flag is copied and cleared before the owner is called. If the owner posts another
        // record from inside its handler, that post sets and clears the flag by itself without
        // disturbing this one. A post that fails before reaching this point leaves the flag set,
        // which does no harm, since the next BeforePost assigns it afresh.
        const bool alterado = m_tempItemAlterado;
        m_tempItemAlterado = false;
        if (alterado)
            forward(ds, [&](TelemarketingOwner &o) { o.CDS_TempItemPedidoAfterPost(ds); });
    });

    // These two queries get just their text here, with no handlers, so their parameters must be
    // bound by whoever opens them: p_sequencial_pedido for the first and SEQUENCIAL_PRODUTO for
    // the second.
    Q_ItemPedido.setSql(SqlItemPedido);
    Q_ValorTotalPedido.setSql(SqlValorTotalPedido);
}

} // namespace orvex::sales
