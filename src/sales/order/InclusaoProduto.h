#pragma once

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::sales {

class TDMTelemarketing;

// The gestures that hand a product of the price list to the item insertion.
enum class OrigemInclusao {
    DuploClique,         // double click on a list row (and Enter with one row in the search)
    IncluirProduto,      // "  &Incluir Produto"
    IncluirNovoRegistro, // "Incluir Novo Registro" of the summary tab
    EnterGrade,          // Enter on the grid's current row
    EditarRegistro,      // "Editar Registro" (and double click on the item grid)
};

// The "Quantidade Pretendida" entry as the screen shows it.
struct QuantidadePretendida {
    bool visivel = false;
    double valor = 0;
};

// Adding a product of the list to the order: the expected-quantity check,
// the header stored at the first product, the item insertion (a hook), the
// refilter, and the cancelling of every pending edit on an error.
class InclusaoProduto {
public:
    explicit InclusaoProduto(TDMTelemarketing &dm);

    // The price table negotiates an expected quantity for the whole order.
    bool vExibirQtdeNegociadaMixProduto = false;

    // The item insertion, with the gesture that asked. Throws to refuse.
    std::function<void(OrigemInclusao)> incluiProduto;
    // Shows the "Atendimento" tab and focuses the "Quantidade Pretendida" entry.
    std::function<void()> mostraQuantidadePretendida;
    // Runs the list's filter boxes again.
    std::function<void()> filtraProdutos;
    // Selects a campaign in the campaign lookup and runs its close-up.
    std::function<void(const QVariant &campanha)> selecionaCampanha;

    // With the entry shown on a mix table and 0 or less: the error box, the
    // entry shown and focused, EAbort.
    void verificaQuantidadePretendida(const QuantidadePretendida &q);
    // Whether the order number of CDS_Pedido exists in the database.
    bool pedidoGravado();
    // Stores the header (posting CDS_Pedido) and puts it back in edit.
    void gravaCabecalhoPedido(const QuantidadePretendida &q);

    // The whole gesture. Any error after the check shows its text, cancels
    // pending edits of the item sets and of the list, and ends in EAbort.
    void adicionaProduto(OrigemInclusao origem, const QuantidadePretendida &q);

    // "Editar Registro": the item's product located in the list (switching to
    // the item's campaign when it differs and exists) and handed to the item
    // insertion; the list's filter is restored afterwards.
    void editarRegistro();

    static const QString MensagemSemQuantidade;
    static const QString TituloAtencao;

private:
    // Shows the error's text, cancels the pending edits, throws EAbort.
    [[noreturn]] void falha(const std::exception &erro);

    TDMTelemarketing &m_dm;
};

} // namespace orvex::sales
