// The desk's "&Clientes" tab driven through its controls.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "db/Database.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>

namespace orvex::test {
namespace {

using desk::TF_Telemarketing;

// The desk is opened on a fixed Wednesday, 15 May 2024, and worked through its boxes, buttons,
// panels and keys, with results read from labels, grid rows and the dataset's filter. Login,
// company and database parameters decide which controls are offered, so tests that change them do
// so before opening the desk or switch company in its combo. Two timers sit between a click and
// its effect: one delays the filter, the other blocks quick week changes. The tests call their
// handlers directly instead of waiting.
class Desk : public DeskTest {
protected:
    std::unique_ptr<TF_Telemarketing> abre()
    {
        auto desk = std::make_unique<TF_Telemarketing>();
        desk->show();
        return desk;
    }
    static int linhas(TF_Telemarketing &d) { return d.cxGrid2DBBandedTableView1->rowCount(); }
    static QString texto(QLabel *l) { return l->text(); }
};

struct CasoContadores {
    const char *login;
    bool todos;
    const char *atrasados, *agendados, *semVendas, *faltaAtender;
    // Count on the Thursday panel, which is day 5 because the strip begins on Sunday.
    int quinta;
};

TEST_F(Desk, CountersForMyClientsAndEveryoneByLogin)
{
    // The login's own counters differ (2 late clients for teste, 0 for agente2), but with everyone
    // shown both logins must get the same numbers.
    const CasoContadores casos[] = {
        {"teste", false, "2", "2", "1", "4", 1},
        {"teste", true, "4", "3", "1", "5", 1},
        {"agente2", false, "0", "1", "0", "1", 0},
        {"agente2", true, "4", "3", "1", "5", 1},
    };
    for (const CasoContadores &c : casos) {
        SCOPED_TRACE(std::string(c.login) + (c.todos ? " todos" : " meus"));
        // Declared outside the inner block so that the desk is destroyed while its connection is
        // still open.
        data::Connection sessao;
        connectAs(QString::fromLatin1(c.login), sessao);
        db::setConnection(&sessao);
        {
            auto d = abre();
            // Without this click the desk stays on its opening state, with the login's own clients
            // checked.
            if (c.todos)
                d->ckbTodos->click();
            EXPECT_EQ(d->ckbMeusClientes->isChecked(), !c.todos);
            EXPECT_EQ(texto(d->lblAtrasados), QString::fromLatin1(c.atrasados));
            EXPECT_EQ(texto(d->lblAgendados), QString::fromLatin1(c.agendados));
            EXPECT_EQ(texto(d->lblSemVendas), QString::fromLatin1(c.semVendas));
            EXPECT_EQ(texto(d->lblFaltaAtender), QString::fromLatin1(c.faltaAtender));
            EXPECT_EQ(d->painelDia(5)->contagem(), c.quinta);
            EXPECT_EQ(d->btnSemanaSelecionado, d->painelDia(4));
            d->close();
        }
        // The shared connection goes back in place before the session closes, so the global
        // pointer does not keep a closed one.
        db::setConnection(&conn);
        sessao.close();
    }
}

// The queue's statement orders its columns for the server's sort; the
// grid still shows them band by band, left to right.
TEST_F(Desk, TheQueueShowsItsColumnsBandByBand)
{
    auto d = abre();
    DBBandedGrid *g = d->cxGrid2DBBandedTableView1;
    d->ckbTodos->click(); // every column of the bands shown
    QStringList porBanda;
    // Walking the bands in order gives the expected sequence; columns that are not shown are left
    // out since they have no place on screen.
    for (int b = 0; b < g->bandCount(); ++b)
        for (const QString &campo : g->bandColumns(b))
            if (g->isColumnShown(campo))
                porBanda += campo;
    QStringList daEsquerda = porBanda;
    // Sorting the same names by their grid position gives the real left-to-right order. If a
    // column of band 0 stood to the right of one of band 1, the two lists would differ.
    std::sort(daEsquerda.begin(), daEsquerda.end(),
              [g](const QString &a, const QString &b) { return g->columnOf(a) < g->columnOf(b); });
    EXPECT_EQ(daEsquerda, porBanda);
    EXPECT_GT(daEsquerda.size(), 15); // the comparison is not an empty one
}

TEST_F(Desk, EveryoneShowsTheAgentColumnAndWidensTheScheduleBand)
{
    auto d = abre();
    DBBandedGrid *g = d->cxGrid2DBBandedTableView1;
    EXPECT_FALSE(g->isColumnVisible(QStringLiteral("NOME_AGENTE_AGENDA")));
    EXPECT_EQ(g->bandWidth(TF_Telemarketing::BandaAgendamento), 180);
    // Kept to check that switching back returns to the same number of rows.
    const int meus = linhas(*d);
    d->ckbTodos->click();
    EXPECT_FALSE(d->ckbMeusClientes->isChecked());
    EXPECT_TRUE(g->isColumnVisible(QStringLiteral("NOME_AGENTE_AGENDA")));
    // The band grows by 100 pixels, from 180 to 280, while the agent column is visible.
    EXPECT_EQ(g->bandWidth(TF_Telemarketing::BandaAgendamento), 280);
    EXPECT_GT(linhas(*d), meus);
    d->ckbMeusClientes->click();
    EXPECT_FALSE(d->ckbTodos->isChecked());
    EXPECT_EQ(g->bandWidth(TF_Telemarketing::BandaAgendamento), 180);
    EXPECT_EQ(linhas(*d), meus);
    d->close();
}

TEST_F(Desk, WeekStripDisablesThePastAndWaitsForADayInLaterWeeks)
{
    auto d = abre();
    d->ckbTodos->click();
    // Wednesday: Sunday to Tuesday are past, and the strip starts here.
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(d->painelDia(k)->isEnabled(), k >= 4) << k;
    // Offset 0 is the current week, and the strip does not go further back.
    EXPECT_FALSE(d->btnSemanaAnterior->isEnabled());
    EXPECT_GT(linhas(*d), 0);
    EXPECT_TRUE(d->cxGrid2DBBandedTableView1->isBandVisible(TF_Telemarketing::BandaAtendimento));

    d->btnProximaSemana->click();
    EXPECT_EQ(d->semanaDeslocada(), 1);
    // The 20th is the Monday after the desk's Wednesday the 15th, although the first panel of the
    // strip is a Sunday.
    EXPECT_EQ(d->V_DataInicioSemana, QDate(2024, 5, 20));
    EXPECT_TRUE(d->btnSemanaAnterior->isEnabled());
    // A later week has no today to select, so the queue stays empty until a day is chosen, while
    // the panels already show their counts.
    EXPECT_EQ(d->btnSemanaSelecionado, nullptr);
    EXPECT_EQ(linhas(*d), 0);
    EXPECT_EQ(d->painelDia(3)->contagem(), 1); // client 504 next Tuesday

    // The panel is driven with real mouse events, a left press and a release at the same point,
    // which together make one click.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, {}, {});
    QApplication::sendEvent(d->painelDia(3), &press);
    QApplication::sendEvent(d->painelDia(3), &release);
    EXPECT_EQ(d->btnSemanaSelecionado, d->painelDia(3));
    EXPECT_EQ(d->V_SemanaSelecionada, 3);
    // The single row agrees with the count of 1 that the panel showed before it was chosen.
    EXPECT_EQ(linhas(*d), 1);
    // The attendance band belongs to today's queue and is hidden for another day.
    EXPECT_FALSE(d->cxGrid2DBBandedTableView1->isBandVisible(TF_Telemarketing::BandaAtendimento));

    // Ends the guard started by the click on the next week, so the click back is not taken as a
    // repeat.
    d->TimerSemanaTimer();
    d->btnSemanaAnterior->click();
    EXPECT_EQ(d->semanaDeslocada(), 0);
    EXPECT_FALSE(d->btnSemanaAnterior->isEnabled());
    // Back at offset 0, today's panel, the fourth, is selected again without a click.
    EXPECT_EQ(d->btnSemanaSelecionado, d->painelDia(4));
    EXPECT_GT(linhas(*d), 0);
    d->close();
}

TEST_F(Desk, SecondWeekClickWithinTheGuardIsIgnored)
{
    auto d = abre();
    d->btnProximaSemana->click();
    EXPECT_TRUE(d->TimerSemana->isActive());
    EXPECT_EQ(d->TimerSemana->interval(), 800);
    // Falls inside the 800 ms guard, so the offset stays at 1; once the timer handler has run, the
    // next click takes it to 2.
    d->btnProximaSemana->click();
    EXPECT_EQ(d->semanaDeslocada(), 1);
    d->TimerSemanaTimer();
    d->btnProximaSemana->click();
    EXPECT_EQ(d->semanaDeslocada(), 2);
    d->close();
}

TEST_F(Desk, OneScheduleBoxAlwaysStaysChecked)
{
    auto d = abre();
    // These two clicks uncheck their boxes and leave "Agendados" as the last one checked.
    d->ckbAtrasados->click();
    d->ckbSemAgenda->click();
    EXPECT_TRUE(d->ckbAgendados->isChecked());
    // The spy shows how the box comes back: checked, yet with no toggled signal, so its own
    // handler does not run a second time.
    QSignalSpy semAgenda(d->ckbSemAgenda, &QCheckBox::toggled);
    d->ckbAgendados->click();
    EXPECT_FALSE(d->ckbAgendados->isChecked());
    EXPECT_TRUE(d->ckbSemAgenda->isChecked());
    EXPECT_EQ(semAgenda.count(), 0); // re-checked without its handler
    // The debounce runs the filter once for the selected day.
    EXPECT_TRUE(d->TimerFiltro->isActive());
    EXPECT_EQ(d->TimerFiltro->interval(), 500);
    // Run by hand in place of waiting 500 ms for the timer.
    d->TimerFiltroTimer();
    // The date part is the selected day written as day/month/year, here today.
    EXPECT_EQ(d->CDS_Telemarketing.filter(),
              u" TIPO IN ( 'N' , 'C' , 'M' , 'X' , 'Z' , 'L' ) AND DATA_AGENDA_FILTRO = '15/05/2024'");

    // Unchecking "Sem Agenda" last brings "Agendados" back.
    d->ckbSemAgenda->click();
    // The last two boxes hand over to each other: unchecking one checks the other, so the schedule
    // filter is not left without a choice.
    EXPECT_TRUE(d->ckbAgendados->isChecked());
    EXPECT_FALSE(d->ckbSemAgenda->isChecked());
    d->close();
}

TEST_F(Desk, SearchByCodeZeroShowsTheWholeWeek)
{
    auto d = abre();
    d->ckbTodos->click();
    const int semana = 12; // every client of the fixture
    d->ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
    // isVisibleTo asks whether the control would show once its window does, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(d->pnlSemana->isVisibleTo(d.get()));
    EXPECT_TRUE(d->EditPesquisa->isVisibleTo(d.get()));
    // Zero is not looked up as a client code; it lifts the limit to the selected day and lists the
    // week's clients.
    d->EditPesquisa->setText(QStringLiteral("0"));
    EXPECT_EQ(linhas(*d), semana);
    EXPECT_TRUE(d->cxGrid2DBBandedTableView1->isBandVisible(TF_Telemarketing::BandaAtendimento));
    d->EditPesquisa->setText(QStringLiteral("501"));
    EXPECT_EQ(linhas(*d), 1); // Thursday's client, found from today
    // Going back must undo the whole search: the combo returns to "Data", the strip reappears and
    // the text is emptied.
    d->SpBVoltar->click();
    EXPECT_EQ(d->ComboBoxPesquisa->currentText(), u"Data");
    EXPECT_TRUE(d->pnlSemana->isVisibleTo(d.get()));
    EXPECT_TRUE(d->EditPesquisa->text().isEmpty());
    // The day limit applies again, so 11 of the 12 rows remain.
    EXPECT_EQ(linhas(*d), 11); // today's rows again
    d->close();
}

TEST_F(Desk, WithoutEveryoneMyClientsIsCheckedAndDisabled)
{
    // Changed before the desk is created, so that its first load already finds the parameter off.
    db.exec(QStringLiteral("UPDATE orvex_crm.parametro_callcenter SET visualizar_todos_clientes = 0"));
    auto d = abre();
    EXPECT_FALSE(d->ckbTodos->isVisibleTo(d.get()));
    EXPECT_FALSE(d->ckbTodos->isChecked());
    EXPECT_TRUE(d->ckbMeusClientes->isChecked());
    // With no alternative to offer, the box is locked, since unchecking it would leave neither
    // choice selected.
    EXPECT_FALSE(d->ckbMeusClientes->isEnabled());
    d->close();
}

TEST_F(Desk, CreditButtonFollowsTheCompanyAndTheLogin)
{
    struct Caso {
        const char *sql;
        bool visivel;
        bool habilitado;
    };
    // The statements add up, because the database is not reset between cases, so their order
    // matters. The first changes nothing and shows the fixture's own state; the third shows that a
    // missing permission row counts the same as a permission of 0.
    const Caso casos[] = {
        {"SELECT 1", true, true},
        {"UPDATE orvex_ven.permissao_analise_credito SET solicitar_credito = 0", true, false},
        {"DELETE FROM orvex_ven.permissao_analise_credito", true, false},
        {"UPDATE orvex_ven.parametros SET ativar_controle_anali_credito = 0", false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        db.exec(QString::fromLatin1(c.sql));
        auto d = abre();
        EXPECT_EQ(d->B_SolicitarCredito->isVisibleTo(d.get()), c.visivel);
        // The enabled state is not compared for a hidden button, where it has no meaning to the
        // user.
        if (c.visivel) {
            EXPECT_EQ(d->B_SolicitarCredito->isEnabled(), c.habilitado);
        }
        d->close();
    }
}

TEST_F(Desk, FilterBoxesAreSavedOnCloseAndRestoredOnShow)
{
    {
        // The block destroys the first desk, so the second one can know these choices only from
        // the saved file.
        auto d = abre();
        d->ckbVendas->click();
        d->ckbAtrasados->click();
        d->close();
    }
    QFile arquivo(filtrosFilePath());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(arquivo.readAll());
    // In the file 0 stands for an unchecked box and -1 for a checked one.
    EXPECT_TRUE(conteudo.contains(QStringLiteral("componente valor=\"0\">ckbVendas</componente>")));
    EXPECT_TRUE(conteudo.contains(QStringLiteral("componente valor=\"-1\">ckbAgendados</componente>")));

    auto d = abre();
    EXPECT_FALSE(d->ckbVendas->isChecked());
    EXPECT_FALSE(d->ckbAtrasados->isChecked());
    // This box was not touched, which shows that restoring does not simply clear the boxes.
    EXPECT_TRUE(d->ckbSemVendas->isChecked());
    EXPECT_FALSE(d->TimerFiltro->isActive()); // restored without the boxes' handlers
    // The filter has 'M' in the schedule box test, where "Atrasados" is also off, so its absence
    // here follows from ckbVendas being restored unchecked.
    EXPECT_FALSE(d->CDS_Telemarketing.filter().contains(QStringLiteral("'M'")));
    d->close();
}

TEST_F(Desk, FilterSaveFailureIsReportedAndTheDeskStillCloses)
{
    auto d = abre();
    // A plain file where the cache folder should be: nothing can be written.
    QFile bloqueio(m_cache.filePath(QStringLiteral("bloqueio")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // Redirected only after the desk is open, so that loading works and just the save on close
    // fails.
    qputenv("XDG_CACHE_HOME", bloqueio.fileName().toUtf8());
    d->close();
    EXPECT_FALSE(d->isVisible());
    // One message is expected, and the window is already hidden despite the error.
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("Erro ao gravar os filtros padrões do Telemarketing")});
}

TEST_F(Desk, TabAndEscapeMoveBetweenSearchAndQueue)
{
    auto d = abre();
    d->activateWindow();
    d->ComboBoxPesquisa->setCurrentText(QStringLiteral("Nome Fantasia"));
    d->EditPesquisa->setText(QStringLiteral("Age"));
    QTableView *grade = d->cxGrid2DBBandedTableView1->view();
    auto tecla = [&](int key) {
        // focusWidget on a window gives the child that has the focus or would get it on
        // activation, so the test does not rest on the window system activating the desk.
        QWidget *alvo = d->focusWidget() ? d->focusWidget() : d.get();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    };
    d->EditPesquisa->setFocus();
    tecla(Qt::Key_Tab);
    EXPECT_EQ(d->focusWidget(), grade);
    tecla(Qt::Key_Tab);
    // Tab goes back and forth between the search text and the grid instead of following the usual
    // chain of controls.
    EXPECT_EQ(d->focusWidget(), d->EditPesquisa);
    grade->setFocus();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(d->focusWidget(), d->EditPesquisa);
    // Escape also selects the text already typed, so the next key replaces it.
    EXPECT_EQ(d->EditPesquisa->selectedText(), u"Age");
    EXPECT_TRUE(d->isVisible()); // Esc does not close the desk
    d->close();
}


TEST_F(Desk, TodaysSalesCountOnlyTheLoginsOrdersThatAreSales)
{
    // Each order after 9101 breaks one condition and keeps the rest, so a rule that stopped
    // working would raise the count above 1. The second insert gives each order one item, reusing
    // the order's number as the item's key.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (1, '1', 'Arroz');
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao, fechado,
  data_emissao, usuario_digitacao) VALUES
  (9101, 101, 1, 501, 'A', 1, '2024-05-15', 'TESTE'),    -- a sale
  (9102, 102, 1, 501, 'A', 0, '2024-05-15', 'TESTE'),    -- incomplete (not closed)
  (9103, 103, 1, 501, 'C', 1, '2024-05-15', 'TESTE'),    -- cancelled
  (9104, 104, 1, 501, 'A', 1, '2024-05-15', 'AGENTE2'),  -- another login's
  (9105, 105, 1, 501, 'A', 1, '2024-05-14', 'TESTE'),    -- yesterday's
  (9106, 106, 2, 501, 'A', 1, '2024-05-15', 'TESTE');    -- another company's
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
SELECT sequencial_pedido, sequencial_pedido, 1, 10, 10 FROM orvex_ven.pedido WHERE sequencial_pedido > 9100;
)SQL"));
    auto d = abre();
    EXPECT_EQ(d->lblVendas->text(), u"1");
    // The company combo: company 2 has no "Todos" and names clients by corporate name.
    d->ckbTodos->click();
    // Index 1 is company 2. As with a user's choice, activated has to follow, because
    // setCurrentIndex alone does not emit it.
    d->DBLookupComboBox1->setCurrentIndex(1);
    Q_EMIT d->DBLookupComboBox1->activated(1);
    // The same text but another order: for company 1 it was 9101, now it is 9106.
    EXPECT_EQ(d->lblVendas->text(), u"1");
    EXPECT_FALSE(d->ckbTodos->isVisibleTo(d.get()));
    // Everyone's clients were checked just before, so the change of company has to turn the choice
    // back by itself.
    EXPECT_TRUE(d->ckbMeusClientes->isChecked());
    EXPECT_FALSE(d->ckbMeusClientes->isEnabled());
    EXPECT_FALSE(d->cxGrid2DBBandedTableView1->isColumnVisible(QStringLiteral("NOME_AGENTE_AGENDA")));
    EXPECT_FALSE(d->permiteFinalizarVendaSemFecharPedido());
    // Zero is what company 2 gives for the cancellation occurrence; company 1 has 8.
    EXPECT_EQ(d->F_Busca_Ocorrencia_Cancelamento(), 0);
    d->close();
}

TEST_F(Desk, CallCenterParametersOfTheCompany)
{
    auto d = abre();
    EXPECT_TRUE(d->permiteFinalizarVendaSemFecharPedido());
    EXPECT_EQ(d->F_Busca_Ocorrencia_Cancelamento(), 8);
    // The context has to carry the same values that the two methods above return, plus the company
    // they belong to.
    const sales::ContextoAtendimento contexto = d->contextoAtendimento();
    EXPECT_TRUE(contexto.permiteFinalizarVendaSemFecharPedido);
    EXPECT_EQ(contexto.idTipoOcorrenciaCancelamento, 8);
    EXPECT_EQ(contexto.codigoEmpresa, 1);
    d->close();
}

} // namespace
} // namespace orvex::test
