// The agent selection window through its own wiring: what the agent sees
// and does reaches the caller's in/out values. The candidates' order and the
// decision itself are sales::SelecaoAgente's (tests/sales/SelecaoAgenteTest.cpp).
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "desk/TF_TelemarketingSelecionaAgente.h"
#include "framework/ActionButton.h"
#include "framework/DBLookupComboBox.h"

#include <QApplication>
#include <QKeyEvent>

namespace orvex::test {
namespace {

using desk::TF_TelemarketingSelecionaAgente;

// The selection window is called as the desk would call it, with an agent, a name and a cancel
// flag passed by reference, and the tests compare those values afterwards. The number of active
// candidates picks the path: none warns and cancels, one is taken without a window, several open
// the modal window. In the last case the modal handler plays the user, so it has to be in place
// before the call.
class SelecionaAgente : public DeskTest {
protected:
    // Holds the three values the call may change, starting from no agent, no name and not
    // cancelled.
    struct Escolha {
        double agente = 0;
        QString nome;
        bool cancelar = false;
    };
    Escolha seleciona(double cliente, double agenteRow, double ultimaCompra)
    {
        TF_TelemarketingSelecionaAgente f;
        Escolha e;
        // The agent goes in as well as out: the caller's current one is the starting value, so a
        // test can tell whether the call kept, replaced or cleared it.
        e.agente = agenteRow;
        f.selecionarRepresentante(e.agente, e.nome, e.cancelar, ultimaCompra, cliente);
        return e;
    }
    // Modal windows opened; it stays 0 on the paths that decide without asking.
    int janelas = 0;
};

TEST_F(SelecionaAgente, NoAgentWarnsAndCancels)
{
    setModalHandler([this](QDialog *) { ++janelas; return 0; });
    // Dropping the client's links leaves it with no candidate at all.
    db.exec(QStringLiteral("DELETE FROM orvex_fin.cliente_representante WHERE codigo_cliente = 503"));
    const Escolha e = seleciona(503, 7, 0);
    EXPECT_TRUE(e.cancelar);
    // The 7 passed in is cleared here, whereas a cancel in the window leaves the caller's agent as
    // it was.
    EXPECT_EQ(e.agente, 0);
    EXPECT_TRUE(e.nome.isEmpty());
    EXPECT_EQ(janelas, 0);
    const auto msgs = dialogs.take();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs.front().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(msgs.front().title, u"Atenção");
    EXPECT_EQ(msgs.front().text,
              u"Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
              "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");
}

TEST_F(SelecionaAgente, OneAgentIsTakenWithoutTheWindow)
{
    setModalHandler([this](QDialog *) { ++janelas; return 0; });
    // The inactive agent 9 is not a candidate.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (502, 9)"));
    const Escolha e = seleciona(502, 7, 0);
    EXPECT_FALSE(e.cancelar);
    EXPECT_EQ(e.agente, 7);
    EXPECT_EQ(e.nome, u"Agente Sete");
    EXPECT_EQ(janelas, 0);
}

TEST_F(SelecionaAgente, SeveralAgentsByPriorityAndTheChoiceWins)
{
    // Client 504 is already linked to agent 8, so these rows give it four agents, of which the
    // inactive 9 must not be offered.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante)"
                           " VALUES (504, 7), (504, 9), (504, 10)"));
    enum class Saida { Ok, Cancelar, Fechar, Enter };
    struct Caso {
        Saida saida;
        int linha;
        double agente;     // the caller's agent afterwards (8 before: kept on a cancel)
        QString nome;
    };
    // The row number indexes the list in its expected order 7, 10, 8: row 1 is agent 10 and row 2
    // is agent 8. The cancelling cases also move to row 1, which shows that a choice made before
    // cancelling is dropped.
    for (const Caso c : {Caso{Saida::Ok, 0, 7, QStringLiteral("Agente Sete")},
                         Caso{Saida::Ok, 1, 10, QStringLiteral("Agente Dez")},
                         Caso{Saida::Enter, 2, 8, QStringLiteral("Agente Oito")},
                         Caso{Saida::Cancelar, 1, 8, QString()},
                         // Closed any other way (the window's close box, Esc): no agent.
                         Caso{Saida::Fechar, 1, 8, QString()}}) {
        SCOPED_TRACE(int(c.saida));
        QList<double> ordem;
        int vezes = 0;
        setModalHandler([&](QDialog *w) {
            ++vezes;
            auto *f = qobject_cast<TF_TelemarketingSelecionaAgente *>(w);
            data::DataSet &lista = f->CDS_SelecionaAgente;
            // Collected before the choice is made, and compared after the call has returned.
            for (lista.first(); !lista.eof(); lista.next())
                ordem << lista.field(QStringLiteral("CODIGO_REPRESENTANTE")).asDouble();
            // The first candidate is preselected, not the 8 that the caller passed in.
            EXPECT_EQ(f->DBLookupComboBoxSelecionaAgente->keyValue().toDouble(), 7);
            EXPECT_EQ(f->DBLookupComboBoxSelecionaAgente->currentText(), u"Agente Sete");
            f->DBLookupComboBoxSelecionaAgente->setCurrentIndex(c.linha);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // signal is sent by hand to run the window's handler.
            Q_EMIT f->DBLookupComboBoxSelecionaAgente->activated(c.linha);
            switch (c.saida) {
            case Saida::Ok: f->B_Ok->click(); break;
            case Saida::Cancelar: f->B_Cancelar->click(); break;
            case Saida::Fechar: f->reject(); break;
            case Saida::Enter: {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // The key goes to the widget with the focus, as a real one would, or to the window
                // itself when none has it.
                QApplication::sendEvent(f->focusWidget() ? f->focusWidget() : f, &enter);
                break;
            }
            }
            return f->result();
        });
        // Agent 8 is the row's agent and 10 is the last purchase's, which is why 10 is listed
        // ahead of 8.
        const Escolha e = seleciona(504, 8, 10);
        EXPECT_EQ(vezes, 1);
        // The list as the rule ordered it: the login's own agent, the last
        // purchase's, then the rest; never the inactive one.
        EXPECT_EQ(ordem, (QList<double>{7, 10, 8}));
        EXPECT_EQ(e.cancelar, c.saida == Saida::Cancelar || c.saida == Saida::Fechar);
        // Agent 8 is expected both when Enter picks row 2 and when the choice is cancelled; the
        // name, filled only in the first case, tells them apart.
        EXPECT_EQ(e.agente, c.agente);
        EXPECT_EQ(e.nome, c.nome);
    }
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
