// The finalize dialog driven headless: shown through the modal hook (or not
// modal, for the registration beside the call screen), its controls and keys
// used as the agent would, the questions answered by scripted dialogs, a
// closing failure injected by a trigger.
#include "FinalizarFixture.h"

#include "core/Modal.h"
#include "framework/DBDateEdit.h"
#include "framework/DBLookupComboBox.h"
#include "framework/DBTimeEdit.h"
#include "framework/TCF_Dialog_Form7.h"
#include "framework/ActionButton.h"
#include "framework/Modal.h"
#include "order/TF_TelemarketingFinalizar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <memory>

namespace orvex::test {
namespace {

using order::TF_TelemarketingFinalizar;
using sales::FinalizarOcorrencia;
using Button = Dialogs::Button;

// FinalizarFixture's call and order, and the desk's one dialog. The list when
// finalizing: "Venda" (sale), "Retornar" (schedule 2 days ahead, not a
// sale); registering: "Retornar", "Venda". The cancellation type 5 is never
// offered.
class TF_TelemarketingFinalizarTest : public FinalizarFixture {
protected:
    void SetUp() override
    {
        FinalizarFixture::SetUp();
        // The contact of client 600 must not be offered to client 500. Both rows leave out the
        // occurrence type, which is how agendas() tells them from the schedules that the dialog
        // writes.
        db.exec(QStringLiteral(
            "INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, nome_contato)"
            " VALUES (90, 1, 600, 'Outro Cliente'), (91, 1, 500, 'maria');"
            "INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd,"
            " numero_telefone) VALUES (1, 100, 'PR', 55, 62, 33334444), (2, 100, 'CE', 55, 62, 999887766);"));
        // Filled by position, so a new or moved member in Contexto shifts these values. Tests
        // change single members by name before they call executa.
        contexto = {true, 9000, true, 300, 1, 500, 7, 0, 5};
        d = std::make_unique<TF_TelemarketingFinalizar>(conn);
        // Records the order number instead of creating a payment link, so a test can check both
        // that a link was asked for and how often.
        d->criaLinkPagamento = [this](double pedido) { links << pedido; };
    }
    void TearDown() override
    {
        // The handler goes first, then the dialog, which was built on `conn`, and only then the
        // fixture's own clean-up.
        setModalHandler({});
        d.reset();
        FinalizarFixture::TearDown();
    }

