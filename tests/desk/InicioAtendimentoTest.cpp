// Starting a call from the desk: the checks in their order, the call record
// and the schedules it clears.
#include "DeskFixture.h"

#include "call/TF_TelemarketingAtendimento.h"

#include "data/DataSet.h"
#include "desk/InicioAtendimento.h"
#include "desk/TF_Telemarketing.h"
#include "desk/TF_TelemarketingSelecionaAgente.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "core/EAbort.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace orvex::test {
namespace {

using desk::InicioAtendimento;
using desk::TF_Telemarketing;
using call::TF_TelemarketingAtendimento;

// Starts calls from the desk against a real database and checks which messages appear, what is
// written and what the call screen receives. Most tests arrange the data, open the desk on one
// client through abreNoCliente, press B_Iniciar or Enter, then compare dialogs, telas and the
// count of call records. A modal handler answers windows in place of a user and records each call
// screen before closing it. Other tests call verifica or gravaAtendimento directly, to reach the
// checks and the write without a window. The fixture holds three call records, so a count of 3
// means nothing was written.
class Iniciar : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // State and context are copied into members while the window still exists, because the
        // assertions run after the click has returned. Answering Rejected closes the call screen
        // at once, so a start ends without the call itself being worked.
        setModalHandler([this](QDialog *w) {
            if (auto *tela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
                telas << tela->queryState();
                contexto = tela->contexto();
                return int(QDialog::Rejected);
            }
            // The agent window is answered only when a test installs its own handler. In the other
            // tests it counts as unexpected and fails them, which also proves that it did not
            // open.
            if (agenteHandler)
                return agenteHandler(w);
            ADD_FAILURE() << "unexpected window " << w->objectName().toStdString();
            return int(QDialog::Rejected);
        });
    }

    // Opens the desk on every agent's clients with one client's row found.
    void abreNoCliente(int cliente)
    {
        desk = std::make_unique<TF_Telemarketing>();
        desk->show();
        desk->ckbTodos->click();
        // The search choice goes in before the text, so that the number is looked up as a client
        // code. The row count is checked straight after, with no key or button in between.
        desk->ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
        desk->EditPesquisa->setText(QString::number(cliente));
        ASSERT_EQ(desk->cxGrid2DBBandedTableView1->rowCount(), 1);
    }

    // Stays empty until abreNoCliente runs, which lets a test change the data before the queue is
    // loaded.
    std::unique_ptr<TF_Telemarketing> desk;
    // One entry per call screen opened, so its size is the number of calls that got past the
    // checks and the write.
    QStringList telas;
    sales::ContextoAtendimento contexto;  // what the last call screen received
    std::function<int(QDialog *)> agenteHandler;
};

// Each case breaks one condition, expects exactly one message, and is undone before the next case
// begins.
TEST_F(Iniciar, RefusalsStopWithTheirMessageAndWriteNothing)
{
    struct Caso {
        int cliente;
        const char *sql;
        QString mensagem;
    };
    // The same text serves two cases, the client without an entity and the agent without one,
    // since both leave ID_ENTIDADE empty.
    const QString conversao = QStringLiteral("'' não é um valor válido para o campo 'ID_ENTIDADE'.");
    const Caso casos[] = {
        {509, "SELECT 1", InicioAtendimento::MensagemBloqueado},
        {501, "UPDATE orvex_ven.entidade SET ativa = 0 WHERE id_entidade = 1501", InicioAtendimento::MensagemClienteInativo},
        {501, "UPDATE orvex_crm.cliente_callcenter SET id_agente_vendas = 9 WHERE codigo_cliente = 501",
         InicioAtendimento::MensagemAgenteInativo},
        {501, "UPDATE orvex_fin.cliente SET id_entidade = NULL WHERE codigo_cliente = 501", conversao},
        {501, "UPDATE orvex_fin.representante SET id_entidade = NULL WHERE codigo_representante = 10;"
              "UPDATE orvex_crm.cliente_callcenter SET id_agente_vendas = 10 WHERE codigo_cliente = 501", conversao},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        // The change is committed before the desk opens, so the queue and the checks both meet it.
        // The transaction also makes the case with two statements apply as a whole.
        db.exec(QStringLiteral("BEGIN; ") + QString::fromLatin1(c.sql) + QStringLiteral("; COMMIT;"));
        abreNoCliente(c.cliente);
        desk->B_Iniciar->click();
        // Comparing the whole list also catches a second message, as when a later check runs after
        // a refusal.
        EXPECT_EQ(dialogs.takeTexts(), QStringList{c.mensagem});
        EXPECT_EQ(contaAtendimentos(), 3);
        EXPECT_TRUE(telas.isEmpty());
        // The id staying 0 shows that a refused start leaves no call on the desk.
        EXPECT_EQ(desk->id_atendimento_callcenter, 0);
        desk->close();
        desk.reset();
        // Rebuilds the links from the codes: client 501 gets entity 1000 + 501 = 1501, and agent 9
        // gets 193 + 9 = 202. The order matters, because the first statement activates every
        // entity and the last makes 202 inactive again, which the inactive agent case relies on.
        db.exec(QStringLiteral(
            "UPDATE orvex_ven.entidade SET ativa = 1; UPDATE orvex_fin.cliente SET id_entidade = 1000 + codigo_cliente;"
            "UPDATE orvex_fin.representante SET id_entidade = 193 + codigo_representante;"
            "UPDATE orvex_crm.cliente_callcenter SET id_agente_vendas = 7 WHERE codigo_cliente = 501;"
            "UPDATE orvex_ven.entidade SET ativa = 0 WHERE id_entidade = 202"));
    }
}

