// The rules of scheduling without a window: a schedule's defaults, lists,
// proposal and save checks; the buying days; the future schedules.
#include "ScheduleFixture.h"

#include "core/EAbort.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "sales/schedule/AgendamentoTelemarketing.h"

#include <functional>

namespace orvex::test {
namespace {

using sales::AgendamentoTelemarketing;
using sales::AgendamentosFuturos;
using sales::DiaCompraCliente;
using State = data::DataSet::State;

// Builds a moment in May 2024, the month of the fixture's clock; em(15, 10) is exactly the
// server's "now".
QDateTime em(int dia, int hora, int minuto = 0)
{
    return QDateTime(QDate(2024, 5, dia), QTime(hora, minuto));
}

// Runs the scheduling rules with no window and records the fields they want focused. The members
// are public because the case table further down uses lambdas that reach them through an
// Agendamento reference, which protected access would refuse from a derived test class.
class Agendamento : public ScheduleTest {
public:
    void SetUp() override
    {
        ScheduleTest::SetUp();
        regras = std::make_unique<AgendamentoTelemarketing>(conn);
        // Stands in for the window: the rules name the field to focus, and the test keeps the
        // names in order.
        regras->focaCampo = [this](const QString &campo) { focos << campo; };
    }
    void TearDown() override
    {
        // The rules were built on the fixture's connection, so they go before the base takes its
        // own state down.
        regras.reset();
        ScheduleTest::TearDown();
    }
    data::Field &f(const char *nome) { return regras->CDS_Agenda.field(QString::fromLatin1(nome)); }

    std::unique_ptr<AgendamentoTelemarketing> regras;
    QStringList focos;
};

TEST_F(Agendamento, NewScheduleTakesItsDefaults)
{
    // A last argument of 0 asks for a new schedule; any other number here is the id of an existing
    // one.
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 0);
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Insert);
    EXPECT_TRUE(regras->novo());
    // The base fixture sets the sequence to 5000, so the first number drawn is 5001.
    EXPECT_EQ(f("ID_AGENDA_CALLCENTER").asDouble(), 5001);
    EXPECT_EQ(f("CODIGO_EMPRESA").asDouble(), 1);
    EXPECT_EQ(f("ID_AGENTE_VENDAS").asDouble(), 7);
    EXPECT_EQ(f("CODIGO_CLIENTE").asDouble(), 501);
    EXPECT_EQ(f("RAZAO_SOCIAL_CLIENTE").asString(), QStringLiteral("Agendado"));
    EXPECT_EQ(f("RAZAO_SOCIAL_AGENTE").asString(), QStringLiteral("Agente Sete"));
    // Creation and schedule date both start at the server clock, 10:00 on the 15th, not at the
    // time of the machine running the test.
    EXPECT_EQ(f("DATA_CRIACAO").asDateTime(), em(15, 10));
    EXPECT_EQ(f("DATA_AGENDA").asDateTime(), em(15, 10));
    EXPECT_TRUE(f("ID_TIPO_OCORRENCIA").isNull());
    // The number is taken on opening, but no row exists until the dataset is posted.
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 5001")), 0);
}

TEST_F(Agendamento, AnOpenScheduleOpensForChangeAnAttendedOneGivesANewOne)
{
    // The result can go straight into abre as its last argument: the same id reopens the schedule,
    // while 0 starts a new one.
    EXPECT_EQ(AgendamentoTelemarketing::agendaParaAlterar(901), 901);  // open
    EXPECT_EQ(AgendamentoTelemarketing::agendaParaAlterar(903), 0);    // attended by call 801
    EXPECT_EQ(AgendamentoTelemarketing::agendaParaAlterar(0), 0);

    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 901);
    // An existing schedule opens for reading, so a caller must call edit() before it sets a field.
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Browse);
    EXPECT_EQ(f("NOME_CONTATO").asString(), QStringLiteral("Joana"));
    // The names passed to abre were "Agendado" and "Agente Sete"; for a stored schedule the joined
    // names of the row win over them.
    EXPECT_EQ(f("RAZAO_SOCIAL_CLIENTE").asString(), QStringLiteral("Agendado Ltda"));
    EXPECT_EQ(f("RAZAO_SOCIAL_AGENTE").asString(), QStringLiteral("Sete Repr"));
    // 901 lies in the future and gives 1; the past schedule 902 gives 0 in a later test.
    EXPECT_EQ(f("ALTERAR").asInteger(), 1);
    // The joined columns are never written.
    for (const char *nome : {"RAZAO_SOCIAL_CLIENTE", "RAZAO_SOCIAL_AGENTE", "TIPO_OCORRENCIA", "ALTERAR"})
        EXPECT_EQ(f(nome).providerFlags(), data::ProviderFlags{}) << nome;
    // The id must keep its key flag, since it is what identifies the row to update.
    EXPECT_TRUE(f("ID_AGENDA_CALLCENTER").providerFlags().testFlag(data::ProviderFlag::Key));
}

