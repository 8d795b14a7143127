#pragma once

#include <QVariant>

namespace orvex::sales {

// The colour of a cell of the price list, as the legend under the grid
// names it. The screen turns it into colours.
enum class CorListaPrecos {
    Selecionada,          // white text on the selection colour
    SelecionadaOculta,    // text in the selection colour: a "Pedido" cell without quantity
    PedidoDestacado,      // "Pedido" cells of a product in the order (yellow)
    AdicionadoAoPedido,   // blue: "Adicionado ao Pedido Atual"
    PedidoVazio,          // "Pedido" cells of a product not in the order (gray)
    EmPromocao,           // green: "Em Promoção"
    Disponivel,           // black: "Disponível"
    NaoDisponivel,        // red: "Não Disponível"
};

// A product is in the current order when its QUANTIDADE is a number other
// than 0 (its display text does not decide).
bool noPedidoAtual(const QVariant &quantidade);

// The colour of one cell: `colunaPedido` for the "Qtde"/"Volumes" cells of
// the band "Pedido"; the row's QUANTIDADE, PESO_DISPONIVEL_PRODUCAO and
// PRECO_PROMOCIONAL.
CorListaPrecos corListaPrecos(bool selecionada, bool colunaPedido, const QVariant &quantidade,
                              const QVariant &pesoDisponivel, const QVariant &precoPromocional);

} // namespace orvex::sales
