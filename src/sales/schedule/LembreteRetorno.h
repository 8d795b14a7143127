#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

namespace orvex::sales {

// Callback reminders while the desk is open: on every tick one bound query
// reads the agent's unattended schedules of the company that fall due in the
// next five minutes or became overdue today; each one is announced once.
// While a call is open nothing is announced (and nothing is marked as
// announced), so the reminders wait for the call to end.
class LembreteRetorno {
public:
    struct Lembrete {
        double idAgenda = 0;
        double codigoCliente = 0;
        QString cliente;
        QDateTime quando;
        // "Retornar ligação: <cliente> às hh:mm".
        QString texto() const;
    };

    // True while a call screen is open.
    std::function<bool()> chamadaAberta;

    // The schedules not announced yet, by date-time then client.
    QList<Lembrete> verifica(double agente, double empresa);

    // The agent of the logged-in user (0 when the login is no agent).
    static double agenteDoUsuario();

    static const QString SqlRetornos;

private:
    QSet<qint64> m_avisados;
};

} // namespace orvex::sales