    // executa with `acao` run while the window is up; its result.
    bool executa(const std::function<void()> &acao)
    {
        int vezes = 0;
        // Runs the test's actions in place of the modal loop and returns the dialog's own result.
        // `vezes` proves that the window was really shown, since otherwise the expectations in
        // `acao` would be skipped unnoticed.
        setModalHandler([&](QDialog *w) {
            ++vezes;
            EXPECT_TRUE(w->isVisible());
            acao();
            return w->result();
        });
        // The context is handed over on each call, so one dialog object can be used several times
        // in a test with different modes.
        const bool ok = d->executa(contexto);
        EXPECT_EQ(vezes, 1);
        EXPECT_FALSE(d->aberto());
        return ok;
    }
    // The focus widget is looked up at each key, so a key pressed after a focus change goes to the
    // new control.
    void tecla(Qt::Key key) { QTest::keyClick(d->focusWidget(), key); }
    QStringList itens(QComboBox *combo)
    {
        QStringList r;
        for (int i = 0; i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }
    QStringList agendas()
    {
        // The filter on the type leaves out the two contact rows from SetUp. Nulls print as "-",
        // which keeps a missing contact apart from an empty one.
        return rows(conn, QStringLiteral(
            "SELECT id_tipo_ocorrencia, to_char(data_agenda, 'YYYY-MM-DD HH24:MI'), coalesce(nome_contato, '-'),"
            " coalesce(telefone, '-'), coalesce(observacao, '-') FROM orvex_crm.agenda_callcenter"
            " WHERE id_tipo_ocorrencia IS NOT NULL"));
    }

    ScriptedDialogs dialogs;
    FinalizarOcorrencia::Contexto contexto;
    std::unique_ptr<TF_TelemarketingFinalizar> d;
    QList<double> links;
};

TEST_F(TF_TelemarketingFinalizarTest, CaptionListAndLeaveOpenBoxByMode)
{
    const struct {
        bool finalizar;
        int permite;
        QString titulo;
        QStringList ocorrencias;
        // The leave-open box needs both conditions: finalizing and a permission of 1. Either one
        // missing hides it.
        bool caixa;
    } casos[] = {
        {true, 1, QStringLiteral("Finalizar"), {QStringLiteral("Venda"), QStringLiteral("Retornar")}, true},
        {true, 0, QStringLiteral("Finalizar"), {QStringLiteral("Venda"), QStringLiteral("Retornar")}, false},
        {false, 1, QString::fromUtf8("Registrar Ocorrência"), {QStringLiteral("Retornar"), QStringLiteral("Venda")}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo.toStdString() + " " + std::to_string(c.permite));
        contexto.finalizar = c.finalizar;
        contexto.permiteFinalizarVendaSemFecharPedido = c.permite;
        // A snapshot of the data, compared after the cancel to show that opening the dialog and
        // filling its lists writes nothing.
        const QStringList antes = tudo();
        EXPECT_FALSE(executa([&] {
            EXPECT_EQ(d->windowTitle(), c.titulo);
            EXPECT_EQ(itens(d->DBLookupComboBox1), c.ocorrencias);
            EXPECT_EQ(d->DBLookupComboBox1->currentText(), c.ocorrencias.first());
            EXPECT_EQ(d->focusWidget(), d->DBLookupComboBox1);
            EXPECT_EQ(d->PanelFinalizarSemFechar->isVisible(), c.caixa);
            // The layout's minimum height must not exceed the window's height in this mode, or
            // entries would be cut off or overlap.
            EXPECT_LE(d->layout()->minimumSize().height(), d->height()) << "every entry fits";
            EXPECT_TRUE(d->rbPassiva->isChecked());
            // The client's contacts (in capitals) and phones, entries empty.
            EXPECT_EQ(itens(d->cbContato), QStringList({QStringLiteral("MARIA")}));
            // The list has an entry, but none is preselected; the agent has to choose or type the
            // contact.
            EXPECT_EQ(d->cbContato->currentText(), QString());
            EXPECT_EQ(d->cbTelefone->count(), 2);
            // The second column of the phone list carries the decoded kind: 'CE' reads "Celular".
            EXPECT_EQ(d->cbTelefone->model()->index(1, 1).data().toString(), QStringLiteral("Celular"));
            EXPECT_EQ(d->cbTelefone->currentText(), QString());
            d->B_Cancela->click();
        }));
        EXPECT_FALSE(d->finalizar);
        EXPECT_EQ(tudo(), antes);
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TF_TelemarketingFinalizarTest, ScheduleGroupOnlyForATypeThatAsksDatedByTheServer)
{
    // With both flags off, only the occurrence is recorded. The call and the order must come out
    // as they were, which the last two checks confirm.
    contexto.finalizar = false;
    contexto.encerraAtendimento = false;
    EXPECT_TRUE(executa([&] {
        // "Retornar" asks: two days ahead at 09:00, the window 335 high.
        EXPECT_TRUE(d->GroupAgendamento->isVisible());
        EXPECT_EQ(d->height(), TF_TelemarketingFinalizar::AlturaComAgendamento);
        // Two days after the server's 15 May 2024. Taking the machine's own clock would make the
        // proposal depend on the day of the run.
        EXPECT_EQ(d->edtData->value(), QDate(2024, 5, 17));
        EXPECT_EQ(d->edtHora->time(), QTime(9, 0));

        tecla(Qt::Key_Down); // "Venda" does not ask
        EXPECT_EQ(d->DBLookupComboBox1->currentText(), QStringLiteral("Venda"));
        EXPECT_FALSE(d->GroupAgendamento->isVisible());
        // Without the schedule group the window shrinks to a height that the dialog reports
        // itself, not to a fixed constant.
        EXPECT_EQ(d->height(), d->alturaSemAgendamento());
        EXPECT_LT(d->height(), TF_TelemarketingFinalizar::AlturaComAgendamento);

        // Typed while "Venda" is chosen, to show that changing the type rebuilds the schedule part
        // but leaves the notes alone.
        d->MemoObservacao->setPlainText(QStringLiteral("ligar depois do almoço"));
        tecla(Qt::Key_Up); // back to "Retornar": the notes stay
        EXPECT_TRUE(d->GroupAgendamento->isVisible());
        EXPECT_EQ(d->height(), TF_TelemarketingFinalizar::AlturaComAgendamento);
        EXPECT_EQ(d->MemoObservacao->toPlainText(), QString::fromUtf8("ligar depois do almoço"));

        // Another day, the contact typed in small letters, a listed phone,
        // and the time still being typed when Enter confirms.
        d->edtData->setDate(QDate(2024, 5, 20));
        d->cbContato->setFocus();
        QTest::keyClicks(d->cbContato, QStringLiteral("jose"));
        // The second listed phone, the mobile number, which is saved as "(62) 999887766" without
        // its country code.
        d->cbTelefone->setCurrentIndex(1);
        d->edtHora->setFocus();
        // Sets the text of the inner line edit only, so the time control has not been left when
        // Enter arrives. The confirm must still take 14:30 and not the proposed 09:00.
        d->edtHora->findChild<QLineEdit *>()->setText(QStringLiteral("14:30"));
        tecla(Qt::Key_Return);
    }));
    EXPECT_TRUE(d->finalizar);
    EXPECT_TRUE(dialogs.empty());
    // The contact typed as "jose" is stored in capitals, and the date chosen by hand replaces the
    // proposal.
    EXPECT_EQ(agendas(), QStringList({QString::fromUtf8("4/2024-05-20 14:30/JOSE/(62) 999887766/ligar depois do almoço")}));
    // The second value is "-": a registration keeps no order number in the history.
    EXPECT_EQ(historico(), QStringList({"4/-/JOSE/2024-05-20 14:30/0"}));
    EXPECT_EQ(chamada(), QStringList({"P/-"}));
    EXPECT_EQ(pedido(), QStringList({"-/-/A/-"}));
}

// The schedule part follows sales::AgendamentoOcorrencia (its cases in
// tests/sales/AgendamentoOcorrenciaTest.cpp); here, that the dialog applies it.
TEST_F(TF_TelemarketingFinalizarTest, OnShowEveryTypeGetsTheServersDateTheContactIsAskedOnlyForASchedule)
{
    EXPECT_FALSE(executa([&] {
        // "Venda" first: no schedule, yet "Data" shows the server's proposal
        // (tomorrow 09:00), not the list's "tomorrow at this time".
        EXPECT_EQ(d->DBLookupComboBox1->currentText(), QStringLiteral("Venda"));
        EXPECT_FALSE(d->GroupAgendamento->isVisible());
        // One day after the server's date, although the schedule group is hidden for this type.
        EXPECT_EQ(d->edtData->value(), QDate(2024, 5, 16));
        EXPECT_EQ(d->edtHora->time(), QTime(9, 0));
        // An entry that is not asked for takes the window's background as its base colour and so
        // looks inactive; one that is asked for turns white.
        const QColor fundo = d->palette().color(QPalette::Window);
        EXPECT_EQ(d->cbContato->palette().color(QPalette::Base), fundo);
        EXPECT_EQ(d->cbTelefone->palette().color(QPalette::Base), fundo);

        tecla(Qt::Key_Down); // "Retornar": two days ahead, the contact asked for
        EXPECT_TRUE(d->GroupAgendamento->isVisible());
        EXPECT_EQ(d->edtData->value(), QDate(2024, 5, 17));
        EXPECT_EQ(d->cbContato->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_EQ(d->cbTelefone->palette().color(QPalette::Base), QColor(Qt::white));

        tecla(Qt::Key_Up); // back to "Venda": its date as it was proposed
        EXPECT_FALSE(d->GroupAgendamento->isVisible());
        // The date returns to the 16th, so the 17th proposed for "Retornar" does not stick to the
        // next type.
        EXPECT_EQ(d->edtData->value(), QDate(2024, 5, 16));
        EXPECT_EQ(d->cbContato->palette().color(QPalette::Base), fundo);
        d->B_Cancela->click();
    }));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TF_TelemarketingFinalizarTest, ChosenByKeysAndEnterASaleClosesTheOrder)
{
    EXPECT_TRUE(executa([&] {
        // The other radio button is the preset one, so the "A" in the call record below proves
        // that the choice was passed on.
        d->rbAtiva->setChecked(true);
        d->DBLookupComboBox1->setFocus();
        // Enter in the occurrence list confirms the dialog, with no need to reach the OK button.
        tecla(Qt::Key_Return);
    }));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(pedido(), QStringList({"1/0/A/-"}));
    EXPECT_EQ(chamada(), QStringList({"A/2024-05-15 10:00"}));
    // A sale keeps the order number 9000 in its history row, and the trailing 0 says that the
    // order was not left open.
    EXPECT_EQ(historico(), QStringList({"3/9000/-/-/0"}));
    // Exactly one link request, for the order just closed.
    EXPECT_EQ(links, QList<double>({9000}));
    // The dialog began its own transaction for the closing, so none may remain open on the
    // connection afterwards.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(TF_TelemarketingFinalizarTest, NonSaleAsksNoStaysWithNothingWrittenYesCancelsTheOrder)
{
    const QStringList antes = tudo();
    EXPECT_TRUE(executa([&] {
        tecla(Qt::Key_Down); // "Retornar"
        // The answer is queued before the key, because the question opens and is answered inside
        // the key event.
        dialogs.answer(Button::No);
        tecla(Qt::Key_Return);
        EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::PerguntaNaoVenda}));
        EXPECT_TRUE(d->isVisible());
        // "No" comes back before anything is written, so the agent can pick another type or
        // cancel.
        EXPECT_EQ(tudo(), antes);

        dialogs.answer(Button::Yes);
        tecla(Qt::Key_Return);
        // The question is asked again on the second try; the earlier "No" is not remembered.
        EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::PerguntaNaoVenda}));
    }));
    EXPECT_EQ(pedido(), QStringList({"-/-/C/3"}));
    // The cancelled order's number is not kept in the history row, but the proposed schedule is,
    // although the agent never touched it.
    EXPECT_EQ(historico(), QStringList({"4/-/-/2024-05-17 09:00/0"}));
    EXPECT_EQ(chamada(), QStringList({"P/2024-05-15 10:00"}));
    // Only a sale that closes its order asks for a payment link.
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(TF_TelemarketingFinalizarTest, TheLeaveOpenBoxEndsTheSaleWithTheOrderOpen)
{
    // The permission is 0 in SetUp, which would hide the box that is ticked below.
    contexto.permiteFinalizarVendaSemFecharPedido = 1;
    EXPECT_TRUE(executa([&] {
        d->ckFinalizarSemFecharPedido->setChecked(true);
        d->B_OK->click();
    }));
    EXPECT_EQ(pedido(), QStringList({"-/-/A/-"}));
    // The last value is 1 here and 0 for a normal sale. The order number is recorded although the
    // order itself stays unchanged.
    EXPECT_EQ(historico(), QStringList({"3/9000/-/-/1"}));
    EXPECT_EQ(chamada(), QStringList({"P/2024-05-15 10:00"}));

    // The next use starts with the box cleared.
    db.exec(QStringLiteral("DELETE FROM orvex_crm.historico_ocorrencia"));
    // The same dialog object is shown a second time, so a tick left over from the first use would
    // leave the next order open by mistake.
    EXPECT_FALSE(executa([&] {
        EXPECT_FALSE(d->ckFinalizarSemFecharPedido->isChecked());
        d->B_CancelaClick();
    }));
}

TEST_F(TF_TelemarketingFinalizarTest, CancelOrEscWritesNothing)
{
    const QStringList antes = tudo();
    for (const bool esc : {false, true}) {
        EXPECT_FALSE(executa([&] {
            // Gives the dialog something to lose, so the comparison below would notice notes that
            // were saved on leaving.
            d->MemoObservacao->setPlainText(QStringLiteral("nada"));
            if (esc)
                tecla(Qt::Key_Escape);
            else
                d->B_Cancela->click();
        })) << esc;
        EXPECT_FALSE(d->finalizar);
    }
    EXPECT_EQ(tudo(), antes);
    EXPECT_TRUE(links.isEmpty());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TF_TelemarketingFinalizarTest, OkInsideTheCallersTransactionCommitsNothing)
{
    contexto.finalizar = false;
    contexto.encerraAtendimento = false;
    const QStringList antes = tudo();
    // The caller opens the transaction, so the dialog has to join it and must neither commit nor
    // roll it back.
    conn.begin();
    EXPECT_TRUE(executa([&] { d->B_OKClick(); }));
    EXPECT_TRUE(conn.inTransaction());
    // The history row is visible on this connection before any commit; the rollback below then
    // removes it and restores the snapshot.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringList({"1"}));
    conn.rollback();
    EXPECT_EQ(tudo(), antes);
}

TEST_F(TF_TelemarketingFinalizarTest, AClosingFailureIsShownTheWindowStaysAndASecondOkWritesOnce)
{
    const QStringList antes = tudo();
    // A trigger makes each insert into the history fail, so the error strikes in the middle of the
    // closing and not in a check before it.
    falhaEm(QStringLiteral("orvex_crm.historico_ocorrencia"), QStringLiteral("INSERT"), QStringLiteral("true"));
    EXPECT_TRUE(executa([&] {
        d->B_OK->click();
        const QList<ScriptedDialogs::Message> vistas = dialogs.take();
        // Guards the index below. A failure leaves only the lambda, and the checks after executa
        // still run.
        ASSERT_EQ(vistas.size(), 1);
        EXPECT_EQ(vistas[0].kind, Dialogs::Kind::Error);
        EXPECT_TRUE(vistas[0].text.contains(QStringLiteral("falha injetada"))) << vistas[0].text.toStdString();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->finalizar);
        // Whatever the closing had written before the history insert is undone, so the agent can
        // try again from the same state.
        EXPECT_EQ(tudo(), antes);
        EXPECT_FALSE(conn.inTransaction());

        // With the cause removed, OK is pressed again in the same showing, without choosing the
        // type a second time.
        db.exec(QStringLiteral("DROP TRIGGER falha_teste ON orvex_crm.historico_ocorrencia"));
        d->B_OK->click();
    }));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(pedido(), QStringList({"1/0/A/-"}));
    // A single row: the failed attempt left nothing behind that the second one would have doubled.
    EXPECT_EQ(historico(), QStringList({"3/9000/-/-/0"}));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_ven.pedido")), QStringList({"1"}));
}

