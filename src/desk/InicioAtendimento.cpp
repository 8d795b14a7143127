/*
 * Takes a queue row from the agent's click to a stored call record. LinhaFila copies the row's
 * values, verifica runs the checks and the optional dialogs and fills a Decisao, and
 * gravaAtendimento writes the call in one transaction. The checks write nothing in the code here.
 * Because another agent can act between the checks and the write, gravaAtendimento takes a lock on
 * the client and looks at the schedule again before it inserts.
 */
#include "InicioAtendimento.h"

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSetError.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"

namespace orvex::desk {

namespace {

// Only the existence of a row matters: one collection type 'CT' among the client's is enough.
const QString SqlCartaoCliente = QStringLiteral(
    " SELECT E.TIPO FROM ORVEX_FIN.ESPECIE_COBRANCA_CLIENTE EC, ORVEX_FIN.ESPECIE_COBRANCA E"
    " WHERE E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA AND E.TIPO = 'CT' AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString SqlAgendaAtendida = QStringLiteral(
    " SELECT /*PROG# 7507*/ R.CODIGO_REPRESENTANTE, R.NOME_FANTASIA FROM ORVEX_CRM.ATENDIMENTO_CALLCENTER AC,"
    " ORVEX_FIN.REPRESENTANTE R WHERE AC.ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER"
    " AND AC.ID_AGENTE_VENDAS = R.CODIGO_REPRESENTANTE");

const QString SqlInsereAtendimentoAgenda = QStringLiteral(
    " INSERT INTO /*PROG# 7507*/ ORVEX_CRM.ATENDIMENTO_CALLCENTER "
    " (ID_ATENDIMENTO_CALLCENTER, CODIGO_EMPRESA, ID_AGENDA_CALLCENTER, CODIGO_CLIENTE, ID_AGENTE_VENDAS,"
    " INICIO_ATENDIMENTO, NOME_CONTATO, TELEFONE)"
    " VALUES (:ID_ATENDIMENTO_CALLCENTER, :CODIGO_EMPRESA, :ID_AGENDA_CALLCENTER, :CODIGO_CLIENTE, :ID_AGENTE_VENDAS,"
    " :INICIO_ATENDIMENTO, :NOME_CONTATO, :TELEFONE)");

// Used for a call without a schedule. The schedule column is left out instead of being given 0,
// which would look like a reference to a schedule.
const QString SqlInsereAtendimento = QStringLiteral(
    " INSERT INTO /*PROG# 7507*/ ORVEX_CRM.ATENDIMENTO_CALLCENTER "
    " (ID_ATENDIMENTO_CALLCENTER, CODIGO_EMPRESA, CODIGO_CLIENTE, ID_AGENTE_VENDAS,"
    " INICIO_ATENDIMENTO, NOME_CONTATO, TELEFONE)"
    " VALUES (:ID_ATENDIMENTO_CALLCENTER, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :ID_AGENTE_VENDAS,"
    " :INICIO_ATENDIMENTO, :NOME_CONTATO, :TELEFONE)");

// Another company's schedules of the same client are that company's
// business, not this call's: only the current company's are removed.
const QString SqlApagaAgendasAtrasadas = QStringLiteral(
    " DELETE FROM orvex_crm.agenda_callcenter a WHERE a.data_agenda < orvex.sysdate() AND NOT EXISTS"
    " (SELECT 1 FROM orvex_crm.atendimento_callcenter atd WHERE atd.id_agenda_callcenter = a.id_agenda_callcenter)"
    " AND a.codigo_cliente = :codigo_cliente AND a.id_agenda_callcenter <> :id_agenda_callcenter"
    " AND a.codigo_empresa = :codigo_empresa ");

// Two agents may start a call on the same client at the same moment. The
// start of a call holds a lock on the client for its transaction, so the
// second start waits (within the session's lock time-out) until the first
// is committed and then sees its call record: its overdue-schedule delete
// never removes a schedule the first call attends. Advisory, so it blocks
// nothing but another start on the same client; the client code is folded
// into the lock's 32-bit key (two clients sharing a key only wait for each other).
const QString SqlBloqueiaCliente = QStringLiteral(
    "SELECT /*PROG# 7507*/ pg_advisory_xact_lock(7507, CAST(CAST(:CODIGO_CLIENTE AS bigint) % 2147483647 AS integer))");

// The row's schedule, kept from being deleted until this call is committed.
const QString SqlAgendaExiste = QStringLiteral(
    "SELECT /*PROG# 7507*/ 1 FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = :ID_AGENDA_CALLCENTER"
    " FOR KEY SHARE");

// The entity id of a client or agent, as the original lookup read it: a
// missing row or an empty id is the data layer's conversion error, never
// an entity 0 (which would read as "inactive").
double idEntidade(const QString &tabela, const QString &chave, double valor)
{
    const QVariant id = db::BuscaValor(tabela, QStringLiteral("id_entidade"), chave, valor);
    if (id.isNull() || id.toString().isEmpty())
        throw data::DataSetError(
            QStringLiteral("'' não é um valor válido para o campo 'ID_ENTIDADE'."));
    return data::Field::convert(id, QMetaType::fromType<double>(), QStringLiteral("ID_ENTIDADE")).toDouble();
}

double numero(const data::DataSet &fila, const char *campo)
{
    return fila.field(QString::fromLatin1(campo)).asDouble();
}

QString texto(const data::DataSet &fila, const char *campo)
{
    return fila.field(QString::fromLatin1(campo)).asString();
}

} // namespace

const QString MensagemAgendaEncerrada = QStringLiteral(
    "O agendamento deste Cliente acaba de ser encerrado pelo atendimento de outro Agente. A fila será atualizada.");

// The text is stored as UTF-8, so whoever shows what() must decode it as UTF-8 to keep the
// accents.
AgendaEncerrada::AgendaEncerrada()
    : std::runtime_error(MensagemAgendaEncerrada.toStdString())
{
}

const QString InicioAtendimento::MensagemBloqueado =
    QStringLiteral("Atenção! Esse Cliente encontra-se bloqueado no Sistema.Por favor verifique! ");
const QString InicioAtendimento::MensagemClienteInativo = QStringLiteral(
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString InicioAtendimento::MensagemAgenteInativo = QStringLiteral(
    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");

// Copies the values out of the current row, so moving the cursor or reloading the queue while a
// dialog is open cannot change the client being attended.
LinhaFila LinhaFila::daFila(const data::DataSet &fila)
{
    LinhaFila l;
    l.codigoCliente = numero(fila, "CODIGO_CLIENTE");
    l.idAgenteVendas = numero(fila, "ID_AGENTE_VENDAS");
    l.codigoAgenteUltimaCompra = numero(fila, "CODIGO_AGENTE_ULTIMA_COMPRA");
    l.idAgendaCallcenter = numero(fila, "ID_AGENDA_CALLCENTER");
    l.status = texto(fila, "STATUS");
    l.cgcMatriz = texto(fila, "CGC_MATRIZ");
    l.cgc = texto(fila, "CGC");
    l.nomeFantasia = texto(fila, "NOME_FANTASIA");
    l.nomeContato = texto(fila, "NOME_CONTATO");
    l.telefone = texto(fila, "TELEFONE");
    return l;
}

bool InicioAtendimento::clienteCartao(double codigoCliente)
{
    data::Query q(db::connection(), SqlCartaoCliente);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    q.exec();
    return q.rowCount() > 0;
}

// Needs a real client code: a code without a row makes idEntidade throw instead of returning
// false. That is why verifica skips this check for code 0.
bool InicioAtendimento::clienteAtivo(double codigoCliente)
{
    return db::EntidadeAtiva(idEntidade(QStringLiteral("ORVEX_FIN.Cliente"), QStringLiteral("codigo_cliente"),
                                        codigoCliente)) == 1;
}

// Same rule as for the client: code 0 must be kept away by the caller.
bool InicioAtendimento::agenteAtivo(double codigoRepresentante)
{
    return db::EntidadeAtiva(idEntidade(QStringLiteral("ORVEX_FIN.representante"),
                                        QStringLiteral("codigo_representante"), codigoRepresentante)) == 1;
}

// Returns whether the schedule already has a call, with the agent's name from the first row. When
// there is none, nome is left as it was.
bool InicioAtendimento::agenteQueAtendeu(double idAgendaCallcenter, QString &nome)
{
    data::Query q(db::connection(), SqlAgendaAtendida);
    q.bind(QStringLiteral("ID_AGENDA_CALLCENTER"), idAgendaCallcenter);
    q.exec();
    if (q.rowCount() == 0)
        return false;
    nome = q.value(0, QStringLiteral("NOME_FANTASIA")).toString();
    return true;
}

// Has two ways to stop. A failed check shows its error and calls Abort, while false means that a
// callback ended the start without a message from here. decisao is filled step by step, so it is
// complete only when the result is true.
bool InicioAtendimento::verifica(const LinhaFila &linha, double empresa, Decisao &decisao) const
{
    decisao = {};
    decisao.codigoCliente = linha.codigoCliente;
    decisao.codigoRepresentante = linha.idAgenteVendas;

    // A blocked client is stopped only when it has no 'CT' collection type. The status is put in
    // upper case first, so the queue's "Bloqueado" matches.
    if (!clienteCartao(linha.codigoCliente) && linha.status.toUpper() == u"BLOQUEADO") {
        Dialogs::error(MensagemBloqueado);
        Abort();
    }
    if (linha.codigoCliente != 0 && !clienteAtivo(linha.codigoCliente)) {
        Dialogs::error(MensagemClienteInativo);
        Abort();
    }
    // Code 0 means the row has no agent yet, which is no error at this point because the selection
    // below may supply one.
    if (decisao.codigoRepresentante != 0 && !agenteAtivo(decisao.codigoRepresentante)) {
        Dialogs::error(MensagemAgenteInativo);
        Abort();
    }

    // The callback is optional. Without one, the row's own agent stays in the decision and the
    // start goes on.
    if (selecionaAgente
        && !selecionaAgente(decisao.codigoRepresentante, decisao.nomeRepresentante, linha.codigoAgenteUltimaCompra,
                            linha.codigoCliente))
        return false;
    // The chosen agent takes the call: it must be active like the row's.
    if (decisao.codigoRepresentante != 0 && !agenteAtivo(decisao.codigoRepresentante)) {
        Dialogs::error(MensagemAgenteInativo);
        Abort();
    }

    decisao.cgcMatriz = linha.cgcMatriz;
    decisao.razaoSocialCliente = linha.nomeFantasia;

    // This is a warning only: an earlier call on the same schedule does not stop the new one. Rows
    // without a schedule have no id to look up.
    if (linha.idAgendaCallcenter > 0) {
        QString agente;
        if (agenteQueAtendeu(linha.idAgendaCallcenter, agente))
            Dialogs::warning(QStringLiteral("Este Cliente já foi Atendido pelo Agente de Vendas \"%1\" !").arg(agente));
    }

    // A count of 0 ends the start; when no callback is set, this step is skipped.
    if (buscaCategorias && buscaCategorias(empresa, decisao.codigoRepresentante, linha.codigoCliente) == 0)
        return false;
    return true;
}

// Shorthand for callers that work on the application's shared connection.
Atendimento gravaAtendimento(const QString &nomeContato, const QString &telefone, double agente, double cliente,
                             double idAgenda, double empresa)
{
    return gravaAtendimento(db::connection(), nomeContato, telefone, agente, cliente, idAgenda, empresa);
}

// Order matters here: client lock, schedule check, insert, removal of old schedules, commit. An
// exception on the way leaves before the commit, so neither the call record nor the deletion is
// committed.
Atendimento gravaAtendimento(data::Connection &conn, const QString &nomeContato, const QString &telefone,
                             double agente, double cliente, double idAgenda, double empresa)
{
    Atendimento a;
    // Drawn before the transaction starts; a start that fails later leaves this number unused.
    a.id = db::ProximoSequencial(conn, QStringLiteral("ORVEX_CRM.SQ_ATENDIMENTO_CALLCENTER"));
    // The server's clock is read before the lock, so a start that had to wait for another records
    // the time before the wait.
    a.inicio = db::DataHoraServidor(conn);

    data::Transaction transacao(conn);
    // The lock lasts until the transaction ends. Client 123 gets key 123, while client 2147483650
    // gets key 3 and so shares its lock with client 3.
    data::Query bloqueia(conn, SqlBloqueiaCliente);
    bloqueia.bind(QStringLiteral("CODIGO_CLIENTE"), cliente);
    bloqueia.exec();
    // This must come after the lock: a start that waited may find that the other call's cleanup
    // has deleted its schedule. No row then means the schedule is gone, and AgendaEncerrada tells
    // the caller to refresh the queue.
    if (idAgenda > 0) {
        data::Query agenda(conn, SqlAgendaExiste);
        agenda.bind(QStringLiteral("ID_AGENDA_CALLCENTER"), idAgenda);
        agenda.exec();
        if (agenda.rowCount() == 0)
            throw AgendaEncerrada();
    }
    // The statement and the binding of ID_AGENDA_CALLCENTER below depend on the same condition,
    // since only the first statement has that parameter.
    data::Query insere(conn, idAgenda > 0 ? SqlInsereAtendimentoAgenda : SqlInsereAtendimento);
    insere.bind(QStringLiteral("ID_ATENDIMENTO_CALLCENTER"), a.id);
    insere.bind(QStringLiteral("CODIGO_EMPRESA"), empresa);
    if (idAgenda > 0)
        insere.bind(QStringLiteral("ID_AGENDA_CALLCENTER"), idAgenda);
    insere.bind(QStringLiteral("CODIGO_CLIENTE"), cliente);
    insere.bind(QStringLiteral("ID_AGENTE_VENDAS"), agente);
    insere.bind(QStringLiteral("INICIO_ATENDIMENTO"), a.inicio);
    insere.bind(QStringLiteral("NOME_CONTATO"), nomeContato);
    insere.bind(QStringLiteral("TELEFONE"), telefone);
    insere.exec();

    // With overdue schedules 10, 11 and 12 for the client, 11 already attended and this call on
    // 10, only 12 is deleted. Without the condition, an id of 0 would exclude nothing and every
    // unattended overdue schedule of the client in this company would go.
    if (idAgenda > 0) {
        data::Query apaga(conn, SqlApagaAgendasAtrasadas);
        apaga.bind(QStringLiteral("codigo_cliente"), cliente);
        apaga.bind(QStringLiteral("id_agenda_callcenter"), idAgenda);
        apaga.bind(QStringLiteral("codigo_empresa"), empresa);
        apaga.exec();
    }
    // The call record and the cleanup become visible together, and the client lock is released, so
    // a waiting start sees both.
    transacao.commit();
    return a;
}

} // namespace orvex::desk
