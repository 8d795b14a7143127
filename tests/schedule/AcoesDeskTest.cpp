// The desk's scheduling actions: which schedule they open, when they stop
// and what they reload.
#include "ScheduleFixture.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "desk/TF_Telemarketing.h"
#include "desk/TF_TelemarketingSelecionaAgente.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "schedule/TF_AgendamentoTelemarketing.h"
#include "schedule/TF_TelemarketingAgendamentos.h"
#include "schedule/TF_TelemarketingDiaCompra.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>

namespace orvex::test {
namespace {

using desk::TF_Telemarketing;

// Drives the desk window through its own controls. The windows it opens are answered by a modal
// handler, which a test must install before triggering the action.
class AcoesDesk : public ScheduleTest {
protected:
    // Builds a new desk and narrows its queue to one client, so that the actions work on a known
    // row. A failed ASSERT_EQ marks the test as failed but returns from this helper only.
    void abreNoCliente(int cliente)
    {
        desk = std::make_unique<TF_Telemarketing>();
        desk->show();
        desk->ckbTodos->click();
        // The search field is chosen before the text is entered, because setting the text is
        // enough to run the search and the number must already count as a code.
        desk->ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
        desk->EditPesquisa->setText(QString::number(cliente));
        ASSERT_EQ(desk->cxGrid2DBBandedTableView1->rowCount(), 1);
    }
    // Created by abreNoCliente and not in SetUp, so a test can insert its rows before the desk
    // loads the queue.
    std::unique_ptr<TF_Telemarketing> desk;
};

TEST_F(AcoesDesk, NewScheduleOpensTheRowsOpenScheduleOrANewOne)
{
    struct Caso {
        int cliente;
        double id;      // the schedule the window shows
        bool novo;
    };
    // Client 501 has open schedule 901, so that one is shown; 505 and 503 get new ones. The second
    // new key is 5002 although 5001 was cancelled: a number is used up when the window opens,
    // saved or not.
    const Caso casos[] = {{501, 901, false}, {505, 5001, true}, {503, 5002, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        abreNoCliente(c.cliente);
        int janelas = 0;
        setModalHandler([&](QDialog *d) {
            ++janelas;
            auto *w = qobject_cast<schedule::TF_AgendamentoTelemarketing *>(d);
            EXPECT_NE(w, nullptr);
            if (w) {
                EXPECT_EQ(w->CDS_Agenda.field(QStringLiteral("ID_AGENDA_CALLCENTER")).asDouble(), c.id);
                EXPECT_EQ(w->regras.novo(), c.novo);
                // The two agent names differ on purpose in the expectation, which tells a stored
                // schedule from a newly filled one.
                EXPECT_EQ(w->CDS_Agenda.field(QStringLiteral("RAZAO_SOCIAL_AGENTE")).asString(),
                          c.novo ? QStringLiteral("Agente Sete") : QStringLiteral("Sete Repr"));
                // A new schedule opens as an edit in progress, with Cancel enabled; a stored one
                // opens unedited and is left through Exit. Clicking whichever applies lets one
                // handler close both.
                w->B_Cancelar->isEnabled() ? w->B_Cancelar->click() : w->B_Sair->click();
            }
            return 0;
        });
        desk->MI_Agendamento->trigger();   // F4 runs "&Novo Agendamento"
        EXPECT_EQ(janelas, 1);
        desk->close();
        // Destroys this desk before the next round. Assigning a new one over it would build the
        // second while the first still existed.
        desk.reset();
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(contaAgendas(QStringLiteral("id_agenda_callcenter > 5000")), 0);
}

TEST_F(AcoesDesk, ACancelledAgentSelectionOpensNothing)
{
    // Two agents for client 504 make the desk ask which one to use; the rows must exist before the
    // desk opens.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante)"
                           " VALUES (504, 7), (504, 10)"));
    abreNoCliente(504);
    // Collecting names instead of counting shows which window opened: a schedule window after the
    // cancelled selection would add a second entry.
    QStringList janelas;
    setModalHandler([&](QDialog *d) {
        janelas << d->objectName();
        if (auto *s = qobject_cast<desk::TF_TelemarketingSelecionaAgente *>(d))
            s->B_Cancelar->click();
        return 0;
    });
    desk->B_NovoAgendamento->click();
    EXPECT_EQ(janelas, QStringList{QStringLiteral("F_TelemarketingSelecionaAgente")});
}

TEST_F(AcoesDesk, BuyingDaysReloadTheQueueOnlyWhenSaved)
{
    abreNoCliente(503);
    for (bool grava : {false, true}) {
        SCOPED_TRACE(grava);
        int recargas = 0;
        // Connected after the desk has loaded, so the first fill of the queue is not counted.
        const auto conexao = QObject::connect(&desk->CDS_Telemarketing, &data::DataSet::rowsReset,
                                              [&] { ++recargas; });
        setModalHandler([&](QDialog *d) {
            auto *w = qobject_cast<schedule::TF_TelemarketingDiaCompra *>(d);
            EXPECT_NE(w, nullptr);
            if (w)
                (grava ? w->B_Gravar : w->B_Cancelar)->click();
            return 0;
        });
        desk->MI_AlterarDiaCompra->trigger();   // F5
        // The slot holds a reference to recargas, which ends with this round, so it must be
        // disconnected before the next one starts.
        QObject::disconnect(conexao);
        // Only whether a reload happened matters; one reload may reset the rows more than once.
        EXPECT_EQ(recargas > 0, grava);
        // Saved or cancelled, the highlighted button must still be the one for the selected
        // weekday.
        EXPECT_EQ(desk->btnSemanaSelecionado, desk->painelDia(desk->V_SemanaSelecionada));
    }
}

TEST_F(AcoesDesk, FutureSchedulesOfTheRowsAgentWithMeusClientes)
{
    abreNoCliente(501);   // agent 7, the login's
    desk->ckbMeusClientes->click();
    ASSERT_TRUE(desk->ckbMeusClientes->isChecked());
    // Starts at -1, so a window that never opened cannot be mistaken for one with no rows.
    int linhas = -1;
    setModalHandler([&](QDialog *d) {
        auto *w = qobject_cast<schedule::TF_TelemarketingAgendamentos *>(d);
        EXPECT_NE(w, nullptr);
        if (w)
            linhas = w->CDS_Agentamentos.recordCount();
        return 0;
    });
    // The agent is taken from the queue's row, so client 501 is searched for again after the
    // filter has changed.
    desk->EditPesquisa->setText(QStringLiteral("501"));
    desk->B_ConsultaAgendamentos->click();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(linhas, 3);   // 904, 905 and 901: agent 7's clients
}

} // namespace
} // namespace orvex::test