TEST_F(Iniciar, BlockedCardClientIsAttended)
{
    // Client 509 is the one refused as blocked in the test above. The only difference here is a
    // charge kind of type CT linked to the client, and that lets the call start.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (5, 'Cartão', 'CT');"
        "INSERT INTO orvex_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca) VALUES (509, 5);"));
    abreNoCliente(509);
    desk->B_Iniciar->click();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(telas, QStringList{QStringLiteral("Insert")});
    EXPECT_EQ(contaAtendimentos(QStringLiteral("codigo_cliente = 509 AND id_agenda_callcenter = 904")), 1);
}

TEST_F(Iniciar, WritesOneCallRecordAndClearsOnlyThisCompanysOverdueSchedules)
{
    // Each added schedule differs from 920 in the one point that should save it: company, due
    // date, an existing call or client. Call 804 is what makes 923 attended.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, id_agente_vendas, data_agenda)
VALUES (920, 1, 502, 7, '2024-05-14 08:00'),   -- overdue, never attended: goes
       (921, 2, 502, 7, '2024-05-13 08:00'),   -- another company's: stays
       (922, 1, 502, 7, '2024-05-17 08:00'),   -- not due yet: stays
       (923, 1, 502, 7, '2024-05-10 08:00'),   -- attended: stays
       (924, 1, 501, 7, '2024-05-10 08:00');   -- another client's: stays
INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter,
  codigo_cliente, id_agente_vendas, inicio_atendimento) VALUES (804, 1, 923, 502, 7, '2024-05-10 08:05');
)SQL"));
    abreNoCliente(502);
    desk->B_Iniciar->click();
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(telas, QStringList{QStringLiteral("Insert")});
    // Three records from the fixture, 804 inserted above and the new one make 5.
    EXPECT_EQ(contaAtendimentos(), 5);
    // concat_ws skips nulls, so the text ending at the phone number proves that final_atendimento
    // and tipo_atendimento are still empty; a value in either would add another part. The id
    // condition leaves out the fixture's records and 804.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT concat_ws('|', id_atendimento_callcenter, codigo_empresa, id_agenda_callcenter, codigo_cliente,"
                  " id_agente_vendas, inicio_atendimento, nome_contato, telefone, final_atendimento, tipo_atendimento)"
                  " FROM orvex_crm.atendimento_callcenter WHERE id_atendimento_callcenter > 1000")),
              u"1001|1|902|502|7|2024-05-15 10:00:00|Contato 502|(62) 3000-0502");
    // 902 is listed as well because it is the schedule being attended: it is overdue too, yet must
    // survive the clearing. Only 920 is gone.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(id_agenda_callcenter::text, ',' ORDER BY id_agenda_callcenter)"
                                       " FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter >= 920 OR id_agenda_callcenter = 902")),
              u"902,921,922,923,924");
    // The desk names the record only once it is written, and hands the call
    // screen the call's context.
    EXPECT_EQ(contexto.id_atendimento_callcenter, 1001);
    EXPECT_EQ(contexto.inicio_atendimento, QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    EXPECT_EQ(contexto.codigo_cliente, 502);
    EXPECT_EQ(contexto.codigoRepresentante, 7);
    EXPECT_EQ(contexto.razao_social_cliente, u"Atrasado");
    EXPECT_EQ(contexto.cgc, u"00000000000502");
    EXPECT_EQ(contexto.codigoEmpresa, 1);
    EXPECT_EQ(contexto.descNomeCliente, u"Nome Fantasia");
    EXPECT_TRUE(contexto.permiteFinalizarVendaSemFecharPedido);
    EXPECT_EQ(contexto.idTipoOcorrenciaCancelamento, 8);
    EXPECT_EQ(contexto.dataAtual, QDate(2024, 5, 15));
    // The desk keeps its own copy of the call's data, which must agree with the record and the
    // context.
    EXPECT_EQ(desk->inicio_atendimento, QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    EXPECT_EQ(desk->codigoRepresentante, 7);
    EXPECT_EQ(desk->razao_social_cliente, u"Atrasado");
}

// Here the message is a warning and not a refusal: the call screen opens and a record is written
// all the same.
TEST_F(Iniciar, AlreadyAttendedScheduleWarnsAndStillStarts)
{
    abreNoCliente(505);
    desk->B_Iniciar->click();
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList{QStringLiteral("Este Cliente já foi Atendido pelo Agente de Vendas \"Agente Sete\" !")});
    EXPECT_EQ(telas.size(), 1);
    // Schedule 903 already had one call, and the new one is added beside it.
    EXPECT_EQ(contaAtendimentos(QStringLiteral("id_agenda_callcenter = 903")), 2);
}

