/*
 * Turns one reading of the server's time plus a local timer into the text of the call clock.
 * Starting fixes the seconds already gone, and each tick adds the timer's to them.
 */
#include "sales/call/RelogioAtendimento.h"

#include "core/Dialogs.h"
#include "db/SharedRoutines.h"

#include <exception>

namespace orvex::sales {

RelogioAtendimento::RelogioAtendimento()
    : leServidor([] { return db::DataHoraServidor(); })
    , decorridoMs([this] { return m_monotonico.isValid() ? m_monotonico.elapsed() : 0; })
{
}

bool RelogioAtendimento::inicia(const QDateTime &inicioAtendimento)
{
    // Stopped before the server is asked, so a failed restart does not leave the earlier call's
    // clock running.
    m_ativo = false;
    QDateTime agora;
    try {
        agora = leServidor();
    } catch (const std::exception &e) {
        Dialogs::error(QStringLiteral("Não foi possível ler a hora do servidor; o relógio do atendimento foi parado.\n")
                       + QString::fromUtf8(e.what()));
        return false;
    }
    // A call begun 90 seconds ago starts at 00:01:30; an invalid time on either side starts at 0.
    m_segundosNoInicio = inicioAtendimento.isValid() && agora.isValid() ? inicioAtendimento.secsTo(agora) : 0;
    m_monotonico.start();
    m_ativo = true;
    tick();
    return true;
}

QString RelogioAtendimento::tick()
{
    if (m_ativo)
        m_texto = formata(m_segundosNoInicio + decorridoMs() / 1000);
    return m_texto;
}

QString RelogioAtendimento::formata(qint64 segundos)
{
    // A start later than the server's time shows 00:00:00.
    if (segundos < 0)
        segundos = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(segundos / 3600, 2, 10, QLatin1Char('0'))
        .arg((segundos / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(segundos % 60, 2, 10, QLatin1Char('0'));
}

} // namespace orvex::sales
