/*
 * Runs the queries behind the finalize dialog and turns their rows into plain values. The
 * occurrence types live in a dataset: abreOcorrencias() fills it, tipoAtual() reads its current
 * row, and propoeDataAgendamento() writes a date back into that row. ocorrencias() goes the same
 * way through a dataset of its own and returns a list. Contacts, phones and the schedule date are
 * queried anew on each call, so nothing is cached here.
 */
#include "sales/call/DadosFinalizar.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"

namespace orvex::sales {

// ORDEM is 1 only for a sale type while FINALIZAR is 1. With FINALIZAR 0 a sale type also gets 2,
// so the description alone decides the order. A null cancellation parameter counts as 0, which
// keeps the "<>" from turning null and dropping every row.
const QString DadosFinalizar::SqlOcorrencia = QStringLiteral(
    "SELECT TMP.* FROM (SELECT T.ID_TIPO_OCORRENCIA, T.DESCRICAO, T.EXIGE_AGENDAMENTO,"
    " orvex.sysdate() + INTERVAL '1 day' DATA, T.ACAO, COALESCE(T.OCORRENCIA_VENDA, 0) OCORRENCIA_DE_VENDA,"
    " CASE WHEN (COALESCE(T.OCORRENCIA_VENDA, 0) = 1) AND (:FINALIZAR = 1) THEN 1 ELSE 2 END ORDEM"
    " FROM ORVEX_CRM.TIPO_OCORRENCIA T WHERE T.ID_TIPO_OCORRENCIA <> COALESCE(:ID_TIPO_OCORRENCIACANCELAMENTO, 0) ) TMP"
    " ORDER BY TMP.ORDEM, TMP.DESCRICAO");

// Empty names are left out and the names come in alphabetical order.
const QString DadosFinalizar::SqlContato = QStringLiteral(
    "SELECT X.NOME_CONTATO FROM (SELECT A.NOME_CONTATO FROM ORVEX_CRM.AGENDA_CALLCENTER A"
    " WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " UNION SELECT C.NOME_CONTATO FROM ORVEX_CRM.ATENDIMENTO_CALLCENTER C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"
    " WHERE NULLIF(TRIM(X.NOME_CONTATO), '') IS NOT NULL ORDER BY X.NOME_CONTATO");

// In SQL, joining text with a null gives null, so a phone without both DDD and DDI has a null
// TELEFONE and is listed with empty text. The CASE has no ELSE: a type code outside the list
// likewise gives an empty TIPO.
const QString DadosFinalizar::SqlTelefones = QStringLiteral(
    "SELECT '(' || COALESCE(T.DDD, T.DDI)::TEXT || ') ' || T.NUMERO_TELEFONE::TEXT TELEFONE,"
    " CASE T.TIPO_TELEFONE WHEN 'PR' THEN 'Principal' WHEN 'CO' THEN 'Comercial' WHEN 'RS' THEN 'Residencial'"
    " WHEN 'CE' THEN 'Celular' WHEN 'OU' THEN 'Outros' WHEN 'RC' THEN 'Recado' WHEN 'FX' THEN 'Fax' END TIPO"
    " FROM ORVEX_VEN.TELEFONE_ENTIDADE T JOIN ORVEX_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY T.ID_TELEFONE_ENTIDADE");

const QString DadosFinalizar::SqlDataAgendamento = QStringLiteral(
    " select orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(:id_tipo_ocorrencia, :codigo_cliente ) data_agenda ");

DadosFinalizar::DadosFinalizar(data::Connection &connection) : m_connection(connection) {}

QList<DadosFinalizar::TipoOcorrencia> DadosFinalizar::ocorrencias(bool finalizar, double ocorrenciaCancelamento)
{
    data::DataSet lista(m_connection);
    abreOcorrencias(lista, finalizar, ocorrenciaCancelamento);
    QList<TipoOcorrencia> tipos;
    for (int i = 0; i < lista.recordCount(); ++i) {
        // tipoAtual() reads the current row, so each row has to be made current before it is
        // converted.
        lista.moveTo(i);
        tipos << tipoAtual(lista);
    }
    return tipos;
}

void DadosFinalizar::abreOcorrencias(data::DataSet &lista, bool finalizar, double ocorrenciaCancelamento)
{
    // The caller's list may still be open from an earlier use; it is closed before it gets its
    // statement and parameters again.
    lista.close();
    lista.setSql(SqlOcorrencia);
    lista.setParam(QStringLiteral("FINALIZAR"), finalizar ? 1.0 : 0.0);
    lista.setParam(QStringLiteral("ID_TIPO_OCORRENCIACANCELAMENTO"), ocorrenciaCancelamento);
    lista.open();
    lista.first();
}

DadosFinalizar::TipoOcorrencia DadosFinalizar::tipoAtual(const data::DataSet &lista)
{
    TipoOcorrencia t;
    // The untouched default has id 0, which propoeDataAgendamento() takes as "no type selected".
    if (!lista.isActive() || lista.isEmpty())
        return t;
    t.id = lista.field(QStringLiteral("ID_TIPO_OCORRENCIA")).asDouble();
    t.descricao = lista.field(QStringLiteral("DESCRICAO")).asString();
    t.exigeAgendamento = lista.field(QStringLiteral("EXIGE_AGENDAMENTO")).asDouble() == 1;
    const data::Field &data = lista.field(QStringLiteral("DATA"));
    t.data = data.isNull() ? QDateTime() : data.asDateTime();
    t.acao = lista.field(QStringLiteral("ACAO")).asString();
    t.ocorrenciaVenda = lista.field(QStringLiteral("OCORRENCIA_DE_VENDA")).asDouble() == 1;
    return t;
}

QDateTime DadosFinalizar::propoeDataAgendamento(data::DataSet &lista, double codigoCliente)
{
    const TipoOcorrencia tipo = tipoAtual(lista);
    // Without a current type there is no row to write to, so the list stays as it is and the
    // result is an invalid date.
    if (tipo.id == 0)
        return {};
    const QDateTime data = dataAgendamento(tipo.id, codigoCliente);
    // An edit already open on the row is reused, and the post below saves its other pending
    // changes as well.
    if (!lista.isEditing())
        lista.edit();
    // An invalid date is stored as null. This also replaces the "tomorrow" that the statement put
    // in DATA, so the row never shows a date that was not proposed for this client.
    lista.field(QStringLiteral("DATA")).setValue(data.isValid() ? QVariant(data) : QVariant());
    lista.post();
    return data;
}

QStringList DadosFinalizar::contatos(double codigoCliente)
{
    data::Query q(m_connection, SqlContato);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    q.exec();
    // The UNION in the statement has already dropped repeated names, so the rows are taken over as
    // they come.
    QStringList nomes;
    for (int i = 0; i < q.rowCount(); ++i)
        nomes << q.value(i, 0).toString();
    return nomes;
}

QList<DadosFinalizar::Telefone> DadosFinalizar::telefones(double codigoCliente)
{
    data::Query q(m_connection, SqlTelefones);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    q.exec();
    QList<Telefone> lista;
    // Columns are read by position: 0 is TELEFONE and 1 is TIPO, so the select list of
    // SqlTelefones must keep that order.
    for (int i = 0; i < q.rowCount(); ++i)
        lista << Telefone{q.value(i, 0).toString(), q.value(i, 1).toString()};
    return lista;
}

QDateTime DadosFinalizar::dataAgendamento(double idTipoOcorrencia, double codigoCliente)
{
    data::Query q(m_connection, SqlDataAgendamento);
    q.bind(QStringLiteral("id_tipo_ocorrencia"), idTipoOcorrencia);
    q.bind(QStringLiteral("codigo_cliente"), codigoCliente);
    q.exec();
    // A null result converts to an invalid QDateTime, so callers test isValid() to learn whether a
    // date was proposed.
    return q.scalar().toDateTime();
}

} // namespace orvex::sales
