// The scheduling windows driven through their controls, headless, with
// scripted dialogs and the fixture's server clock.
#include "ScheduleFixture.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBCheckBox.h"
#include "framework/DBComboBox.h"
#include "framework/DBEdit.h"
#include "framework/DBGrid.h"
#include "framework/DBTimeEdit.h"
#include "sales/schedule/AgendamentoTelemarketing.h"
#include "schedule/TF_AgendamentoTelemarketing.h"
#include "schedule/TF_TelemarketingAgendamentos.h"
#include "schedule/TF_TelemarketingDiaCompra.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace orvex::test {
namespace {

using schedule::TF_AgendamentoTelemarketing;
using schedule::TF_TelemarketingAgendamentos;
using schedule::TF_TelemarketingDiaCompra;

// Delivers a focus-out event directly, so the leave handlers run without depending on real window
// focus, which a headless run may not give. sendEvent is synchronous: the handler has finished
// when it returns, and the event can live on the stack.
void sai(QWidget *w)
{
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &saida);
}

class Janelas : public ScheduleTest {
protected:
    // Runs `acao` on the schedule window while it is shown.
    void abreAgenda(double cliente, double idAgenda, std::function<void(TF_AgendamentoTelemarketing &)> acao)
    {
        int vezes = 0;
        // Installed before incluirAgendamento, which shows the window and does not return until it
        // has been dealt with.
        setModalHandler([&](QDialog *d) {
            ++vezes;
            auto *w = qobject_cast<TF_AgendamentoTelemarketing *>(d);
            EXPECT_NE(w, nullptr);
            if (w)
                acao(*w);
            // Hands back the result that the window's own buttons set, so the caller sees the same
            // outcome as with a user.
            return d->result();
        });
        TF_AgendamentoTelemarketing f;
        // Agent 7 and company 1 are fixed; an idAgenda of 0 asks for a new schedule, another value
        // opens the stored one.
        f.incluirAgendamento(QStringLiteral("Cliente"), QStringLiteral("Agente Sete"), 7, 1, cliente, idAgenda);
        EXPECT_EQ(vezes, 1);
    }
};

TEST_F(Janelas, NewScheduleThroughTheControls)
{
    abreAgenda(501, 0, [this](TF_AgendamentoTelemarketing &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Agendamento"));
        // A new schedule is in edit from the start, so it can be saved or cancelled but not simply
        // left.
        EXPECT_TRUE(w.B_Gravar->isEnabled());
        EXPECT_TRUE(w.B_Cancelar->isEnabled());
        EXPECT_FALSE(w.B_Sair->isEnabled());
        EXPECT_EQ(w.DBComboBoxTelefone->currentText(), QStringLiteral("(62) 3000-0501"));
        // findText gives -1 when the text is missing, so 1 checks both that JOANA is offered and
        // that she is second.
        EXPECT_EQ(w.DBComboBoxCONTATO->findText(QStringLiteral("JOANA")), 1);

        // Type 3 typed and left: the date proposed (501 has no buying day:
        // two days on, Friday 17th, at 09:00).
        QTest::keyClicks(w.DBEditID_TIPO_OCORRENCIA, QStringLiteral("3"));
        // Typing alone does not look up the type; leaving the edit fills the label and proposes
        // the date.
        sai(w.DBEditID_TIPO_OCORRENCIA);
        EXPECT_EQ(w.lblTipoOcorrencia->text(), QStringLiteral("Retornar"));
        EXPECT_EQ(w.CDS_Agenda.field(QStringLiteral("DATA_AGENDA")).asDateTime(),
                  QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
        // The time edit moves only the time of the same field.
        w.DBTimeEditHORA_AGENDA->setTime(QTime(15, 45));
        // Pushes the edit's value into the field, as leaving the control would. The 17th stays and
        // 09:00 becomes 15:45.
        w.DBTimeEditHORA_AGENDA->updateRecord();
        w.DBComboBoxCONTATO->setEditText(QStringLiteral("PEDRO"));
        w.B_Gravar->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(dialogs.empty());
    // Joining with || gives null if one part is null, so this also proves that the six columns
    // were filled. 5001 is the first key handed out to a new schedule.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT id_tipo_ocorrencia || ' ' || data_agenda || ' ' || nome_contato || ' ' || telefone || ' '"
                  " || id_agente_vendas || ' ' || codigo_empresa FROM orvex_crm.agenda_callcenter"
                  " WHERE id_agenda_callcenter = 5001")),
              QStringLiteral("3 2024-05-17 15:45:00 PEDRO (62) 3000-0501 7 1"));
}

