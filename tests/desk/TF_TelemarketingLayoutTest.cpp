// The desk's layout from its first frame, and the busy pointer over its
// loads.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "desk/SemanaTelemarketing.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <cstdlib>
#include <optional>
#include <string>

namespace orvex::test {
namespace {

using desk::TF_Telemarketing;

class DeskLayout : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        QApplication::processEvents(); // what earlier work left for the event loop
    }

    // The pointer shape the application shows over its windows now.
    static std::optional<Qt::CursorShape> ponteiro()
    {
        if (const QCursor *c = QApplication::overrideCursor())
            return c->shape();
        return std::nullopt;
    }

    // Distance between the centre of the day panels and the centre of the
    // strip, and the gap left of the days against the one right of them.
    static void esperaSemanaCentrada(TF_Telemarketing &d)
    {
        const int largura = d.pnlSemana->width();
        const QRect primeiro = d.painelDia(1)->geometry();
        const QRect ultimo = d.painelDia(7)->geometry();
        const int esquerda = primeiro.left() - d.btnSemanaAnterior->geometry().right() - 1;
        const int direita = largura - 1 - d.btnProximaSemana->geometry().right();
        SCOPED_TRACE("strip width " + std::to_string(largura));
        EXPECT_GT(esquerda, 0);
        EXPECT_LE(std::abs(esquerda - direita), 1);
        EXPECT_LE(std::abs(esquerda - desk::larguraEspacoSemana(largura)), 1);
        EXPECT_LE(std::abs((primeiro.left() + ultimo.right() + 1) - largura), 1);
    }
};

TEST_F(DeskLayout, WeekStripIsCentredFromTheFirstFrameAndAfterResizes)
{
    TF_Telemarketing d;
    d.show(); // no event processed: what the first paint would show
    esperaSemanaCentrada(d);

    for (const int largura : {1100, 1500, 1920}) {
        d.setWindowState(Qt::WindowNoState);
        d.resize(largura, 800);
        QApplication::processEvents();
        esperaSemanaCentrada(d);
    }
}

TEST_F(DeskLayout, EveryBandIsAsWideAsItsCaption)
{
    TF_Telemarketing d;
    d.show();
    DBBandedGrid *g = d.cxGrid2DBBandedTableView1;
    ASSERT_TRUE(g->isBandVisible(TF_Telemarketing::BandaAtendimento)); // today is selected
    const QFontMetrics fm = g->view()->horizontalHeader()->fontMetrics();
    for (int b = 0; b < g->bandCount(); ++b) {
        SCOPED_TRACE(g->bandCaption(b).toStdString());
        // The header elides a caption that does not fit in the band less 6 pixels.
        EXPECT_GE(g->bandWidth(b) - 6, fm.horizontalAdvance(g->bandCaption(b)));
    }
}

TEST_F(DeskLayout, CompanyComboShowsTheWholeNameAndTellsItInItsTip)
{
    db.exec(QStringLiteral("UPDATE orvex_fis.empresa SET razao_social = 'Sabor do Campo Distribuidora de Alimentos "
                           "e Bebidas do Centro-Oeste Ltda' WHERE codigo_empresa = 1"));
    TF_Telemarketing d;
    d.show();
    DBLookupComboBox *combo = d.DBLookupComboBox1;
    EXPECT_EQ(combo->currentText(), QStringLiteral("( 01) Sabor do Campo Distribuidora de Alimentos e Bebidas do "
                                                   "Centro-Oeste Ltda"));
    EXPECT_EQ(combo->toolTip(), combo->currentText());

    // A wider window gives the combo the room its whole text asks for.
    d.setWindowState(Qt::WindowNoState);
    d.resize(1900, 800);
    QApplication::processEvents();
    EXPECT_GE(combo->width(), combo->sizeHint().width());

    // Another company chosen: the tip follows.
    combo->setCurrentIndex(1);
    EXPECT_EQ(combo->toolTip(), QStringLiteral("( 02) Filial Dois"));
}

TEST_F(DeskLayout, QueueLoadsAndCompanyChangesShowTheBusyPointer)
{
    TF_Telemarketing d;
    d.show();
    ASSERT_FALSE(ponteiro().has_value());

    std::optional<Qt::CursorShape> naFila;
    d.CDS_Telemarketing.setHandler(data::DataSet::Event::BeforeOpen, [&](data::DataSet &) { naFila = ponteiro(); });
    d.btnProximaSemanaClick();
    EXPECT_EQ(naFila, Qt::WaitCursor);
    EXPECT_FALSE(ponteiro().has_value());

    std::optional<Qt::CursorShape> noParametro;
    d.Q_parametroCRM.setHandler(data::DataSet::Event::BeforeOpen, [&](data::DataSet &) { noParametro = ponteiro(); });
    d.DBLookupComboBox1->setCurrentIndex(1);
    emit d.DBLookupComboBox1->activated(1);
    EXPECT_EQ(noParametro, Qt::WaitCursor);
    EXPECT_FALSE(ponteiro().has_value());
}

TEST_F(DeskLayout, StartOfACallIsBusyUntilTheCallScreenRunsItsLoop)
{
    std::optional<Qt::CursorShape> naTela;
    int telas = 0;
    setModalHandler([&](QDialog *) {
        ++telas;
        naTela = ponteiro();
        return int(QDialog::Rejected);
    });
    TF_Telemarketing d;
    d.show();
    d.ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
    d.EditPesquisa->setText(QStringLiteral("510")); // one agent, active, not blocked
    ASSERT_EQ(d.cxGrid2DBBandedTableView1->rowCount(), 1);
    d.B_Iniciar->click();
    // Busy all the way to the call screen; its own event loop (here, the
    // events processed below) brings the ordinary pointer back.
    EXPECT_EQ(telas, 1);
    EXPECT_EQ(naTela, Qt::WaitCursor);
    QApplication::processEvents();
    EXPECT_FALSE(ponteiro().has_value());
}

} // namespace
} // namespace orvex::test
