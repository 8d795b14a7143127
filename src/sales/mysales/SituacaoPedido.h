#pragma once

#include <QList>
#include <QString>

namespace orvex::sales {

// A colour as red, green and blue (0-255); the windows turn it into a QColor.
struct CorRgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const CorRgb &, const CorRgb &) = default;
};

// One situation of an order as the sales lists show it: the code the order
// situation view (orvex_ven.situacao_pedido) gives, the text it shows and
// the colour of its row's text. "Minhas Vendas" and the order inquiry read
// this one table.
struct SituacaoPedido {
    QString codigo;   // SITUACAO_PED_FILTRO
    QString texto;    // SITUACAO_PED
    CorRgb cor;

    // The eight situations in the order of the view's rules.
    static const QList<SituacaoPedido> &todas();
    // nullptr for an unknown code or text.
    static const SituacaoPedido *porCodigo(const QString &codigo);
    static const SituacaoPedido *porTexto(const QString &texto);
    // Row text colour for a SITUACAO_PED text; black for anything else.
    static CorRgb corDoTexto(const QString &texto);
    // The focused row: white text on dark blue.
    static CorRgb corTextoSelecao();
    static CorRgb corFundoSelecao();
};

} // namespace orvex::sales
