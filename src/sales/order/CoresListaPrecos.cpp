/*
 * Picks the colour of a price list cell from plain values, testing selection first, then the
 * order, then stock, so an earlier match hides the later ones.
 */
#include "sales/order/CoresListaPrecos.h"

namespace orvex::sales {

bool noPedidoAtual(const QVariant &quantidade)
{
    if (quantidade.isNull())
        return false;
    bool ok = false;
    const double q = quantidade.toDouble(&ok);
    return ok && q != 0;
}

CorListaPrecos corListaPrecos(bool selecionada, bool colunaPedido, const QVariant &quantidade,
                              const QVariant &pesoDisponivel, const QVariant &precoPromocional)
{
    const bool noPedido = noPedidoAtual(quantidade);
    if (selecionada)
        return colunaPedido && !noPedido ? CorListaPrecos::SelecionadaOculta : CorListaPrecos::Selecionada;
    if (noPedido)
        return colunaPedido ? CorListaPrecos::PedidoDestacado : CorListaPrecos::AdicionadoAoPedido;
    if (colunaPedido)
        return CorListaPrecos::PedidoVazio;
    // A null weight converts to 0 and gives NaoDisponivel. Only null or empty text means no
    // promotion, so a promotional price of 0 still gives EmPromocao.
    if (pesoDisponivel.toDouble() > 0)
        return precoPromocional.isNull() || precoPromocional.toString().isEmpty() ? CorListaPrecos::Disponivel
                                                                                   : CorListaPrecos::EmPromocao;
    return CorListaPrecos::NaoDisponivel;
}

} // namespace orvex::sales
