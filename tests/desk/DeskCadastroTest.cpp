// What the desk gives the client windows: its one details window, handed to
// every call, and "Ligar" on the queue's phone.
#include "DeskFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "customer/LigacaoTelefone.h"
#include "customer/TF_TelemarketingDetalhesCliente.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/Modal.h"
#include "sales/client/EnderecoTelefone.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;
using customer::TF_TelemarketingDetalhesCliente;
using desk::TF_Telemarketing;

class DeskCadastro : public DeskTest {
protected:
    // The desk is destroyed before the base TearDown, because the fixture's own members go only
    // after TearDown has returned and the windows would otherwise outlive the database set-up they
    // were built on. The URL opener goes first, since a test's opener captures that test's locals
    // by reference.
    void TearDown() override
    {
        customer::setAbridorUrl({});
        desk.reset();
        DeskTest::TearDown();
    }

    void abreNoCliente(int cliente)
    {
        // Ticking ckbTodos and searching by code narrows the queue to a single row, so the desk's
        // actions that follow have just one client to work on. The function returns void because
        // ASSERT_EQ can only be used in such a function.
        desk = std::make_unique<TF_Telemarketing>();
        desk->show();
        desk->ckbTodos->click();
        desk->ComboBoxPesquisa->setCurrentText(QStringLiteral("Código"));
        desk->EditPesquisa->setText(QString::number(cliente));
        ASSERT_EQ(desk->cxGrid2DBBandedTableView1->rowCount(), 1);
    }

    std::unique_ptr<TF_Telemarketing> desk;
};

TEST_F(DeskCadastro, TheDeskOwnsOneDetailsWindowAndHandsItToEveryCall)
{
    abreNoCliente(501);
    // A QPointer turns null when its object is deleted, so the last check can see the window's
    // destruction without touching freed memory.
    QPointer<TF_TelemarketingDetalhesCliente> detalhes = desk->F_TelemarketingDetalhesCliente.get();
    ASSERT_FALSE(detalhes.isNull());
    QList<double> clientes;
    // The handler takes the place of the call screen's modal loop and its return value is the
    // dialog's result. It returns int, so it tests with EXPECT and an explicit return instead of
    // ASSERT.
    setModalHandler([&](QDialog *w) {
        auto *tela = qobject_cast<TF_TelemarketingAtendimento *>(w);
        EXPECT_NE(tela, nullptr);
        if (!tela)
            return int(QDialog::Rejected);
        tela->winId();
        tela->lblEnderecos->click();
        EXPECT_TRUE(detalhes->isVisible());
        clientes << detalhes->codigoCliente();
        // The call screen makes no window of its own.
        EXPECT_TRUE(tela->findChildren<TF_TelemarketingDetalhesCliente *>().isEmpty());
        return int(QDialog::Rejected);
    });
    // Two calls run in a row, first for 501 and then, after the search moves the queue, for 502.
    // The list 501, 502 shows that one window was loaded anew for each.
    desk->B_Iniciar->click();
    desk->EditPesquisa->setText(QStringLiteral("502"));
    desk->B_Iniciar->click();
    setModalHandler({});
    EXPECT_EQ(clientes, (QList<double>{501, 502}));
    // It leaves with each call and stays the desk's until the desk goes.
    EXPECT_FALSE(detalhes->isVisible());
    EXPECT_EQ(desk->F_TelemarketingDetalhesCliente.get(), detalhes.data());
    desk.reset();
    EXPECT_TRUE(detalhes.isNull());
}

TEST_F(DeskCadastro, LigarOnTheQueueDialsTheRowsPhone)
{
    QList<QUrl> abertos;
    customer::setAbridorUrl([&](const QUrl &url) {
        abertos << url;
        return true;
    });
    abreNoCliente(501);
    auto *oferta = desk->findChild<customer::OfertaLigacao *>();
    ASSERT_NE(oferta, nullptr);
    DBBandedGrid *grade = desk->cxGrid2DBBandedTableView1;
    QTableView *vista = grade->view();
    vista->setCurrentIndex(vista->model()->index(0, grade->columnOf(QStringLiteral("TELEFONE"))));
    const QString telefone = desk->CDS_Telemarketing.field(QStringLiteral("TELEFONE")).asString();
    ASSERT_FALSE(telefone.isEmpty());
    const QString esperado = sales::enderecoTelefone(telefone);
    // The expected address comes from the same helper the sales side uses, so this check on the
    // prefix keeps an empty or unconverted number from passing as equal.
    ASSERT_TRUE(esperado.startsWith(QLatin1String("tel:+55")));
    oferta->acaoLigar()->trigger();
    EXPECT_EQ(abertos, QList<QUrl>{QUrl(esperado)});

    // A queue row without a phone offers nothing.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET fone = NULL; UPDATE orvex_ven.entidade SET fone = NULL;"
                           " UPDATE orvex_crm.agenda_callcenter SET telefone = NULL"));
    // The phone was cleared in the client, entity and schedule tables behind the desk's back, so
    // the queue has to be read again before its row shows the change.
    desk->carregaClientes();
    desk->EditPesquisa->setText(QStringLiteral("501"));
    ASSERT_EQ(grade->rowCount(), 1);
    vista->setCurrentIndex(vista->model()->index(0, grade->columnOf(QStringLiteral("TELEFONE"))));
    ASSERT_TRUE(desk->CDS_Telemarketing.field(QStringLiteral("TELEFONE")).asString().isEmpty());
    EXPECT_TRUE(oferta->enderecoAtual().isEmpty());
    oferta->acaoLigar()->trigger();
    // The count is still 1, from the first dial: triggering the action without an address opened
    // nothing.
    EXPECT_EQ(abertos.size(), 1);
}

} // namespace
} // namespace orvex::test
