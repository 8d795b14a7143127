#pragma once

#include "sales/order/DetalhesItemPedido.h"

#include <QString>
#include <functional>
#include <optional>

namespace orvex::data {
class Connection;
class DataSet;
}

namespace orvex::sales {

// What the item dialog shows when it opens on its row.
struct AberturaItem {
    QString codigoProduto;            // the row's code for the code entry; empty when the row has none
    QString tipoMedida;               // the unit kind to select: "KG" when the row's is, else "UN"
    bool focoNaQuantidade = false;    // the quantity takes the focus; else the (cleared) code entry
    bool valorUnitarioSomenteLeitura = false; // the client's agreement adds to the price: no typing it
};

// The outcome of leaving the code entry.
struct ProdutoDigitado {
    enum class Resultado {
        Ignorado,      // no code, or no row to edit: nothing changed
        NaoLocalizado, // the list lacks the product: no row in edit, the code entry takes the focus back
        Localizado,    // the product's row is current and in edit
    };
    Resultado resultado = Resultado::Ignorado;
    QString tipoMedida; // Localizado: the unit kind of its row ("KG" or "UN"), to select
};

// The item dialog's edit of one order item ("Detalhes Itens"), without the
// dialog: the row its opener hands it (the call screen's product list, or
// the order editor's), what each field change does to that row, the
// unit-kind click, the confirm and the close. The dialog binds its controls
// to DS_TempItem, passes what its controls hold (the code entry's text, the
// selected unit kind, the texts as typed) and applies what comes back: the
// focus, the quantity's mask, the "Peso Médio" label, whether to confirm.
// The database side is DetalhesItemPedido's.
//
// Without a row (no DS_TempItem, or an empty one) the totals, the field
// changes, the unit kind, the stock and the close change nothing. Database
// errors propagate as DatabaseError.
class EdicaoItemPedido {
public:
    explicit EdicaoItemPedido(data::Connection &connection);

    // Set by the opener before the dialog shows.
    data::DataSet *DS_TempItem = nullptr;
    QString FieldCodigoProduto = QStringLiteral("CODIGO_PRODUTO");
    QString FieldDescricao = QStringLiteral("DESCRICAO");
    QString FieldTipoMedida = QStringLiteral("UNIDADE_MEDIDA_PEDIDO");
    QString FieldQuantidade = QStringLiteral("QUANTIDADE");
    QString FieldValorUnitario = QStringLiteral("VALOR_UNITARIO");
    QString FieldValorTotal = QStringLiteral("VALOR_TOTAL");
    QString FieldUnidadeEstoque = QStringLiteral("QTDE_DISPONIVEL_PRODUCAO");
    QString FieldPesoEstoque = QStringLiteral("PESO_DISPONIVEL_PRODUCAO");
    QString FieldObservacoes = QStringLiteral("OBSERVACAO_ITEM");
    CabecalhoItem cabecalho;
    // The campaign of the opener's campaign list, for rows without an
    // ID_CAMPANHA_FIFO column.
    double idCampanhaFifo = 0;
    // The order's stored items while an order is altered ("Edit"): a unit
    // kind click names the kind on its row being edited.
    data::DataSet *CDS_ItemPedidoEdicao = nullptr;

    // The "Peso Médio" label after each total: its text, or hidden (nullopt).
    std::function<void(const std::optional<QString> &texto)> mostraPesoMedio;

    // w of the last total, and the quantity when the agent entered it.
    double FPesoMedio = 0;
    double FQuantidadeOLD = 0;

    DetalhesItemPedido &detalhes() { return m_detalhes; }
    const DetalhesItemPedido &detalhes() const { return m_detalhes; }

    // The dialog opens: the row's total and sales stock, and what to show.
    [[nodiscard]] AberturaItem FormShow();

    // The row's total for the selected unit kind (the row goes into edit),
    // FPesoMedio and the "Peso Médio" label.
    void calculaTotalItem(const QString &tipoMedida);
    // The total first, then the price function's proposal for the code the
    // entry shows (stored as this session's minimum, see DetalhesItemPedido).
    // The campaign is the row's ID_CAMPANHA_FIFO when the row has that
    // column (0 when it is empty), else idCampanhaFifo.
    double calculaPrecoItem(const QString &codigoProduto, const QString &tipoMedida);
    // Reopens the sales stock for the row's product and campaign.
    void AtualizarEstoqueVendas();

    void edtQuantidadeEnter();
    // The price is recomputed and, unless mantemPrecoNaSaidaQuantidade keeps
    // the one the row holds, replaces it; then the total. The quantity
    // becomes the one the next exit compares with.
    void edtQuantidadeExit(const QString &codigoProduto, const QString &tipoMedida);
    void edtValorUnitarioExit(const QString &tipoMedida);
    // A typed code: the pending edit of the row is cancelled, the product's
    // row made current (localizaProduto) and put in edit; a row without a
    // price takes the proposal for its unit kind; then its total and stock.
    [[nodiscard]] ProdutoDigitado edtCodigoProdutoExit(const QString &codigoDigitado);
    // Leaving the notes confirms the item when it has a quantity and a price.
    [[nodiscard]] bool edtObservacaoExit() const;
    // A unit kind chosen: the row takes it and loses its quantity, and the
    // stored item being edited names it ("Unidade" or "Peso"). Returns the
    // quantity's display format, nullopt (nothing done) without a row.
    std::optional<QString> rgTipoMedidaClick(const QString &tipoMedida);

    // The confirm, once the dialog wrote what its controls hold: a row
    // without a unit kind takes the selected one, the row is posted and put
    // back in edit, its total recomputed; then the texts as typed decide
    // (verificaConfirmacao). nullopt: the item may be confirmed.
    [[nodiscard]] std::optional<RecusaItem> B_GravaClick(const QString &tipoMedida,
                                                         const QString &quantidadeDigitada,
                                                         const QString &valorDigitado);
    // The dialog closes: a row still in edit gets 0 for an empty or zero
    // quantity and price.
    void FormClose();

    // Makes the row of the product with that code DS_TempItem's current row.
    // A product the list's filter hides is shown: the filter text is widened
    // by the product's key (SEQUENCIAL_PRODUTO) until the list is filtered
    // again. False, the cursor where it was, when the list lacks the product.
    // Requires DS_TempItem.
    bool localizaProduto(const QString &codigoProduto);

private:
    bool temLinha() const;
    bool linhaTem(const QString &campo) const;
    double valorLinha(const QString &campo) const;
    void poeLinhaEmEdicao();
    QString tipoMedidaDaLinha() const;

    DetalhesItemPedido m_detalhes;
};

} // namespace orvex::sales