TEST_F(Iniciar, EnterHeldDownStartsOneCall)
{
    abreNoCliente(510);
    desk->EditPesquisa->setFocus();
    // A genuine first press, without the repeat flag, which is the one that starts the call.
    QKeyEvent primeira(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(desk->EditPesquisa, &primeira);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat, as the keyboard sends while a key
        // is held. If repeats counted as presses, telas would hold 4 entries.
        QKeyEvent repeticao(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        // Focus may have moved once the call ended, so the repeats go to whichever widget has it
        // now, or to the window itself when none has.
        QApplication::sendEvent(desk->focusWidget() ? desk->focusWidget() : desk.get(), &repeticao);
    }
    EXPECT_EQ(telas.size(), 1);
    EXPECT_EQ(contaAtendimentos(QStringLiteral("codigo_cliente = 510")), 1);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Iniciar, CancelledAgentSelectionWritesNothing)
{
    // The link to representative 10 is what brings up the agent window for client 501.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (501, 10)"));
    int janelas = 0;
    agenteHandler = [&](QDialog *w) {
        auto *f = qobject_cast<desk::TF_TelemarketingSelecionaAgente *>(w);
        EXPECT_NE(f, nullptr);
        ++janelas;
        // Pressing the real button and returning the dialog's own result tests how the window
        // cancels, not just how the desk takes a Rejected.
        f->B_Cancelar->click();
        return f->result();
    };
    abreNoCliente(501);
    desk->B_Iniciar->click();
    EXPECT_EQ(janelas, 1);
    EXPECT_TRUE(telas.isEmpty());
    EXPECT_EQ(contaAtendimentos(), 3);
}

TEST_F(Iniciar, AnInactiveChosenAgentIsRefused)
{
    InicioAtendimento inicio;
    // The agent is passed by reference, so the hook replaces the row's agent 7 with the inactive
    // 9. The refusal must therefore come from a check made after the selection.
    inicio.selecionaAgente = [](double &agente, QString &, double, double) {
        agente = 9;
        return true;
    };
    // A category other than 0 lets the start go on, so the agent alone can stop it.
    inicio.buscaCategorias = [](double, double, double) { return 1.0; };
    desk::LinhaFila linha;
    linha.codigoCliente = 501;
    linha.idAgenteVendas = 7;
    InicioAtendimento::Decisao decisao;
    EXPECT_THROW(inicio.verifica(linha, 1, decisao), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{InicioAtendimento::MensagemAgenteInativo});
    EXPECT_EQ(contaAtendimentos(), 3);
}

// The checks of the start of a call driven directly, as the next screens'
// rules are: a table of queue rows and hook answers, no desk window.
TEST_F(Iniciar, TheChecksOnQueueRowsWithHooks)
{
    // A row gives the queue data, the answers of both hooks and the expected outcome, including
    // which hooks ran.
    struct Caso {
        const char *nome;
        double cliente, agente, agenda;
        const char *status;
        int agenteEscolhido;   // -1: the agent cancels the selection
        double categoria;      // what the category hook answers
        int resultado;         // 1 true, 0 false, -1 EAbort
        QStringList mensagens;
        double agenteDecidido;
        QStringList ganchos;   // hooks called, in order
    };
    const QString jaAtendido = QStringLiteral("Este Cliente já foi Atendido pelo Agente de Vendas \"Agente Sete\" !");
    // The hook lists pin the order of the checks. A blocked client or inactive row agent stops
    // before any hook, an inactive chosen agent stops before the categories, and a cancelled
    // selection or a category of 0 returns false without a message.
    const Caso casos[] = {
        {"agendado hoje", 510, 7, 905, "Normal", 7, 1, 1, {}, 7, {"agente 7", "categorias 1/7/510"}},
        {"outro agente escolhido", 510, 7, 905, "Normal", 8, 1, 1, {}, 8, {"agente 7", "categorias 1/8/510"}},
        {"seleção cancelada", 510, 7, 905, "Normal", -1, 1, 0, {}, 7, {"agente 7"}},
        {"sem categoria", 510, 7, 905, "Normal", 7, 0, 0, {}, 7, {"agente 7", "categorias 1/7/510"}},
        {"bloqueado", 509, 7, 904, "Bloqueado", 7, 1, -1, {InicioAtendimento::MensagemBloqueado}, 7, {}},
        {"agente inativo", 501, 9, 901, "Normal", 7, 1, -1, {InicioAtendimento::MensagemAgenteInativo}, 9, {}},
        {"escolhido inativo", 501, 7, 901, "Normal", 9, 1, -1, {InicioAtendimento::MensagemAgenteInativo}, 9,
         {"agente 7"}},
        {"agenda já atendida", 505, 7, 903, "Normal", 7, 1, 1, {jaAtendido}, 7, {"agente 7", "categorias 1/7/505"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList ganchos;
        InicioAtendimento inicio;
        inicio.selecionaAgente = [&](double &agente, QString &nome, double, double) {
            // Logged before the agent is replaced, so it shows the row's agent, while the category
            // hook shows the chosen one: picking 8 gives "agente 7" and then "categorias 1/8/510".
            ganchos << QStringLiteral("agente %1").arg(agente);
            if (c.agenteEscolhido < 0)
                return false;
            agente = c.agenteEscolhido;
            nome = QStringLiteral("Escolhido");
            return true;
        };
        inicio.buscaCategorias = [&](double empresa, double agente, double cliente) {
            ganchos << QStringLiteral("categorias %1/%2/%3").arg(empresa).arg(agente).arg(cliente);
            return c.categoria;
        };
        desk::LinhaFila linha;
        linha.codigoCliente = c.cliente;
        linha.idAgenteVendas = c.agente;
        linha.idAgendaCallcenter = c.agenda;
        linha.status = QString::fromUtf8(c.status);
        linha.cgcMatriz = QStringLiteral("99000000000199");
        linha.nomeFantasia = QStringLiteral("Fantasia");
        InicioAtendimento::Decisao decisao;
        // Keeps -1 when verifica throws EAbort, which tells a refusal from a plain false. Another
        // exception type is not caught and fails the test.
        int resultado = -1;
        try {
            resultado = inicio.verifica(linha, 1, decisao) ? 1 : 0;
        } catch (const EAbort &) {
        }
        EXPECT_EQ(resultado, c.resultado);
        EXPECT_EQ(dialogs.takeTexts(), c.mensagens);
        EXPECT_EQ(ganchos, c.ganchos);
        // The decision is compared only after an accepted start.
        if (resultado == 1) {
            EXPECT_EQ(decisao.codigoRepresentante, c.agenteDecidido);
            EXPECT_EQ(decisao.cgcMatriz, u"99000000000199");
            // The row carries only a trade name here, and that is what ends up in
            // razaoSocialCliente.
            EXPECT_EQ(decisao.razaoSocialCliente, u"Fantasia");
        }
    }
    // No check writes anything.
    EXPECT_EQ(contaAtendimentos(), 3);
}

TEST_F(Iniciar, AFailedWriteLeavesNeitherRecordNorDeletion)
{
    // Schedule 920 is overdue, so starting a call on 902 tries to delete it and the trigger
    // raises. Without such a row the trigger would not fire and the write would succeed.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, data_agenda)
VALUES (920, 1, 502, '2024-05-14 08:00');
CREATE FUNCTION orvex_crm.falha_apaga() RETURNS trigger LANGUAGE plpgsql AS
  $$ BEGIN RAISE EXCEPTION 'falha ao apagar'; END $$;
CREATE TRIGGER falha BEFORE DELETE ON orvex_crm.agenda_callcenter FOR EACH ROW EXECUTE FUNCTION orvex_crm.falha_apaga();
)SQL"));
    EXPECT_ANY_THROW(desk::gravaAtendimento(QStringLiteral("Ana"), QStringLiteral("123"), 7, 502, 902, 1));
    // The count is still 3, so the call record was rolled back together with the failed deletion.
    EXPECT_EQ(contaAtendimentos(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter WHERE id_agenda_callcenter = 920")),
              u"1");
    // The failed write must also end its transaction, or later statements on this connection would
    // run inside it.
    EXPECT_FALSE(conn.inTransaction());
}

} // namespace
} // namespace orvex::test
