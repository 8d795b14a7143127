#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// What the finalize dialog lists: the occurrence types, the client's
// contacts and phones, and the schedule date proposed for a type.
class DadosFinalizar {
public:
    explicit DadosFinalizar(data::Connection &connection);

    struct TipoOcorrencia {
        double id = 0;
        QString descricao;
        bool exigeAgendamento = false;
        QDateTime data;                // proposed schedule: tomorrow, this time
        QString acao;
        bool ocorrenciaVenda = false;
    };
    // Every type except the cancellation type; when finalizing, the sale
    // types first; then by description.
    QList<TipoOcorrencia> ocorrencias(bool finalizar, double ocorrenciaCancelamento);

    // The contact names of the client's schedules and calls, once each.
    QStringList contatos(double codigoCliente);

    struct Telefone {
        QString telefone;              // "(ddd) number", the country code when no area code
        QString tipo;                  // "Principal", "Comercial", ...
    };
    QList<Telefone> telefones(double codigoCliente);

    // RETORNA_DATA_AGENDAMENTO for the type and the client.
    QDateTime dataAgendamento(double idTipoOcorrencia, double codigoCliente);

    static const QString SqlOcorrencia;
    static const QString SqlContato;
    static const QString SqlTelefones;
    static const QString SqlDataAgendamento;

private:
    data::Connection &m_connection;
};

} // namespace orvex::sales
