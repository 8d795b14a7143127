/*
 * Opens, checks and saves call schedules, edits a client's buying days and lists the future
 * schedules still unattended. Each of the three classes wires its own dataset in the constructor,
 * so statement and handlers are in place before abre sets the parameters and opens it. In the
 * schedule editor abre also stores the client code that contatos and telefones read, and a post of
 * CDS_Agenda passes through validaGravacao, which stops it by throwing from recusa. The lookup
 * statements offered by the search buttons are reused for those checks, extended by one more
 * condition.
 */
#include "sales/schedule/AgendamentoTelemarketing.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/ProviderFlags.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SharedRoutines.h"

#include <QTime>

namespace orvex::sales {

namespace {

using Event = data::DataSet::Event;

// Meant for column names, which are plain ASCII. Accented text goes through QStringLiteral
// instead, since fromLatin1 makes one character of each byte and would split a UTF-8 "ç" in two.
QString campo(const char *nome)
{
    return QString::fromLatin1(nome);
}

} // namespace

// The occurrence type is joined outside: a schedule written without a type
// (by the desk or the finalization) must still open, so the agent can give it one.
const QString AgendamentoTelemarketing::SqlAgenda = QStringLiteral(
    " SELECT /*PROG# 7510*/ A.*, C.RAZAO_SOCIAL AS RAZAO_SOCIAL_CLIENTE, R.RAZAO_SOCIAL AS RAZAO_SOCIAL_AGENTE,"
    " T.DESCRICAO AS TIPO_OCORRENCIA,"
    " (CASE WHEN (A.DATA_AGENDA >= orvex.sysdate()) THEN 1 ELSE 0 END) AS ALTERAR"
    " FROM ORVEX_CRM.AGENDA_CALLCENTER A"
    " JOIN ORVEX_FIS.EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA"
    " JOIN ORVEX_FIN.CLIENTE C ON C.CODIGO_CLIENTE = A.CODIGO_CLIENTE"
    " LEFT JOIN ORVEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = A.ID_AGENTE_VENDAS"
    " LEFT JOIN ORVEX_CRM.TIPO_OCORRENCIA T ON T.ID_TIPO_OCORRENCIA = A.ID_TIPO_OCORRENCIA"
    " WHERE A.ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER");

// Has to end inside its WHERE clause: SqlAgenteDoCliente appends an AND to it, so an ORDER BY here
// would break that statement. The same holds for SqlTiposOcorrencia.
const QString AgendamentoTelemarketing::SqlAgentesCliente = QStringLiteral(
    " SELECT /*PROG# 7510*/ R.CODIGO_REPRESENTANTE \"Código\", R.NOME_FANTASIA \"Nome\", R.RAZAO_SOCIAL \"Razão Social\""
    " FROM ORVEX_FIN.REPRESENTANTE R"
    " JOIN ORVEX_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE"
    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE");

const QString AgendamentoTelemarketing::SqlTiposOcorrencia = QStringLiteral(
    " SELECT /*PROG# 7510*/ T.ID_TIPO_OCORRENCIA \"Código\", T.DESCRICAO \"Descrição\" FROM ORVEX_CRM.TIPO_OCORRENCIA T"
    " WHERE T.EXIGE_AGENDAMENTO = 1");

namespace {

// Built at start-up from a static member, so it must stay below that member's definition: within
// one source file these statics are initialized from top to bottom. Sharing the text keeps the
// check of a typed agent in step with the search button's list.
const QString SqlAgenteDoCliente = AgendamentoTelemarketing::SqlAgentesCliente
    + QStringLiteral(" AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");

const QString SqlTipoComAgendamento = AgendamentoTelemarketing::SqlTiposOcorrencia
    + QStringLiteral(" AND T.ID_TIPO_OCORRENCIA = :ID_TIPO_OCORRENCIA");

// One row is enough, because existe looks just at whether the result is empty.
const QString SqlAgendaAtendida = QStringLiteral(
    " SELECT /*PROG# 7510*/ 1 FROM ORVEX_CRM.ATENDIMENTO_CALLCENTER H"
    " WHERE H.ID_AGENDA_CALLCENTER = :ID_AGENDA_CALLCENTER LIMIT 1");

// The client's entity is found through the client's own ID_ENTIDADE.
const QString SqlContatos = QStringLiteral(
    " SELECT DISTINCT UPPER(X.NOME) AS NOME_CONTATO FROM ("
    " SELECT A.NOME_CONTATO AS NOME FROM ORVEX_CRM.AGENDA_CALLCENTER A WHERE A.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " UNION SELECT H.NOME_CONTATO FROM ORVEX_CRM.ATENDIMENTO_CALLCENTER H WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " UNION SELECT E.CONTATO FROM ORVEX_VEN.ENTIDADE E JOIN ORVEX_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"
    " WHERE NULLIF(TRIM(X.NOME), '') IS NOT NULL ORDER BY 1");

// The || operator gives null when one part is null, so a phone with neither DDD nor DDI is dropped
// by the outer filter. UPPER is applied before DISTINCT, so entries that differ just in letter
// case come out once.
const QString SqlTelefones = QStringLiteral(
    " SELECT DISTINCT UPPER(X.FONE) AS TELEFONE FROM ("
    " SELECT '('||COALESCE(T.DDD, T.DDI)||')'||T.NUMERO_TELEFONE AS FONE"
    " FROM ORVEX_VEN.TELEFONE_ENTIDADE T JOIN ORVEX_FIN.CLIENTE C ON C.ID_ENTIDADE = T.ID_ENTIDADE"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND T.NUMERO_TELEFONE IS NOT NULL"
    " UNION SELECT E.FONE FROM ORVEX_VEN.ENTIDADE E JOIN ORVEX_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " UNION SELECT C.FONE FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"
    " UNION SELECT C.FONE_COBRANCA FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X"
    " WHERE NULLIF(TRIM(X.FONE), '') IS NOT NULL ORDER BY 1");

const QString SqlDataProposta = QStringLiteral(
    " select /*PROG# 7510*/ orvex_crm.pkg_historico_ocorrencia__retorna_data_agendamento(:id_tipo_ocorrencia,"
    " :codigo_cliente ) data_agenda ");

// Returns the first column in the statement's own order. The client is bound once by name,
// although the contact and phone statements repeat that placeholder in several branches of their
// UNION.
QStringList coluna(const QString &sql, double cliente)
{
    data::Query q(db::connection(), sql);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), cliente);
    q.exec();
    QStringList lista;
    for (int i = 0; i < q.rowCount(); ++i)
        lista << q.value(i, 0).toString();
    return lista;
}

// The statements passed here differ in their parameters: the agent check also needs the client,
// the others do not. The placeholder list decides whether cliente is bound, so a caller may leave
// it out when the statement has no such parameter.
bool existe(const QString &sql, const QString &parametro, double valor, double cliente = 0)
{
    data::Query q(db::connection(), sql);
    q.bind(parametro, valor);
    if (q.paramNames().contains(QStringLiteral("CODIGO_CLIENTE"), Qt::CaseInsensitive))
        q.bind(QStringLiteral("CODIGO_CLIENTE"), cliente);
    q.exec();
    return q.rowCount() > 0;
}

} // namespace