// Runs each case on a new schedule: open, prepare the fields, post, then compare the message, the
// focused field, the dataset's state and the table. Cases that break two rules at once fix the
// order of the checks: the type comes before the date, and a past date before a missing time.
TEST_F(Agendamento, SaveRefusalsComeInOrderWithTheFocusOnTheField)
{
    struct Caso {
        const char *nome;
        // Takes the fixture as an argument, so the table can be built before any schedule is open.
        std::function<void(Agendamento &)> prepara;
        QString mensagem;  // empty: saved
        QString campo;
    };
    const QString tipo = QStringLiteral("ID_TIPO_OCORRENCIA");
    const QString data = QStringLiteral("DATA_AGENDA");
    const Caso casos[] = {
        {"no type", [](Agendamento &) {}, QStringLiteral("Tipo Ocorrência não informado!"), tipo},
        {"no type and no date", [](Agendamento &t) { t.f("DATA_AGENDA").clear(); },
         QStringLiteral("Tipo Ocorrência não informado!"), tipo},
        {"type without schedule", [](Agendamento &t) { t.f("ID_TIPO_OCORRENCIA").setValue(1); },
         QStringLiteral("Tipo Ocorrencia Não Encontrada"), tipo},
        {"unknown type", [](Agendamento &t) { t.f("ID_TIPO_OCORRENCIA").setValue(77); },
         QStringLiteral("Tipo Ocorrencia Não Encontrada"), tipo},
        {"agent not the client's",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(3);
             t.f("ID_AGENTE_VENDAS").setValue(8);
             // The type asks for a schedule and the date is ahead, so the agent is the one thing
             // left to refuse.
             t.f("DATA_AGENDA").setValue(em(16, 14));
         },
         QStringLiteral("Agente Não Encontrado"), QStringLiteral("ID_AGENTE_VENDAS")},
        {"no date",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(3);
             t.f("DATA_AGENDA").clear();
         },
         QStringLiteral("Data do Agendamento não informada!"), data},
        {"now is not later than now",
         [](Agendamento &t) { t.f("ID_TIPO_OCORRENCIA").setValue(3); }, QString(), QString()},
        {"a minute ago",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(3);
             // One minute before the clock is refused, while the untouched default of exactly
             // 10:00 passes in the case above: the limit itself is accepted.
             t.f("DATA_AGENDA").setValue(em(15, 9, 59));
         },
         QStringLiteral("Data do Agendamento tem que ser maior que a data e hora atual!"), data},
        {"past midnight: the date check first",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(3);
             // Midnight of the 14th is both past and without a time; the expected message shows
             // which check speaks first.
             t.f("DATA_AGENDA").setValue(em(14, 0));
         },
         QStringLiteral("Data do Agendamento tem que ser maior que a data e hora atual!"), data},
        {"midnight of a future day",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(3);
             // A time of 00:00 counts as no time given, so a schedule cannot be placed at
             // midnight.
             t.f("DATA_AGENDA").setValue(em(16, 0));
         },
         QStringLiteral("É necessário informar o Horário do Agendamento!"), data},
        {"future with time",
         [](Agendamento &t) {
             t.f("ID_TIPO_OCORRENCIA").setValue(4);
             t.f("DATA_AGENDA").setValue(em(16, 14, 30));
         },
         QString(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The recorder is shared by all cases, so names left from the last refusal would spoil the
        // comparison below.
        focos.clear();
        // A refused case leaves the dataset in Insert; opening again replaces that pending row
        // with a new one.
        regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 0);
        // Read before the post, because each opening draws another number and the table is
        // searched by it.
        const double id = f("ID_AGENDA_CALLCENTER").asDouble();
        c.prepara(*this);
        if (c.mensagem.isEmpty()) {
            regras->CDS_Agenda.post();
            EXPECT_TRUE(dialogs.empty());
            EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = %1").arg(id)), 1);
            continue;
        }
        // A refusal shows its message first and then stops the post with EAbort, so the caller
        // needs no message of its own.
        EXPECT_THROW(regras->CDS_Agenda.post(), EAbort);
        // Taking the messages also empties the recorder; the later cases that save expect to find
        // it empty.
        const auto mensagens = dialogs.take();
        // Must stop the test when it fails, since the next lines index the first message.
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_EQ(mensagens[0].text, c.mensagem);
        EXPECT_EQ(mensagens[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(mensagens[0].kind, Dialogs::Kind::Warning);
        EXPECT_EQ(focos, QStringList{c.campo});
        // The dataset is still in Insert after a refusal, so the user can correct the field and
        // post again.
        EXPECT_EQ(regras->CDS_Agenda.state(), State::Insert);
        EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = %1").arg(id)), 0);
    }
}

TEST_F(Agendamento, APastScheduleSavesAContactChangeButNotAPastDate)
{
    // The type is filled in beforehand, since a post without one is refused before the date is
    // looked at.
    db.exec(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET id_tipo_ocorrencia = 3 WHERE id_agenda_callcenter = 902"));
    regras->abre(QStringLiteral("Atrasado"), QStringLiteral("Agente Sete"), 7, 502, 902);
    EXPECT_EQ(f("ALTERAR").asInteger(), 0);
    regras->CDS_Agenda.edit();
    f("NOME_CONTATO").setValue(QStringLiteral("MARIA"));
    // The stored date, 13 May, is already past but was not touched, so it does not block the save.
    regras->CDS_Agenda.post();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nome_contato || ' ' || data_agenda FROM orvex_crm.agenda_callcenter"
                                       " WHERE id_agenda_callcenter = 902")),
              QStringLiteral("MARIA 2024-05-13 09:00:00"));

    // The post put the dataset back to reading, so a second change needs its own edit().
    regras->CDS_Agenda.edit();
    // Later than the stored 13 May 09:00 but still before the clock: a changed date is measured
    // against now, not against its old value.
    f("DATA_AGENDA").setValue(em(14, 8));
    EXPECT_THROW(regras->CDS_Agenda.post(), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Data do Agendamento tem que ser maior que a data e hora atual!")});
    // The refused date never reached the table; the row still has its first value.
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 902 AND data_agenda = '2024-05-13 09:00'")), 1);
}