TEST_F(Janelas, ARefusedSaveOnClosingKeepsTheWindowAndItsEdits)
{
    // Gives 901 a type the window knows, so the refusal below concerns the time alone.
    db.exec(QStringLiteral("UPDATE orvex_crm.agenda_callcenter SET id_tipo_ocorrencia = 3 WHERE id_agenda_callcenter = 901"));
    abreAgenda(501, 901, [this](TF_AgendamentoTelemarketing &w) {
        EXPECT_FALSE(w.B_Gravar->isEnabled());
        EXPECT_TRUE(w.B_Sair->isEnabled());
        EXPECT_EQ(w.DBComboBoxTelefone->currentText(), QStringLiteral("(62) 9999-0501"));
        // Midnight counts as no time given. Changing the control is enough to start an edit, which
        // swaps the enabled buttons: Save on, Exit off.
        w.DBTimeEditHORA_AGENDA->setTime(QTime(0, 0));
        EXPECT_TRUE(w.B_Gravar->isEnabled());
        EXPECT_FALSE(w.B_Sair->isEnabled());
        // Closing a changed stored schedule tries to save it. The missing time refuses the save,
        // so the window must stay open.
        w.close();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("É necessário informar o Horário do Agendamento!")});
        // Still in Edit: the refusal did not throw the change away, and the user can correct it in
        // place.
        EXPECT_EQ(w.CDS_Agenda.state(), data::DataSet::State::Edit);
        w.DBTimeEditHORA_AGENDA->setTime(QTime(14, 0));
        // With 14:00 entered the same close now saves and hides the window, without Save being
        // clicked.
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 901 AND data_agenda = '2024-05-16 14:00'")), 1);
}