const QString AgendamentoTelemarketing::Titulo = QStringLiteral("Atenção");
const QString AgendamentoTelemarketing::MensagemSemTipo = QStringLiteral("Tipo Ocorrência não informado!");
const QString AgendamentoTelemarketing::MensagemSemData = QStringLiteral("Data do Agendamento não informada!");
const QString AgendamentoTelemarketing::MensagemDataPassada =
    QStringLiteral("Data do Agendamento tem que ser maior que a data e hora atual!");
const QString AgendamentoTelemarketing::MensagemSemHorario =
    QStringLiteral("É necessário informar o Horário do Agendamento!");
const QString AgendamentoTelemarketing::MensagemAgenteNaoEncontrado = QStringLiteral("Agente Não Encontrado");
const QString AgendamentoTelemarketing::MensagemTipoNaoEncontrado = QStringLiteral("Tipo Ocorrencia Não Encontrada");

AgendamentoTelemarketing::AgendamentoTelemarketing(data::Connection &connection)
    : CDS_Agenda(connection)
{
    CDS_Agenda.setObjectName(QStringLiteral("CDS_Agenda"));
    CDS_Agenda.setSql(SqlAgenda);
    CDS_Agenda.setUpdateTable(QStringLiteral("ORVEX_CRM.AGENDA_CALLCENTER"));
    // The two names and the type description come from joins and ALTERAR from a CASE, so an update
    // of AGENDA_CALLCENTER must leave them out. They remain ordinary columns of the row otherwise,
    // and abre fills the two names for display.
    CDS_Agenda.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        data::SetFlagKey(ds, {campo("ID_AGENDA_CALLCENTER")});
        data::SetFlagField(ds,
                           {campo("RAZAO_SOCIAL_CLIENTE"), campo("RAZAO_SOCIAL_AGENTE"), campo("TIPO_OCORRENCIA"),
                            campo("ALTERAR")},
                           {});
    });
    // The handler captures this, so the object must stay where it was built for as long as
    // CDS_Agenda can post; in a copy the handler would still point at the first object.
    CDS_Agenda.setHandler(Event::BeforePost, [this](data::DataSet &ds) { validaGravacao(ds); });
}