TEST_F(Agendamento, LeavingTheTypeWritesTheProposalWhichSaves)
{
    // 503 buys on Wednesdays (no time): type 3 starts two days on, Friday the
    // 17th, and the next Wednesday is the 22nd, at 09:00.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,"
        " id_tipo_ocorrencia, data_agenda) VALUES (940, 1, 503, 7, 3, '2024-05-16 09:00')"));
    regras->abre(QStringLiteral("Dia de Compra"), QStringLiteral("Agente Sete"), 7, 503, 940);
    ASSERT_EQ(regras->CDS_Agenda.state(), State::Browse);
    // Called with the dataset in Browse: the proposal itself moves it to Edit before writing the
    // date.
    regras->propoeData();
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Edit);
    // Counting starts at the clock, the 15th, not at the stored 16 May: 15 plus 2 days is the
    // 17th, and the next buying day after it is the 22nd.
    EXPECT_EQ(f("DATA_AGENDA").asDateTime(), em(22, 9));
    regras->CDS_Agenda.post();
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 940 AND data_agenda = '2024-05-22 09:00'")), 1);

    // A new schedule without a type gets no proposal; with type 4 (no delay
    // of its own) the first working day after today.
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 0);
    regras->propoeData();
    // Without a type the date keeps its default of 10:00, so the call did nothing.
    EXPECT_EQ(f("DATA_AGENDA").asDateTime(), em(15, 10));
    f("ID_TIPO_OCORRENCIA").setValue(4);
    regras->propoeData();
    // A new schedule stays in Insert, so the later post still adds a row and does not try to
    // update one.
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Insert);
    // The 15th is a Wednesday, so the first working day after it is Thursday the 16th, proposed at
    // 09:00.
    EXPECT_EQ(f("DATA_AGENDA").asDateTime(), em(16, 9));
    regras->CDS_Agenda.post();
    // The proposal passes the save checks unaided: a date ahead, with a time.
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Agendamento, ContactAndPhoneListsAreDistinctUpperCaseWithTheSchedulesPhoneFirst)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, codigo_cliente,
  id_agente_vendas, inicio_atendimento, nome_contato) VALUES
  (810, 1, 501, 7, '2024-05-10 10:00', 'joana'), (811, 1, 501, 7, '2024-05-10 11:00', 'Pedro'),
  (812, 1, 501, 7, '2024-05-10 12:00', ''), (813, 1, 502, 7, '2024-05-10 12:00', 'Outro Cliente');
INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd, numero_telefone)
VALUES (1, 1501, 'CO', 55, 62, 32221111), (2, 1501, 'CE', 55, NULL, 999998888), (3, 1502, 'PR', 55, 62, 1);
UPDATE orvex_fin.cliente SET fone_cobranca = '(62) 9999-0501' WHERE codigo_cliente = 501;
UPDATE orvex_ven.entidade SET fone = '(62) 3000-0501' WHERE id_entidade = 1501;
)SQL"));
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 901);
    // The schedule's own "Joana" and the call's "joana" merge into one upper-case name. The empty
    // name of call 812 adds no line, and call 813 belongs to another client.
    EXPECT_EQ(regras->contatos(),
              (QStringList{QStringLiteral("CONTATO 501"), QStringLiteral("JOANA"), QStringLiteral("PEDRO")}));
    // The number that heads the list is also stored as the client's billing phone, yet appears
    // once. The rest follow in text order, where the space in "(62) 3000" sorts before a digit.
    // The phone without an area code shows its country code, 55, in the brackets, and the number
    // of entity 1502 is left out.
    EXPECT_EQ(regras->telefones(),
              (QStringList{QStringLiteral("(62) 9999-0501"), QStringLiteral("(55)999998888"),
                           QStringLiteral("(62) 3000-0501"), QStringLiteral("(62)32221111")}));

    // A new schedule has no phone of its own yet.
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 0);
    // value(0) gives an empty string when the list is empty, so a failure here is reported as a
    // mismatch and not as a crash.
    EXPECT_EQ(regras->telefones().value(0), QStringLiteral("(55)999998888"));
}

TEST_F(Agendamento, ClosingSavesAChangedExistingScheduleAndDropsTheRest)
{
    // Gives the schedule a type that allows scheduling, so that the save on closing can pass the
    // checks.
    db.exec(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET id_tipo_ocorrencia = 3 WHERE id_agenda_callcenter = 901"));
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 901);
    regras->CDS_Agenda.edit();
    f("NOME_CONTATO").setValue(QStringLiteral("PEDRO"));
    // No post() comes before this call: closing writes the pending edit of an existing schedule by
    // itself.
    regras->gravaAoFechar();
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 901 AND nome_contato = 'PEDRO'")), 1);

    // A refused save on closing throws with the edits kept.
    regras->CDS_Agenda.edit();
    f("DATA_AGENDA").setValue(em(17, 0));
    // Closing runs the same checks as a post, and the exception lets the caller keep the window
    // open.
    EXPECT_THROW(regras->gravaAoFechar(), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("É necessário informar o Horário do Agendamento!")});
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Edit);
    EXPECT_EQ(f("DATA_AGENDA").asDateTime(), em(17, 0));
    // The refused edit is still pending and has to be dropped before the stored date is checked
    // and another schedule is opened.
    regras->CDS_Agenda.cancel();
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 901 AND data_agenda = '2024-05-16 09:00'")), 1);

    // Counts the whole table, so a row saved under any number would show.
    const int antes = contaAgendas();
    regras->abre(QStringLiteral("Agendado"), QStringLiteral("Agente Sete"), 7, 501, 0);
    f("ID_TIPO_OCORRENCIA").setValue(3);
    f("DATA_AGENDA").setValue(em(16, 14));
    // This new schedule has a valid type and date and would pass a post, yet closing discards it:
    // a new one is saved just by an explicit post.
    regras->gravaAoFechar();
    EXPECT_EQ(regras->CDS_Agenda.state(), State::Browse);
    EXPECT_EQ(contaAgendas(), antes);
}

