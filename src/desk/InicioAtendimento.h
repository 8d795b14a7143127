#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace orvex::data {
class Connection;
class DataSet;
}

namespace orvex::desk {

// The queue row a call starts on.
struct LinhaFila {
    double codigoCliente = 0;
    double idAgenteVendas = 0;
    double codigoAgenteUltimaCompra = 0;
    double idAgendaCallcenter = 0;   // 0: the row has no schedule
    QString status;
    QString cgcMatriz;
    QString cgc;
    QString nomeFantasia;
    QString nomeContato;
    QString telefone;

    // The current row of the queue dataset.
    static LinhaFila daFila(const data::DataSet &fila);
};

// The checks that come before a call is written, in their order, and the
// writing of the call record. No check writes anything: a refused start
// leaves no trace in the database.
class InicioAtendimento {
public:
    // The agent selection: agente (in/out) becomes the chosen agent; false
    // when the agent cancelled (the start stops silently).
    std::function<bool(double &agente, QString &nome, double agenteUltimaCompra, double cliente)> selecionaAgente;
    // The order categories available for the call; 0 stops silently (the
    // check has told the agent why).
    std::function<double(double empresa, double agente, double cliente)> buscaCategorias;

    // What the checks decided.
    struct Decisao {
        double codigoCliente = 0;
        double codigoRepresentante = 0;
        QString nomeRepresentante;
        QString cgcMatriz;
        QString razaoSocialCliente;
    };

    // Runs the checks on `linha` for company `empresa`. Returns false for a
    // silent stop (selection cancelled, no category); a refusal shows its
    // error and throws EAbort; an entity id that cannot be read throws the
    // data layer's conversion error; database errors propagate.
    bool verifica(const LinhaFila &linha, double empresa, Decisao &decisao) const;

    static const QString MensagemBloqueado;
    static const QString MensagemClienteInativo;
    static const QString MensagemAgenteInativo;

    // Card clients may be served while blocked.
    static bool clienteCartao(double codigoCliente);
    // Whether the entity of a client (or agent) is active; throws DataSetError
    // when its entity id cannot be read.
    static bool clienteAtivo(double codigoCliente);
    static bool agenteAtivo(double codigoRepresentante);
    // Whether a call already attended the schedule, and that call's agent.
    static bool agenteQueAtendeu(double idAgendaCallcenter, QString &nome);
};

// The call record just written.
struct Atendimento {
    double id = 0;
    QDateTime inicio;
};

// The row's schedule was deleted while the call started: another agent's
// call on the same client removed it as overdue. Nothing was written.
class AgendaEncerrada : public std::runtime_error {
public:
    AgendaEncerrada();
};

// Writes the call record and, for a call on a schedule, deletes the client's
// other overdue, never attended schedules of the same company, together in
// one transaction: on failure neither happened. Starts on the same client
// are serialised (a transaction lock on the client, waited for within the
// session's lock time-out), so each gets its own call record and none
// deletes a schedule the other's call attends. Throws AgendaEncerrada when
// the row's schedule no longer exists, DatabaseError otherwise.
Atendimento gravaAtendimento(const QString &nomeContato, const QString &telefone, double agente, double cliente,
                             double idAgenda, double empresa);
// The same on a given session instead of the primary connection.
Atendimento gravaAtendimento(data::Connection &connection, const QString &nomeContato, const QString &telefone,
                             double agente, double cliente, double idAgenda, double empresa);

} // namespace orvex::desk