void AgendamentoTelemarketing::abre(const QString &nomeCliente_, const QString &nomeRepresentante_,
                                    double codigoRepresentante_, double codigoCliente_, double idAgenda)
{
    codigoCliente = codigoCliente_;
    codigoRepresentante = codigoRepresentante_;
    nomeCliente = nomeCliente_;
    nomeRepresentante = nomeRepresentante_;

    CDS_Agenda.close();
    // Key 0 goes through the open as well, because append needs an active dataset with its columns
    // known.
    CDS_Agenda.setParam(QStringLiteral("ID_AGENDA_CALLCENTER"), idAgenda);
    CDS_Agenda.open();
    if (idAgenda != 0)
        return;

    CDS_Agenda.append();
    // Read once, so that creation and schedule date start out equal. The default date is just a
    // starting point: a record opened at 10:00 and posted unchanged at 10:02 is refused by
    // validaGravacao, since the server time is by then later than the schedule.
    const QDateTime agora = db::DataHoraServidor();
    CDS_Agenda.field(campo("ID_AGENDA_CALLCENTER"))
        .setValue(db::ProximoSequencial(QStringLiteral("ORVEX_CRM.SQ_AGENDA_CALLCENTER")));
    CDS_Agenda.field(campo("CODIGO_EMPRESA")).setValue(db::EmpresaAtual());
    CDS_Agenda.field(campo("ID_AGENTE_VENDAS")).setValue(codigoRepresentante);
    CDS_Agenda.field(campo("CODIGO_CLIENTE")).setValue(codigoCliente);
    // The names normally come from the joins, which an appended row has not been through, so the
    // caller's texts stand in until the next open.
    CDS_Agenda.field(campo("RAZAO_SOCIAL_CLIENTE")).setValue(nomeCliente);
    CDS_Agenda.field(campo("RAZAO_SOCIAL_AGENTE")).setValue(nomeRepresentante);
    CDS_Agenda.field(campo("DATA_CRIACAO")).setValue(agora);
    CDS_Agenda.field(campo("DATA_AGENDA")).setValue(agora);
}

QStringList AgendamentoTelemarketing::contatos() const
{
    return coluna(SqlContatos, codigoCliente);
}

QStringList AgendamentoTelemarketing::telefones() const
{
    QStringList lista;
    if (CDS_Agenda.isActive() && !CDS_Agenda.isEmpty()) {
        // Trimmed and put in upper case to match the form the statement returns; the contains test
        // below is an exact comparison and would otherwise list the same phone twice.
        const QString proprio = CDS_Agenda.field(campo("TELEFONE")).asString().trimmed().toUpper();
        if (!proprio.isEmpty())
            lista << proprio;
    }
    for (const QString &fone : coluna(SqlTelefones, codigoCliente))
        if (!lista.contains(fone))
            lista << fone;
    return lista;
}

