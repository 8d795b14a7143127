/*
 * Turns one click on a filter box into the next state of all the boxes, working on a copy and
 * leaving timer, list and screen to the caller.
 */
#include "sales/order/FiltrosProdutos.h"

namespace orvex::sales {

bool FiltrosProdutos::algumaEspecifica() const
{
    for (int i = 1; i < int(marcadas.size()); ++i)
        if (marcadas[i])
            return true;
    return false;
}

ReacaoCaixaFiltro caixaFiltroClicada(CaixaFiltro caixa, FiltrosProdutos depois)
{
    ReacaoCaixaFiltro r;
    r.caixas = depois;
    if (caixa == CaixaFiltro::Todos) {
        if (depois[CaixaFiltro::Todos]) {
            for (int i = 1; i < int(r.caixas.marcadas.size()); ++i)
                r.caixas.marcadas[i] = false;
        } else {
            r.caixas[CaixaFiltro::PedidoAtual] = true;
            r.caixas[CaixaFiltro::UltimaCompra] = true;
            r.caixas[CaixaFiltro::Cortes] = true;
        }
        r.filtraJa = true;
        return r;
    }
    r.caixas[CaixaFiltro::Todos] = !depois.algumaEspecifica();
    r.reiniciaTemporizador = true;
    return r;
}

} // namespace orvex::sales
