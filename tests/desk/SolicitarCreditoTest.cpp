// "Solicitar &Crédito" on the desk: the request window for the queue row's
// client, or an error when the agent sees no row.
#include "DeskFixture.h"

#include "customer/TF_Solicita_Alteracao_Credito.h"
#include "data/DataSet.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace orvex::test {
namespace {

using desk::TF_Telemarketing;

// A client code typed into the desk's search decides what the credit button does, and the tests
// judge it by the modal window, the scripted messages and the rows of limite_solicitacao. Code 999
// leaves the grid empty and ends in an error message, while 501 leaves one row and ends in a
// stored request. The modal handler has to be set before the click, since the window opens and
// closes inside that call.
class SolicitarCredito : public DeskTest {
protected:
    std::unique_ptr<TF_Telemarketing> abreComPesquisa(const QString &codigo)
    {
        auto d = std::make_unique<TF_Telemarketing>();
        d->show();
        // Switching to everyone's clients first keeps the search from being narrowed to the
        // login's own.
        d->ckbTodos->click();
        d->ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
        d->EditPesquisa->setText(codigo);
        return d;
    }
    int solicitacoes() { return db.scalar(QStringLiteral("SELECT count(*) FROM orvex_fin.limite_solicitacao")).toInt(); }
};

TEST_F(SolicitarCredito, WithoutAClientShowsTheErrorAndOpensNothing)
{
    auto d = abreComPesquisa(QStringLiteral("999"));
    ASSERT_EQ(d->cxGrid2DBBandedTableView1->rowCount(), 0);
    // A click on a disabled button does nothing, so without this check the test could pass on the
    // window part for the wrong reason.
    ASSERT_TRUE(d->B_SolicitarCredito->isEnabled());
    bool abriu = false;
    setModalHandler([&](QDialog *w) {
        abriu = true;
        w->close();
        return w->result();
    });
    d->B_SolicitarCredito->click();
    EXPECT_FALSE(abriu);
    const QList<ScriptedDialogs::Message> msgs = dialogs.take();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(msgs[0].text, u"Por Favor, Selecione um Cliente para Solicitar Crédito");
    EXPECT_EQ(solicitacoes(), 0);
    d->close();
}

TEST_F(SolicitarCredito, OpensTheRequestForTheRowsClientAndReleasesIt)
{
    auto d = abreComPesquisa(QStringLiteral("501"));
    ASSERT_EQ(d->cxGrid2DBBandedTableView1->rowCount(), 1);
    // QPointer turns null when the dialog is destroyed, which lets the test look at it after the
    // click without touching freed memory.
    QPointer<QDialog> aberta;
    setModalHandler([&](QDialog *w) {
        aberta = w;
        auto *tela = qobject_cast<customer::TF_Solicita_Alteracao_Credito *>(w);
        EXPECT_NE(tela, nullptr);
        if (tela) {
            // EXPECT_NE above does not stop the handler, hence the null check around these lines.
            EXPECT_EQ(tela->CDS_SolicitarCredito.field(QStringLiteral("CODIGO_CLIENTE")).asDouble(), 501.0);
            // Saving through the window's own button writes the row whose client code is read back
            // after the click.
            tela->B_Grava->click();
        }
        return w->result();
    });
    d->B_SolicitarCredito->click();
    EXPECT_TRUE(aberta.isNull()); // released once shown
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT codigo_cliente FROM orvex_fin.limite_solicitacao")), u"501");
    EXPECT_TRUE(dialogs.empty());
    d->close();
}

} // namespace
} // namespace orvex::test
