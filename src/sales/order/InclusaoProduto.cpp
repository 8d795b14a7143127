/*
 * Carries a gesture on the price list through to the item insertion, which the screen supplies as
 * a hook. adicionaProduto checks the expected quantity, stores the order header if the database
 * lacks it, calls the hook and, for some gestures, refilters the list. editarRegistro starts from
 * an order item instead and finds its list row first. Both work on the data module's shared
 * datasets and send errors to falha.
 */
#include "sales/order/InclusaoProduto.h"

#include "sales/module/TDMTelemarketing.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"

namespace orvex::sales {

namespace {

const QString SqlPedidoGravado =
    QStringLiteral(" SELECT 1 FROM ORVEX_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQ_PEDIDO ");

// A closed or empty set, a missing field and a null all read as 0, so an item and a list that both
// lack a campaign compare as equal.
double campanhaDe(const data::DataSet &ds)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(QStringLiteral("ID_CAMPANHA_FIFO"));
    return f && !f->isNull() ? f->asDouble() : 0;
}

// A product code as the list holds it (a number), when it reads as one.
QVariant codigoNaLista(const QVariant &codigo)
{
    bool ok = false;
    const double d = codigo.toDouble(&ok);
    return ok ? QVariant(d) : codigo;
}

} // namespace

const QString InclusaoProduto::MensagemSemQuantidade =
    QStringLiteral("Atenção!\rNão foi informado a \"Quantidade Pretendida\"\r");
const QString InclusaoProduto::TituloAtencao = QStringLiteral("Atenção");

InclusaoProduto::InclusaoProduto(TDMTelemarketing &dm)
    : m_dm(dm)
{
}

void InclusaoProduto::verificaQuantidadePretendida(const QuantidadePretendida &q)
{
    if (!q.visivel || !vExibirQtdeNegociadaMixProduto || q.valor > 0)
        return;
    Dialogs::error(MensagemSemQuantidade, TituloAtencao);
    if (mostraQuantidadePretendida)
        mostraQuantidadePretendida();
    Abort();
}

bool InclusaoProduto::pedidoGravado()
{
    const data::Field &pedido = m_dm.CDS_Pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO"));
    // An order without a number cannot have been stored, so the query is skipped.
    if (pedido.isNull())
        return false;
    data::Query q(m_dm.connection(), SqlPedidoGravado);
    q.bind(QStringLiteral("SEQ_PEDIDO"), pedido.asDouble());
    q.exec();
    return q.rowCount() > 0;
}

void InclusaoProduto::gravaCabecalhoPedido(const QuantidadePretendida &q)
{
    data::DataSet &pedido = m_dm.CDS_Pedido;
    if (!pedido.isEditing())
        pedido.edit();
    if (vExibirQtdeNegociadaMixProduto) {
        pedido.field(QStringLiteral("FECHADO")).setValue(0);
        // A quantity of 0 or less is not written, so the header keeps the value it had.
        if (q.valor > 0)
            pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).setValue(q.valor);
    } else if (pedido.isActive()) {
        pedido.field(QStringLiteral("FECHADO")).clear();
        pedido.field(QStringLiteral("QUANTIDADE_PREVISTA")).clear();
    }
    m_dm.post(pedido);
    pedido.edit();
}

void InclusaoProduto::adicionaProduto(OrigemInclusao origem, const QuantidadePretendida &q)
{
    // Stays outside the try so that a refusal leaves directly, without passing through falha and
    // its cancelling of edits.
    verificaQuantidadePretendida(q);
    try {
        // The header goes first, so the hook runs with the order already in the database.
        if (!pedidoGravado())
            gravaCabecalhoPedido(q);
        if (incluiProduto)
            incluiProduto(origem);
        if ((origem == OrigemInclusao::IncluirProduto || origem == OrigemInclusao::IncluirNovoRegistro) && filtraProdutos)
            filtraProdutos();
    } catch (const std::exception &erro) {
        falha(erro);
    }
}

void InclusaoProduto::editarRegistro()
{
    data::DataSet &lista = m_dm.CDS_ConsultaPrecos;
    data::DataSet *item = m_dm.CDS_Item;
    const bool filtrada = lista.isFiltered();
    // The filter could hide the item's row from locate, so it is lifted for the search.
    lista.setFiltered(false);
    try {
        if (item && item->isActive() && !item->isEmpty()) {
            const double campanha = campanhaDe(*item);
            if (campanha != campanhaDe(lista) && m_dm.CDS_Campanha.isActive()
                && m_dm.CDS_Campanha.locate(QStringLiteral("ID_CAMPANHA_FIFO"), campanha) && selecionaCampanha)
                selecionaCampanha(campanha);
            if (lista.isActive()
                && lista.locate(QStringLiteral("CODIGO_PRODUTO"),
                                codigoNaLista(item->field(QStringLiteral("CODIGO_PRODUTO")).value()))
                && incluiProduto)
                incluiProduto(OrigemInclusao::EditarRegistro);
        }
    } catch (const std::exception &erro) {
        // falha throws, so the restore at the end of the method would not be reached from here.
        lista.setFiltered(filtrada);
        falha(erro);
    }
    lista.setFiltered(filtrada);
}

void InclusaoProduto::falha(const std::exception &erro)
{
    Dialogs::error(TDMTelemarketing::mensagemErro(erro));
    for (data::DataSet *ds : {m_dm.CDS_Item, &m_dm.CDS_ItemPedidoEdicao, &m_dm.CDS_TempItemPedido,
                              &m_dm.CDS_ConsultaPrecos}) {
        // CDS_Item is a pointer that may be null; the other sets are members of the data module.
        if (ds && ds->isActive() && ds->isEditing())
            ds->cancel();
    }
    Abort();
}

} // namespace orvex::sales