void AgendamentoTelemarketing::propoeData()
{
    if (!CDS_Agenda.isActive() || CDS_Agenda.isEmpty())
        return;
    const data::Field &tipo = CDS_Agenda.field(campo("ID_TIPO_OCORRENCIA"));
    if (tipo.isNull())
        return;
    data::Query q(db::connection(), SqlDataProposta);
    q.bind(QStringLiteral("id_tipo_ocorrencia"), tipo.asDouble());
    // Taken from the row and not from codigoCliente, so the proposal follows the client the
    // schedule is stored for.
    q.bind(QStringLiteral("codigo_cliente"), CDS_Agenda.field(campo("CODIGO_CLIENTE")).asDouble());
    q.exec();
    // Editing starts only once the query has run. A record just appended is already being edited
    // and must not be switched to Edit, because novo and gravaAoFechar recognize a new schedule by
    // its Insert state.
    if (!CDS_Agenda.isEditing())
        CDS_Agenda.edit();
    // When no row comes back the date is cleared, even if one was typed before; validaGravacao
    // then refuses the post until the agent enters a date.
    CDS_Agenda.field(campo("DATA_AGENDA")).setValue(q.rowCount() > 0 ? q.value(0, 0) : QVariant());
}

// Abort throws, so nothing after a call of recusa runs and the checks need no return of their own.
// The focus moves after the message box and before the throw, and is skipped when no hook is
// installed.
void AgendamentoTelemarketing::recusa(const QString &mensagem, const QString &nomeCampo)
{
    Dialogs::warning(mensagem, Titulo);
    if (focaCampo)
        focaCampo(nomeCampo);
    Abort();
}

// Runs from BeforePost, so the explicit post and the one in gravaAoFechar pass the same checks.
// The first failing check ends the run: type, then agent, then date, with one message at a time.
void AgendamentoTelemarketing::validaGravacao(data::DataSet &agenda)
{
    const data::Field &tipo = agenda.field(campo("ID_TIPO_OCORRENCIA"));
    if (tipo.isNull())
        recusa(MensagemSemTipo, tipo.name());
    // A code typed past its search button must be one the button offers.
    if (!tipoComAgendamento(tipo.asDouble()))
        recusa(MensagemTipoNaoEncontrado, tipo.name());
    // An agent is optional, and a schedule without one passes. One that is given must serve the
    // client of this same row.
    const data::Field &agente = agenda.field(campo("ID_AGENTE_VENDAS"));
    if (!agente.isNull()
        && !agenteDoCliente(agente.asDouble(), agenda.field(campo("CODIGO_CLIENTE")).asDouble()))
        recusa(MensagemAgenteNaoEncontrado, agente.name());

    const data::Field &data = agenda.field(campo("DATA_AGENDA"));
    if (data.isNull())
        recusa(MensagemSemData, data.name());
    const QDateTime quando = data.asDateTime();
    // The past-date check applies to a new schedule or a changed date. A schedule stored for
    // yesterday 09:00 can thus still get another contact name, while moving it to 08:00 today is
    // refused once the server clock shows 10:00.
    const bool novaData = agenda.state() == data::DataSet::State::Insert || data.oldValue().isNull()
        || data.oldValue().toDateTime() != quando;
    if (novaData && db::DataHoraServidor() > quando)
        recusa(MensagemDataPassada, data.name());
    // Midnight counts as "no time given", so a date picked without an hour is refused, even for
    // tomorrow. This applies to an unchanged date too.
    if (quando.time() == QTime(0, 0))
        recusa(MensagemSemHorario, data.name());
}

bool AgendamentoTelemarketing::novo() const
{
    return CDS_Agenda.state() == data::DataSet::State::Insert;
}