// ---- Buying days

class DiaCompra : public ScheduleTest {};

TEST_F(DiaCompra, SaveWritesOnlyTheTwelveColumnsAndCancelNothing)
{
    // The time columns hold a full timestamp in which the day, 30 December 1899, is a filler and
    // just the time of day counts.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET limite_credito = 1000, compra_qua_horario = '1899-12-30 08:15'"
                           " WHERE codigo_cliente = 503"));
    DiaCompraCliente dias(conn);
    dias.abre(503);
    // The row opens already in Edit, unlike a stored schedule, so the fields can be set at once.
    ASSERT_EQ(dias.CDS_DiaCompra.state(), State::Edit);
    // The day flags are the texts "1" and "0", not booleans, and must be written the same way.
    EXPECT_EQ(dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_QUA")).asString(), QStringLiteral("1"));
    EXPECT_EQ(dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_SEG")).asString(), QStringLiteral("0"));
    EXPECT_EQ(dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_QUA_HORARIO")).displayText(), QStringLiteral("08:15"));

    dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_SEG")).setValue(QStringLiteral("1"));
    dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_QUA")).setValue(QStringLiteral("0"));
    dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_SEG_HORARIO"))
        .setValue(QDateTime(QDate(1899, 12, 30), QTime(14, 30)));
    // Another session changes the credit limit meanwhile.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET limite_credito = 2500 WHERE codigo_cliente = 503"));
    dias.grava();
    EXPECT_TRUE(dias.alterado);
    // "10" is Monday switched on and Wednesday switched off. The limit of 2500.00 is the other
    // session's: a save that wrote the whole row back would have restored the 1000 read at
    // opening.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT concat(compra_seg, compra_qua) || ' ' || to_char(compra_seg_horario, 'hh24:mi') || ' '"
                  " || limite_credito FROM orvex_fin.cliente WHERE codigo_cliente = 503")),
              QStringLiteral("10 14:30 2500.00"));

    dias.abre(503);
    // Opening again clears the flag left by the earlier save, so it speaks for the current visit
    // alone.
    EXPECT_FALSE(dias.alterado);
    EXPECT_EQ(dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_SEG_HORARIO")).displayText(), QStringLiteral("14:30"));
    dias.CDS_DiaCompra.field(QStringLiteral("COMPRA_SAB")).setValue(QStringLiteral("1"));
    // Saturday was already changed in the dataset; cancelling drops it, leaves the flag down and
    // writes nothing.
    dias.cancela();
    EXPECT_FALSE(dias.alterado);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT compra_sab FROM orvex_fin.cliente WHERE codigo_cliente = 503")),
              QStringLiteral("0"));
}

// ---- Future schedules

class Futuros : public ScheduleTest {
protected:
    // Adds the borderline rows for the list of future schedules. Representative 8 gains client
    // 510, while its link to client 501 has an exclusion date and so no longer counts.
    void SetUp() override
    {
        ScheduleTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Sem Agenda');
INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas,
  data_agenda, telefone) VALUES
  (930, 2, 501, 7, '2024-05-20 10:00', NULL),   -- another company's
  (931, 1, 502, 7, '2024-05-20 10:00', NULL),   -- attended ahead of time
  (932, 1, 505, 7, '2024-05-15 11:00', '(62) 1'), -- same time as 907, client before it
  (933, 1, 506, 8, '2024-05-15 10:00', NULL);   -- due this very second
INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter,
  codigo_cliente, id_agente_vendas, inicio_atendimento) VALUES (820, 1, 931, 502, 7, '2024-05-15 09:00');
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante, data_exclusao) VALUES
  (510, 8, NULL), (501, 8, '2024-05-01');
)SQL"));
    }

    // Reads the ids by row number, in the dataset's own order, so a test can compare contents and
    // sorting at once.
    QList<int> ids(const data::DataSet &ds)
    {
        QList<int> lista;
        for (int i = 0; i < ds.recordCount(); ++i)
            lista << ds.valueAt(i, ds.field(QStringLiteral("ID_AGENDA_CALLCENTER")).index()).toInt();
        return lista;
    }
};

