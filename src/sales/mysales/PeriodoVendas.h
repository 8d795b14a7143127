#pragma once

#include <QDate>
#include <QStringList>

namespace orvex::sales {

// The periods of "Minhas Vendas" (cmbPeriodo) and the dates each covers.
class PeriodoVendas {
public:
    enum Periodo { Hoje, Ontem, EstaSemana, SemanaPassada, EsteMes, MesPassado, Personalizado };

    // The combo's texts, in the order of Periodo.
    static const QStringList &nomes();

    struct Intervalo {
        QDate inicio;   // null for "Personalizado"
        QDate fim;
        // true for "Personalizado": the dates are typed and the orders load
        // when the end date is left; otherwise the dates are covered and the
        // orders load at once.
        bool personalizado = false;
    };

    // aplicaPeriodo: the period's first and last day, `hoje` being the desk's
    // dataAtual. Weeks run Sunday to Saturday. An index outside the list is
    // "Personalizado".
    static Intervalo aplicaPeriodo(int periodo, const QDate &hoje);
};

} // namespace orvex::sales