TEST_F(TF_TelemarketingFinalizarTest, RegistrationBesideTheCallIsNotModalAndASecondCallRaisesIt)
{
    // Any modal show during this test counts as a failure. The handler still returns a result, so
    // the test goes on to its remaining checks.
    setModalHandler([](QDialog *) {
        ADD_FAILURE() << "no modal show";
        return int(QDialog::Rejected);
    });
    contexto.encerraAtendimento = false;
    d->mostraRegistro(contexto);
    EXPECT_TRUE(d->aberto());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Registrar Ocorrência"));
    // The context still says true, as set in SetUp; mostraRegistro turns it off in its own copy.
    EXPECT_FALSE(d->contexto().finalizar) << "the registration refers to no order";
    d->MemoObservacao->setPlainText(QStringLiteral("cliente pediu catálogo"));

    FinalizarOcorrencia::Contexto outro = contexto;
    outro.codigoCliente = 600;
    // With a registration already open, the new context is ignored. Taking over client 600 would
    // attach the notes typed for client 500 to the wrong client.
    d->mostraRegistro(outro);
    // The object has one window for both uses, so executa gives up with false and does not replace
    // the open registration.
    EXPECT_FALSE(d->executa(outro)) << "the modal use waits for the registration";
    EXPECT_TRUE(d->aberto());
    EXPECT_EQ(d->contexto().codigoCliente, 500);
    EXPECT_EQ(d->MemoObservacao->toPlainText(), QString::fromUtf8("cliente pediu catálogo"));

    tecla(Qt::Key_Down); // "Venda"
    d->B_OK->click();
    EXPECT_FALSE(d->aberto());
    EXPECT_TRUE(d->finalizar);
    // Type 3 is the sale, but the order number is "-" and the order stays untouched: registering
    // "Venda" closes nothing.
    EXPECT_EQ(historico(), QStringList({"3/-/-/-/0"}));
    EXPECT_EQ(pedido(), QStringList({"-/-/A/-"}));
    EXPECT_EQ(chamada(), QStringList({"P/-"}));

    // Shown again: a fresh start, and Cancel only hides it.
    d->mostraRegistro(contexto);
    EXPECT_TRUE(d->aberto());
    EXPECT_EQ(d->MemoObservacao->toPlainText(), QString());
    d->B_Cancela->click();
    EXPECT_FALSE(d->aberto());
    EXPECT_FALSE(d->finalizar);
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringList({"1"}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(TF_TelemarketingFinalizarTest, BesideAModalWindowTheRegistrationIsNotBlocked)
{
    TCF_Dialog_Form7 tela;
    setModalHandler([&](QDialog *w) {
        // Runs while `tela` is up and modal, the situation in which other windows normally receive
        // no input.
        d->mostraRegistro(contexto);
        EXPECT_TRUE(d->aberto());
        // Qt does not block a window whose transient parent is the modal one. Without that link
        // the registration would show but accept neither keys nor clicks.
        EXPECT_EQ(d->windowHandle()->transientParent(), w->windowHandle());
        // Closed inside the handler, before the modal window that it is attached to goes away.
        d->B_CancelaClick();
        return int(QDialog::Rejected);
    });
    showModal(&tela);
    EXPECT_FALSE(d->aberto());
}

TEST_F(TF_TelemarketingFinalizarTest, TabOrderFollowsTheEntriesAndEnterInTheNotesMovesOn)
{
    contexto.finalizar = false; // "Retornar" first: the schedule shows
    executa([&] {
        // Tab also walks the sections of the date and the time before it
        // leaves them, as Qt's date edits do.
        QStringList ordem{d->focusWidget()->objectName()};
        // The limit ends the walk even if the tab chain never comes back to the first entry.
        for (int i = 0; i < 20; ++i) {
            tecla(Qt::Key_Tab);
            const QString nome = d->focusWidget()->objectName();
            // A Tab that only moves to the next section of the date or time stays in the same
            // control, so repeated names are recorded once.
            if (nome != ordem.last())
                ordem << nome;
            if (nome == QLatin1String("DBLookupComboBox1"))
                break;
        }
        // The first name appears again at the end, which shows that the chain closes and that no
        // other control takes the focus between the buttons and the list.
        EXPECT_EQ(ordem, QStringList({"DBLookupComboBox1", "MemoObservacao", "rbAtiva", "rbPassiva", "edtData",
                                      "edtHora", "cbContato", "cbTelefone", "B_OK", "B_Cancela",
                                      "DBLookupComboBox1"}));
        // The notes: Ctrl+Enter breaks the line, Enter moves on.
        d->MemoObservacao->setFocus();
        QTest::keyClicks(d->MemoObservacao, QStringLiteral("a"));
        QTest::keyClick(d->MemoObservacao, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(d->MemoObservacao, QStringLiteral("b"));
        // Plain Enter confirms from the other entries, but here it only moves to the next control,
        // so notes cannot finish the dialog by accident.
        tecla(Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->focusWidget(), d->rbAtiva);
        EXPECT_EQ(d->MemoObservacao->toPlainText(), QStringLiteral("a\nb"));
        d->B_CancelaClick();
    });
}

TEST_F(TF_TelemarketingFinalizarTest, EveryCaptionHasItsOwnAltLetter)
{
    // Pairs each caption with the control that its Alt key reaches: the buddy for a label, the
    // control itself for a button or box. The labels come first, in the order of `alvos`.
    const QList<QPair<QString, QWidget *>> rotulos = {
        {d->lblOcorrencia->text(), d->lblOcorrencia->buddy()}, {d->lblObservacao->text(), d->lblObservacao->buddy()},
        {d->lblData->text(), d->lblData->buddy()},             {d->lblContato->text(), d->lblContato->buddy()},
        {d->lblTelefone->text(), d->lblTelefone->buddy()},     {d->rbAtiva->text(), d->rbAtiva},
        {d->rbPassiva->text(), d->rbPassiva},                  {d->ckFinalizarSemFecharPedido->text(), d->ckFinalizarSemFecharPedido},
        {d->B_OK->text(), d->B_OK},                            {d->B_Cancela->text(), d->B_Cancela},
    };
    const QList<QWidget *> alvos = {d->DBLookupComboBox1, d->MemoObservacao, d->edtData, d->cbContato, d->cbTelefone};
    QSet<QChar> letras;
    for (qsizetype i = 0; i < rotulos.size(); ++i) {
        const QString &texto = rotulos[i].first;
        const qsizetype e = texto.indexOf(u'&');
        // Without an '&' the index is -1, and the next line would take the caption's first letter
        // as its key. Stopping here avoids a misleading result.
        ASSERT_GE(e, 0) << texto.toStdString();
        // Alt+O and Alt+o are the same key, so letters that differ only in case count as a clash.
        const QChar letra = texto.at(e + 1).toLower();
        EXPECT_FALSE(letras.contains(letra)) << texto.toStdString();
        letras.insert(letra);
        // Only the label entries have a separate buddy to compare; for the rest the pair already
        // holds the control itself.
        if (i < alvos.size()) {
            EXPECT_EQ(rotulos[i].second, alvos[i]) << texto.toStdString();
        }
    }
}

} // namespace
} // namespace orvex::test