TEST_F(Futuros, ListsFutureUnattendedSchedulesOfTheCompanyInOrder)
{
    struct Caso {
        double empresa;
        bool meusClientes;
        double agente;
        QList<int> esperados;  // empty: the information box and no list
    };
    // Company 0 means all companies, which brings in 930 between 901 and 908. Restricting to the
    // agent's clients goes by who serves the client: 905 stands in the lists of both agents. 933,
    // due exactly at the clock, still counts as future; 931 is missing because call 820 attended
    // it; 932 precedes 907 at the same time by client number.
    const Caso casos[] = {
        {1, false, 7, {933, 932, 907, 904, 905, 901, 908}},  // "Todos": every agent's
        {1, true, 8, {933, 907, 905, 908}},                  // 8 serves 504, 506, 512 and 510, no longer 501
        {1, true, 7, {932, 904, 905, 901}},
        {0, false, 0, {933, 932, 907, 904, 905, 901, 930, 908}},
        {3, false, 0, {}},
        {1, true, 0, {}},                                    // no queue row: not every agent's
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.empresa << " " << c.meusClientes << " " << c.agente);
        // A new object for each case, so an inactive list cannot be confused with one left closed
        // by the case before.
        AgendamentosFuturos futuros(conn);
        const bool aberto = futuros.abre(c.empresa, c.meusClientes, c.agente);
        if (c.esperados.isEmpty()) {
            // An empty result is reported three ways: a false return, a closed dataset and one
            // message. The caller can therefore skip its window without asking anything more.
            EXPECT_FALSE(aberto);
            EXPECT_FALSE(futuros.CDS_Agentamentos.isActive());
            EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Não existe(m) agendamento(s) para a empresa selecionada! ")});
            continue;
        }
        ASSERT_TRUE(aberto);
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(ids(futuros.CDS_Agentamentos), c.esperados);
    }
}

TEST_F(Futuros, ColumnsOfARow)
{
    AgendamentosFuturos futuros(conn);
    ASSERT_TRUE(futuros.abre(1, true, 7));
    data::DataSet &ds = futuros.CDS_Agentamentos;
    ASSERT_TRUE(ds.locate(QStringLiteral("ID_AGENDA_CALLCENTER"), 932));
    // The date column shows the day alone; the time stands in a text column of its own, with
    // seconds.
    EXPECT_EQ(ds.field(QStringLiteral("DATA_AGENDA")).displayText(), QStringLiteral("15/05/2024"));
    EXPECT_EQ(ds.field(QStringLiteral("HORA_AGENDA")).asString(), QStringLiteral("11:00:00"));
    EXPECT_EQ(ds.field(QStringLiteral("NOME_FANTASIA_CLIENTE")).asString(), QStringLiteral("Sem Venda"));
    EXPECT_EQ(ds.field(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).asString(), QStringLiteral("Sem Venda Ltda"));
    // 932 has a phone of its own, which is preferred; 904 below falls back to another source.
    EXPECT_EQ(ds.field(QStringLiteral("TELEFONE")).asString(), QStringLiteral("(62) 1"));
    EXPECT_EQ(ds.field(QStringLiteral("NOME_AGENTE_AGENDA")).asString(), QStringLiteral("Agente Sete"));
    ASSERT_TRUE(ds.locate(QStringLiteral("ID_AGENDA_CALLCENTER"), 904));
    EXPECT_EQ(ds.field(QStringLiteral("TELEFONE")).asString(), QStringLiteral("(62) 3000-0509"));  // the client's
}

} // namespace
} // namespace orvex::test
