#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvex::sales {

// The situation boxes of "Minhas Vendas" and the filter they make
// (filtraSituacao).
class FiltroSituacaoVendas {
public:
    struct Caixa {
        QString nome;     // objectName of the check box
        QString texto;    // its caption
        QString codigo;   // the SITUACAO_PED_FILTRO it selects
    };

    // The eight boxes in screen order. Note "Em Expedição" selects 'E'
    // (rows reading "Expedido") and "Expedidos" selects 'X' (rows reading
    // "Em Expedição"); this is the one place that pairs them.
    static const QList<Caixa> &caixas();

    // "SITUACAO_PED_FILTRO IN ('P','I',...)" for the codes of the checked
    // boxes, in the boxes' order; with none checked the list is 'VAZIO',
    // which matches no row. Unknown codes are ignored.
    static QString expressao(const QStringList &codigosMarcados);
};

} // namespace orvex::sales
