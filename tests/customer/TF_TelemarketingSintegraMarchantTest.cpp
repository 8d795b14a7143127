// "Marchant" as the order header opens it (janelaSintegraMarchant), shown
// headless with a scripted checker; the modal handler acts on the window
// through its buttons, look-up box and grid.
#include "SintegraMarchantFixture.h"
#include "customer/TF_TelemarketingSintegraMarchant.h"
#include "data/Field.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "sales/taxregistry/SintegraMarchant.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using orvex::customer::TF_TelemarketingSintegraMarchant;

namespace orvex::test {
namespace {

class TF_TelemarketingSintegraMarchantTest : public SintegraMarchantTest {
protected:
    // Shows the window for the order through the header's hook; `acao`
    // acts on it, then it is closed through "&Sair".
    sales::ResultadoMarchant abre(const std::function<void(TF_TelemarketingSintegraMarchant &)> &acao)
    {
        setModalHandler([&](QDialog *d) {
            auto *w = qobject_cast<TF_TelemarketingSintegraMarchant *>(d);
            EXPECT_NE(w, nullptr);
            if (w) {
                EXPECT_EQ(w->windowTitle(), QStringLiteral("Marchant"));
                acao(*w);
                w->B_Sair->click();
            }
            return d->result();
        });
        return customer::janelaSintegraMarchant(roteiro.fabrica())(pedido(), anexo());
    }
};

// What the header's save reads when the agent marked everyone and closed:
// nobody consulted ("Nenhum cliente consultado!" is the header's to show).
TEST_F(TF_TelemarketingSintegraMarchantTest, MarkingAllThenClosingConsultsNobody)
{
    const auto r = abre([](TF_TelemarketingSintegraMarchant &w) {
        EXPECT_EQ(w.lkpRepresentante->currentText(), QStringLiteral("Compras Grupo"));
        EXPECT_EQ(w.lkpRepresentante->count(), 3);
        EXPECT_TRUE(w.btnConsultar->isEnabled());
        EXPECT_FALSE(w.pnlLegenda->isEnabled());
        EXPECT_EQ(w.grdClientes->rowCount(), 5);
        w.btnSelecionaTodos->click();
        EXPECT_EQ(w.regras().CDS_Clientes.field(QStringLiteral("CONSULTAR")).asInteger(), 1);
    });
    EXPECT_EQ(r.consultou, 0);
    EXPECT_EQ(r.habilitados, 0);
    EXPECT_EQ(roteiro.criadas, 0);
}

// Consulted with nobody enabled: the counts that make the header warn
// "Nenhum cliente habilitado!" and save; the rows take their colours.
TEST_F(TF_TelemarketingSintegraMarchantTest, ConsultedNoneEnabledAndRowColours)
{
    roteiro.respostas.insert(QStringLiteral("123456789A"), resposta(1, QStringLiteral("BAIXADA")));
    roteiro.respostas.insert(QStringLiteral("666"), resposta(1, QStringLiteral("SUSPENSA")));
    roteiro.respostas.insert(QStringLiteral("777"), resposta(2, QString()));
    const auto r = abre([](TF_TelemarketingSintegraMarchant &w) {
        w.btnSelecionaTodos->click();
        w.btnConsultar->click();
        EXPECT_TRUE(w.pnlLegenda->isEnabled());
        const auto texto = [&](int linha) { return w.grdClientes->cellColors(linha, QStringLiteral("CLIENTE")).text; };
        EXPECT_EQ(texto(0), QColor(255, 0, 0)); // 501 not enabled
        EXPECT_EQ(texto(1), QColor(255, 0, 0)); // 506 not enabled
        EXPECT_EQ(texto(2), QColor(0, 0, 0));   // 507 unknown
        EXPECT_EQ(texto(4), QColor(0, 128, 0)); // 505 blocked
    });
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList({QStringLiteral("Efetuar a Consulta no Sintegra antes de efetuar a Venda!")}));
    EXPECT_EQ(r.consultou, 2);
    EXPECT_EQ(r.habilitados, 0);
    EXPECT_EQ(bloqueiosNovos().size(), 2);
}

// An enabled client turns blue and its page goes to the header's hook;
// double click marks one row, Space another.
TEST_F(TF_TelemarketingSintegraMarchantTest, EnabledClientIsBlueAndAttached)
{
    roteiro.respostas.insert(QStringLiteral("123456789A"), resposta(0, QStringLiteral("HABILITADO"), "<p>1</p>"));
    roteiro.respostas.insert(QStringLiteral("666"), resposta(0, QStringLiteral("ATIVO"), "<p>6</p>"));
    const auto r = abre([](TF_TelemarketingSintegraMarchant &w) {
        QTableView *v = w.grdClientes->view();
        const int coluna = w.grdClientes->columnOf(QStringLiteral("CLIENTE"));
        const QRect primeira = v->visualRect(v->model()->index(0, coluna));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, primeira.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, primeira.center());
        v->setCurrentIndex(v->model()->index(1, coluna));
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Space);
        w.btnConsultar->click();
        EXPECT_EQ(w.grdClientes->cellColors(0, QStringLiteral("CLIENTE")).text, QColor(0, 0, 255));
        EXPECT_EQ(w.grdClientes->cellColors(1, QStringLiteral("CLIENTE")).text, QColor(0, 0, 255));
    });
    EXPECT_EQ(roteiro.pedidas, QStringList({QStringLiteral("BA/123456789A"), QStringLiteral("SP/666")}));
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[1].cliente, 506);
    EXPECT_EQ(anexos[1].pagina, QByteArray("<p>6</p>"));
    EXPECT_EQ(r.consultou, 2);
    EXPECT_EQ(r.habilitados, 2);
}

// Another representative in the look-up box reloads the list; one without
// clients leaves "&Consultar" off.
TEST_F(TF_TelemarketingSintegraMarchantTest, RepresentativeChoiceReloadsTheList)
{
    abre([](TF_TelemarketingSintegraMarchant &w) {
        w.lkpRepresentante->setCurrentIndex(1);
        Q_EMIT w.lkpRepresentante->activated(1);
        EXPECT_EQ(w.grdClientes->rowCount(), 1);
        EXPECT_TRUE(w.btnConsultar->isEnabled());
        w.lkpRepresentante->setCurrentIndex(2);
        Q_EMIT w.lkpRepresentante->activated(2);
        EXPECT_EQ(w.grdClientes->rowCount(), 0);
        EXPECT_FALSE(w.btnConsultar->isEnabled());
    });
}

} // namespace
} // namespace orvex::test
