#pragma once

#include <array>

namespace orvex::sales {

// The seven filter boxes of the price list, in the order the screen lists
// them (listaDeComponentesFiltro).
enum class CaixaFiltro { Todos, PedidoAtual, UltimaCompra, JaComprados, NuncaComprados, Promocoes, Cortes };

// Which boxes are ticked.
struct FiltrosProdutos {
    std::array<bool, 7> marcadas{};

    bool operator[](CaixaFiltro c) const { return marcadas[static_cast<int>(c)]; }
    bool &operator[](CaixaFiltro c) { return marcadas[static_cast<int>(c)]; }
    bool algumaEspecifica() const;
    bool operator==(const FiltrosProdutos &) const = default;
};

// What a click on a box leads to: the states of all seven afterwards (the
// screen sets the others without firing their handlers) and whether the
// list is filtered at once ("TODOS") or after the debounce (the other six).
struct ReacaoCaixaFiltro {
    FiltrosProdutos caixas;
    bool filtraJa = false;
    bool reiniciaTemporizador = false;
};

// `depois`: the states with the clicked box already changed by the click.
//  - "TODOS" ticked unticks the six; unticked ticks "Pedido Atual",
//    "Ultima Compra" and "Cortes"; the list is filtered at once.
//  - Another box: with none of the six ticked, "TODOS" is ticked; else
//    "TODOS" is unticked; the debounce restarts.
ReacaoCaixaFiltro caixaFiltroClicada(CaixaFiltro caixa, FiltrosProdutos depois);

} // namespace orvex::sales
