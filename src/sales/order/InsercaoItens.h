#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

class TDMTelemarketing;

// Adding, changing and removing the items of the call's order, on the
// product list row the agent chose (CDS_ConsultaPrecos).
//
// Each confirmed product is one transaction on the module's connection: its
// temporary row (ORVEX_CRM.TEMP_ITEM_PEDIDO, written through
// CDS_TempItemPedido so the item rules run on its post), the order's stored
// item (updated in place, else created by the server's item routine, so its
// key never changes), the key copied back to the temporary row and, in
// "Edit" mode, every temporary row written again. A failure rolls all of it
// back: an item already in the order keeps its rows and its list values, a
// product new to the order leaves no row and its list quantity is cleared.
// Inside a transaction opened by someone else the work runs under a savepoint
// and never ends that transaction.
//
// Windows are reached through hooks (an empty hook does nothing) and the
// Dialogs service; refusals end with the silent EAbort after their message,
// other failures propagate (the caller shows TDMTelemarketing::mensagemErro).
class InsercaoItens {
public:
    explicit InsercaoItens(TDMTelemarketing &dm);

    // Shows the item dialog on the list's current row (already in edit) and
    // returns whether the agent confirmed; `codigoEditavel` when the dialog
    // was asked for a new product ("  &Incluir Produto", "Incluir Novo
    // Registro"). The dialog copies the sales stock into the row afterwards.
    std::function<bool(bool codigoEditavel)> mostraDialogoItem;
    // clienteBloqueado of the order header: true (after its message) stops.
    std::function<bool()> clienteBloqueado;
    std::function<void()> atualizaLimiteCredito;
    std::function<void()> ItemPreenchePrecoMinimo;
    // The mix refresh of the summary ("Edit", mix tables, header open).
    std::function<void()> edtQuantidadePrevistaExit;
    // The order's last item was removed in "Insert": the header lookups and
    // the campaign panel are free again.
    std::function<void()> liberaCabecalho;
    // Untick and tick "TODOS" (the product filters again).
    std::function<void()> refazFiltroLista;

    // The price table negotiates an expected quantity for the whole order
    // (vExibirQtdeNegociadaMixProduto) and what "Quantidade Pretendida" holds.
    bool mixQuantidadePrevista = false;
    double quantidadePretendida = 0;

    // The steps around the dialog for the list's current product.
    void incluiProduto(bool codigoEditavel);
    // Writes the product row P (the list's current row) into the order, as
    // one transaction.
    void InsereProdutos(data::DataSet &produto);
    // The stored item of the current temporary row (nothing without one, or
    // with no quantity or a price of 0); inside the caller's transaction.
    void P_Incluir_item_Pedido();
    // Every temporary row into the stored items ("Edit"); inside the caller's
    // transaction.
    void InsereItemPedido();
    // Copies the stored item's key of the product into its temporary row.
    void gravaSequencialItem(double sequencialProduto, double sequencialPedido);
    // "Excluir Registro": the current item of CDS_Item out of the order.
    void b_excluiClick();
    // "Edit": the stored items copied onto the product list.
    void carregaItensPedidoEdicao();

    // The unit price a row without one starts with: the band of the expected
    // quantity on mix tables, else the list price; a lower promotion wins.
    static double precoPadrao(const data::DataSet &produto, bool mix, double quantidadePretendida);

    static const QString SqlEmbalagem;
    static const QString SqlNovoItemTemporario;
    static const QString SqlIncluirItemPedido;
    static const QString SqlAtualizaItemPedido;
    static const QString SqlSequencialItem;
    static const QString SqlGravaSequencialItem;
    static const QString SqlExcluiItemTemporario;
    static const QString SqlExcluiItemPedido;
    static const QString MensagemQuantidadePretendida;
    static const QString PerguntaExcluir;
    static QString mensagemEmbalagem(const QString &descricao);

private:
    bool edicao() const;
    double campanhaDoCabecalho() const;
    void reabreTemporarios();
    void reabreItensPedido();
    void incluiItem(const data::DataSet &temp, double campanha, bool atualizaAntes);

    TDMTelemarketing &m_dm;
};

} // namespace orvex::sales
