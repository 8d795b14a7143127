#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvex::data {
class Connection;
class DataSet;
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
    // The same list opened on a dataset (the dialog's lookup list), on its first row.
    void abreOcorrencias(data::DataSet &lista, bool finalizar, double ocorrenciaCancelamento);
    // The type on the list's current row; id 0 when the list is closed or empty.
    static TipoOcorrencia tipoAtual(const data::DataSet &lista);
    // DATA of the list's current row := the schedule date proposed for its
    // type and the client (only the cached row changes); returns it.
    QDateTime propoeDataAgendamento(data::DataSet &lista, double codigoCliente);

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
