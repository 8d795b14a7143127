#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace orvex::sales {

// The call clock: the time elapsed since the call started, as "HH:MM:SS".
// The server's time is read once, when the clock starts; from then on it is
// advanced by a monotonic timer, so a tick sends no statement and a lost
// connection cannot raise an error every second. When the server's time
// cannot be read the error is shown once and the clock stays stopped.
class RelogioAtendimento {
public:
    RelogioAtendimento();

    // The server's current time (DataHoraServidor by default).
    std::function<QDateTime()> leServidor;
    // Milliseconds elapsed since the clock started, from a monotonic source
    // (a QElapsedTimer by default).
    std::function<qint64()> decorridoMs;

    // Starts the clock for a call that began at `inicioAtendimento`; false
    // (after one error message) when the server's time could not be read.
    bool inicia(const QDateTime &inicioAtendimento);
    void para() { m_ativo = false; }
    bool ativo() const { return m_ativo; }

    // The text for this tick; the last text when stopped.
    QString tick();
    QString texto() const { return m_texto; }

    static QString formata(qint64 segundos);

private:
    bool m_ativo = false;
    qint64 m_segundosNoInicio = 0;
    QString m_texto;
    QElapsedTimer m_monotonico;
};

} // namespace orvex::sales
