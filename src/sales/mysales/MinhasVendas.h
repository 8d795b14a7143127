#pragma once

#include "data/DataSet.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The orders of "Minhas Vendas": the orders the login typed in a period,
// classified by the order situation view, and the rules the tab applies to
// them (loading, situation filter, footer count, name column, actions).
// No widgets: the desk's tab binds its controls to this object.
class MinhasVendas : public QObject {
    Q_OBJECT
public:
    explicit MinhasVendas(data::Connection &connection, QObject *parent = nullptr);

    data::DataSet CDS_MinhasVendas;   // Q_MinhasVendas / DSP_MinhasVendas

    struct Parametros {
        double codigoEmpresa = 0;
        QDate data;          // first day of the period
        QDate dataFinal;     // last day, included whatever the time of emission
        bool minhaVendaAgente = false;   // also orders typed for another agent
    };

    // The database part of AbreMinhasVendas: sets the four parameters and
    // opens the orders, unfiltered. Throws DatabaseError.
    void abre(const Parametros &parametros);
    // filtraSituacao: fetches the orders again with the parameters of the
    // last abre, then keeps the rows whose code is among `codigos`
    // (none: no row). Does nothing before the first abre.
    void filtraSituacao(const QStringList &codigos);

    // The footer's order count over the rows shown: "N Pedidos", "" for none.
    QString contagemPedidos() const;
    static QString contagemPedidos(int quantidade);
    // The three action buttons work only while rows are shown.
    bool acoesHabilitadas() const;
    // ajustaColunaNomeVendas: whether the grid shows "Razão Social" (and
    // hides "Nome Fantasia") for a company's TIPO_NOME_CLIENTE.
    static bool mostraRazaoSocial(const QString &tipoNomeCliente);

    // The fields the grid shows, in its order; the others are hidden.
    static const QStringList &colunasGrade();

    static const QString SqlMinhasVendas;

private:
    void preparaCampos();
    bool m_parametrosDados = false;
};

} // namespace orvex::sales