TEST_F(Janelas, CancelAndANeverSavedNewScheduleWriteNothing)
{
    // A snapshot of keys and contact names: it changes if a schedule is added or a contact is
    // overwritten.
    const QString antes = db.scalar(QStringLiteral(
        "SELECT string_agg(id_agenda_callcenter || nome_contato, ',' ORDER BY 1) FROM orvex_crm.agenda_callcenter"));
    abreAgenda(501, 901, [](TF_AgendamentoTelemarketing &w) {
        w.DBComboBoxCONTATO->setEditText(QStringLiteral("OUTRO"));
        w.B_Cancelar->click();
        EXPECT_FALSE(w.isVisible());
    });
    abreAgenda(501, 0, [](TF_AgendamentoTelemarketing &w) {
        w.CDS_Agenda.field(QStringLiteral("ID_TIPO_OCORRENCIA")).setValue(3);
        // Closing a new schedule that was never saved drops it without a question, unlike a
        // changed stored one, which is saved on close.
        w.close();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT string_agg(id_agenda_callcenter || nome_contato, ',' ORDER BY 1) FROM orvex_crm.agenda_callcenter")),
              antes);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Janelas, AnAgentTheSearchDidNotFindIsRefusedAtSave)
{
    abreAgenda(501, 0, [this](TF_AgendamentoTelemarketing &w) {
        // The edit already holds agent 7; without selecting it the typed 8 would be added to that
        // digit instead of replacing it.
        w.DBEditID_AGENTE_VENDAS->selectAll();
        QTest::keyClicks(w.DBEditID_AGENTE_VENDAS, QStringLiteral("8"));
        sai(w.DBEditID_AGENTE_VENDAS);
        EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Agente Não Encontrado")});
        // Type and date are filled in so that the agent is the one thing left to refuse.
        w.CDS_Agenda.field(QStringLiteral("ID_TIPO_OCORRENCIA")).setValue(3);
        w.CDS_Agenda.field(QStringLiteral("DATA_AGENDA")).setValue(QDateTime(QDate(2024, 5, 16), QTime(9, 0)));
        w.B_Gravar->click();
        EXPECT_TRUE(w.isVisible());
        // The message on leaving the edit does not block the user, so the save repeats the check
        // and stops there.
        EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Agente Não Encontrado")});
        // The refused window is still open and must be cancelled to end the modal call.
        w.B_Cancelar->click();
    });
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter = 5001")), 0);
}

TEST_F(Janelas, BuyingDaysSaveReturnsTrueAndCancelFalse)
{
    struct Caso {
        bool grava;
        QString esperado;
    };
    // Cancel runs first because saving changes client 503 for good within this test. concat_ws
    // skips nulls: after cancelling there is no Monday time and the text is "0 1"; after saving it
    // is "1 1 07:30".
    const Caso casos[] = {{false, QStringLiteral("0 1")}, {true, QStringLiteral("1 1 07:30")}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.grava);
        setModalHandler([&](QDialog *d) {
            auto *w = qobject_cast<TF_TelemarketingDiaCompra *>(d);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dia de Compra do Cliente"));
            // The day arrays start at Monday with index 0, so index 2 is Wednesday, the day
            // already stored for client 503.
            EXPECT_TRUE(w->ckbDias[2]->isChecked());   // Wednesday
            w->ckbDias[0]->click();
            w->edtHorarios[0]->setTime(QTime(7, 30));
            (c.grava ? w->B_Gravar : w->B_Cancelar)->click();
            EXPECT_FALSE(w->isVisible());
            return d->result();
        });
        TF_TelemarketingDiaCompra f;
        // The handler returns the dialog's result, and setarDiaCompra turns it into true for Save
        // and false for Cancel.
        EXPECT_EQ(f.setarDiaCompra(503), c.grava);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT concat_ws(' ', compra_seg, compra_qua, to_char(compra_seg_horario,"
                                           " 'hh24:mi')) FROM orvex_fin.cliente WHERE codigo_cliente = 503")),
                  c.esperado);
    }
}

TEST_F(Janelas, FutureSchedulesShowOnlyWhenThereAreAny)
{
    // These are filled inside the handler, because abre closes its dataset before it returns and
    // nothing could be read from it afterwards.
    int vezes = 0;
    int linhas = -1;
    bool razaoVisivel = false;
    setModalHandler([&](QDialog *d) {
        ++vezes;
        auto *w = qobject_cast<TF_TelemarketingAgendamentos *>(d);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Telemarketing Agendamentos Futuros"));
        linhas = w->CDS_Agentamentos.recordCount();
        razaoVisivel = w->CDS_Agentamentos.field(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).isVisible();
        EXPECT_FALSE(w->CDS_Agentamentos.field(QStringLiteral("NOME_FANTASIA_CLIENTE")).isVisible());
        w->close();
        return 0;
    });
    {
        TF_TelemarketingAgendamentos f;
        EXPECT_TRUE(f.abre(1, true, 8, true));
        EXPECT_FALSE(f.CDS_Agentamentos.isActive());
    }
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(linhas, 2);  // 907 and 908: agent 8's clients 512 and 504
    EXPECT_TRUE(razaoVisivel);
    {
        TF_TelemarketingAgendamentos f;
        // Company 2 has no future schedules, so abre returns false and shows a message instead of
        // the window.
        EXPECT_FALSE(f.abre(2, false, 0, true));
    }
    // Still 1 from the first call: the handler did not run again.
    EXPECT_EQ(vezes, 1);
    // The trailing space belongs to the message, and the comparison is exact.
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Não existe(m) agendamento(s) para a empresa selecionada! ")});
}

} // namespace
} // namespace orvex::test