void AgendamentoTelemarketing::gravaAoFechar()
{
    if (!CDS_Agenda.isActive())
        return;
    // The post can throw from validaGravacao, which leaves the record in edit. The second branch
    // takes what remains: an unmodified edit, or an insert however much was typed into it.
    if (CDS_Agenda.state() == data::DataSet::State::Edit && CDS_Agenda.isModified())
        CDS_Agenda.post();
    else if (CDS_Agenda.isEditing())
        CDS_Agenda.cancel();
}

// The result is meant for the idAgenda of abre, where 0 starts a new schedule. Schedule 42 gives
// 42 while no call refers to it and 0 afterwards; zero and negative keys give 0 without a query.
double AgendamentoTelemarketing::agendaParaAlterar(double idAgenda)
{
    if (idAgenda <= 0)
        return 0;
    return existe(SqlAgendaAtendida, QStringLiteral("ID_AGENDA_CALLCENTER"), idAgenda) ? 0 : idAgenda;
}

bool AgendamentoTelemarketing::agenteDoCliente(double agente, double cliente)
{
    return existe(SqlAgenteDoCliente, QStringLiteral("CODIGO_REPRESENTANTE"), agente, cliente);
}

bool AgendamentoTelemarketing::tipoComAgendamento(double tipo)
{
    return existe(SqlTipoComAgendamento, QStringLiteral("ID_TIPO_OCORRENCIA"), tipo);
}

// ---- Buying days

const QStringList DiaCompraCliente::Dias = {QStringLiteral("COMPRA_SEG"), QStringLiteral("COMPRA_TER"),
                                            QStringLiteral("COMPRA_QUA"), QStringLiteral("COMPRA_QUI"),
                                            QStringLiteral("COMPRA_SEX"), QStringLiteral("COMPRA_SAB")};
// Kept in the same weekday order as Dias, so one index names a day and its time: index 2 is
// COMPRA_QUA and COMPRA_QUA_HORARIO.
const QStringList DiaCompraCliente::Horarios = {
    QStringLiteral("COMPRA_SEG_HORARIO"), QStringLiteral("COMPRA_TER_HORARIO"), QStringLiteral("COMPRA_QUA_HORARIO"),
    QStringLiteral("COMPRA_QUI_HORARIO"), QStringLiteral("COMPRA_SEX_HORARIO"), QStringLiteral("COMPRA_SAB_HORARIO")};

// Needs to select each column named in Horarios, because the AfterOpen handler looks them up by
// name.
const QString DiaCompraCliente::SqlDiaCompra = QStringLiteral(
    " SELECT /*PROG# 7511*/ C.CODIGO_CLIENTE, C.COMPRA_SEG, C.COMPRA_TER, C.COMPRA_QUA, C.COMPRA_QUI, C.COMPRA_SEX,"
    " C.COMPRA_SAB, C.COMPRA_SEG_HORARIO, C.COMPRA_TER_HORARIO, C.COMPRA_QUA_HORARIO, C.COMPRA_QUI_HORARIO,"
    " C.COMPRA_SEX_HORARIO, C.COMPRA_SAB_HORARIO FROM ORVEX_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE");

DiaCompraCliente::DiaCompraCliente(data::Connection &connection)
    : CDS_DiaCompra(connection)
{
    CDS_DiaCompra.setObjectName(QStringLiteral("CDS_DiaCompra"));
    CDS_DiaCompra.setSql(SqlDiaCompra);
    CDS_DiaCompra.setUpdateTable(QStringLiteral("ORVEX_FIN.CLIENTE"));
    CDS_DiaCompra.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        data::SetFlagKey(ds, {campo("CODIGO_CLIENTE")});
        // In these masks mm is the month, as in "dd/mm/yyyy" further down, so the minutes are
        // written nn.
        for (const QString &h : Horarios)
            ds.field(h).setDisplayFormat(QStringLiteral("hh:nn"));
    });
}

