#pragma once

#include "sales/call/ContextoAtendimento.h"

#include <QString>

namespace orvex::sales {

class TDMTelemarketing;

// The rules of the call screen's "Perfil" tab over the screen's data module:
// the receivables filters and the complete purchase list. The datasets of
// the "Limite de Crédito" panel are FigurasCredito's choice.
class PerfilAtendimento {
public:
    PerfilAtendimento(TDMTelemarketing &dm, const ContextoAtendimento &contexto);

    // The titles box clicked: "Liquidados" (settled titles) or "Em Aberto"
    // (open ones). Reopens the receivables with only that box's parameter
    // (LIQUIDADOS or ABERTOS) set to its state, 1 or 0; the other keeps its
    // value. The window totals come back with the rows.
    enum class FiltroTitulos { Liquidados, Abertos };
    void filtraTitulos(FiltroTitulos filtro, bool marcado);

    // "Listar Todas as Compras": every order of the client (QTD 0, no order
    // singled out). Returns the purchase group's new caption.
    QString listaTodasCompras();
    static const QString LegendaUltimasCompras;   // "Últimas Compras"
    static const QString LegendaDezUltimasCompras; // "10 Últimas Compras"

    // Whether a purchase row's DESCRICAO passes the description filter
    // `texto`: every row when the text is empty or "0", else rows whose
    // description contains it (as LIKE '%texto%', without regard to case).
    static bool passaFiltroDescricao(const QString &descricao, const QString &texto);

private:
    TDMTelemarketing &m_dm;
    const ContextoAtendimento &m_contexto;
};

} // namespace orvex::sales