void DiaCompraCliente::abre(double codigoCliente)
{
    alterado = false;
    CDS_DiaCompra.close();
    CDS_DiaCompra.setParam(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    CDS_DiaCompra.open();
    // An unknown client gives an empty set with no row to edit; grava and cancela then find
    // nothing in edit and just set alterado.
    if (!CDS_DiaCompra.isEmpty())
        CDS_DiaCompra.edit();
}

void DiaCompraCliente::grava()
{
    if (CDS_DiaCompra.isEditing())
        CDS_DiaCompra.post();
    // Set after the post, so a post that throws leaves it false. It becomes true even when no
    // column was changed.
    alterado = true;
}

void DiaCompraCliente::cancela()
{
    if (CDS_DiaCompra.isEditing())
        CDS_DiaCompra.cancel();
    alterado = false;
}

// ---- Future schedules

const QString AgendamentosFuturos::SqlAgentamentos = QStringLiteral(
    " SELECT /*PROG# 7512*/ date_trunc('day', a.data_agenda) AS data_agenda,"
    " to_char(a.data_agenda, 'hh24:mi:ss') AS hora_agenda, a.codigo_cliente,"
    " c.nome_fantazia AS nome_fantasia_cliente, c.razao_social AS razao_social_cliente, c.cgc,"
    " COALESCE(NULLIF(a.telefone, ''), c.fone) AS telefone, a.nome_contato, a.id_agenda_callcenter,"
    " a.id_agente_vendas AS id_agente_agenda, r.nome_fantasia AS nome_agente_agenda"
    " FROM orvex_crm.agenda_callcenter a"
    " JOIN orvex_fin.cliente c ON c.codigo_cliente = a.codigo_cliente"
    " LEFT JOIN orvex_fin.representante r ON r.codigo_representante = a.id_agente_vendas"
    " WHERE a.data_agenda >= orvex.sysdate()"
    " AND a.codigo_empresa = (CASE WHEN :codigo_empresa = 0 THEN a.codigo_empresa ELSE :codigo_empresa END)"
    " AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter h"
    " where h.id_agenda_callcenter = a.id_agenda_callcenter)"
    " AND (:codigo_representante = 0 OR EXISTS (SELECT 1 FROM orvex_fin.cliente_representante cr"
    " WHERE cr.codigo_cliente = a.codigo_cliente AND cr.codigo_representante = :codigo_representante"
    " AND cr.data_exclusao IS NULL))"
    " ORDER BY a.data_agenda, a.codigo_cliente");

const QString AgendamentosFuturos::MensagemVazio =
    QStringLiteral("Não existe(m) agendamento(s) para a empresa selecionada! ");

AgendamentosFuturos::AgendamentosFuturos(data::Connection &connection)
    : CDS_Agentamentos(connection)
{
    CDS_Agentamentos.setObjectName(QStringLiteral("CDS_Agentamentos"));
    CDS_Agentamentos.setSql(SqlAgentamentos);
    // The statement cuts DATA_AGENDA to the day and returns the time separately as HORA_AGENDA, so
    // the date alone is displayed.
    CDS_Agentamentos.setHandler(Event::AfterOpen, [](data::DataSet &ds) {
        ds.field(QStringLiteral("DATA_AGENDA")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    });
}

double AgendamentosFuturos::representante(bool meusClientes, double agenteDaLinha)
{
    return meusClientes ? agenteDaLinha : 0;
}

// For company 3, abre(3, false, 17) lists the schedules of all agents, as the row's agent is
// ignored, abre(3, true, 17) limits them to the clients of agent 17, and abre(3, true, 0) shows
// the message without querying. True means the dataset is left open with at least one row.
bool AgendamentosFuturos::abre(double empresa, bool meusClientes, double agenteDaLinha)
{
    CDS_Agentamentos.close();
    const double agente = representante(meusClientes, agenteDaLinha);
    if (!(meusClientes && agente == 0)) {
        CDS_Agentamentos.setParam(QStringLiteral("codigo_empresa"), empresa);
        CDS_Agentamentos.setParam(QStringLiteral("codigo_representante"), agente);
        CDS_Agentamentos.open();
        if (!CDS_Agentamentos.isEmpty())
            return true;
        CDS_Agentamentos.close();
    }
    Dialogs::information(MensagemVazio);
    return false;
}

} // namespace orvex::sales
