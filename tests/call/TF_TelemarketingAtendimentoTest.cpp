// The call screen opened on a small company: loading in "Insert", a client
// without an agent, the clock, closing and destruction.
#include "TelaAtendimentoFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "sales/call/EncerramentoAtendimento.h"
#include "order/TF_TelemarketingFinalizar.h"
#include "customer/TF_TelemarketingDetalhesCliente.h"
#include "customer/TF_TelemarketingTelefoneEntidade.h"
#include "data/DataSet.h"
#include "data/Field.h"
#include "data/Query.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLookupComboBox.h"
#include "framework/FormHelpers.h"
#include "framework/Modal.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;

// The fixture for the tests below. Each test sets up database rows or the server clock before
// abre() when the screen must read them while loading, then works the widgets and checks the
// widgets, the data module and the database. Messages collect in dialogs and opened windows in
// janelas, so a test takes the messages it expects and can then require that nothing else came up.
class Atendimento : public TelaAtendimentoTest {
protected:
    // Counts the rows with its own query on the shared connection instead of reading the screen's
    // data set, so it still works after the screen has been destroyed.
    int tempItens()
    {
        data::Query q(conn, QStringLiteral("SELECT COUNT(*) FROM orvex_crm.temp_item_pedido"));
        q.exec();
        return q.scalar().toInt();
    }
};

// abre() without arguments starts a new order, so the expected keys are what the screen picks by
// itself. The payment condition is 1 here, and the Edit test stores 2 to tell the two sources
// apart.
TEST_F(Atendimento, OpensANewOrderOnTheAgentsTable)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Atendimento"));
    EXPECT_EQ(tela->queryState(), QStringLiteral("Insert"));
    // The module is also reachable through a global accessor, which must return the very object
    // this screen holds. The destruction test checks the other end, where it returns null.
    EXPECT_EQ(sales::DMTelemarketing(), tela->dataModule());
    EXPECT_EQ(tela->DBLookupTabelaPreco->keyValue().toDouble(), 10);
    EXPECT_EQ(tela->DBLookupComboBox1->keyValue().toDouble(), 1);
    EXPECT_EQ(tela->DBLookupComboBoxSelecionaAgente->keyValue().toDouble(), 7);
    EXPECT_EQ(tela->DBLookupComboBox3->keyValue().toDouble(), 1);
    EXPECT_TRUE(tela->DBLookupComboBoxSelecionaAgente->isEnabled());
    EXPECT_EQ(tela->dataModule()->CDS_Pedido.state(), data::DataSet::State::Insert);
    EXPECT_EQ(tela->lblNomeCliente->text(), QStringLiteral("Bom Preco"));
    EXPECT_EQ(tela->PageControl1->currentWidget(), tela->TabAtendimento);
    EXPECT_FALSE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->TabDistribuicaoRede)));
    // The toolbar of the "Atendimento" tab without automatic cuts.
    EXPECT_TRUE(tela->B_RegistrarOcorrencia->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->B_UltimasCompras->isVisibleTo(tela.get()));
    // isVisibleTo() asks whether the button would show if the screen did, so the answer reflects
    // the button's own hidden state and not that of the window.
    EXPECT_FALSE(tela->B_Cortes->isVisibleTo(tela.get()));
    // Tabs switch the toolbar.
    tela->PageControl1->setCurrentWidget(tela->TabResumo);
    EXPECT_FALSE(tela->B_UltimasCompras->isVisibleTo(tela.get()));
    EXPECT_TRUE(tela->B_RegistrarOcorrencia->isVisibleTo(tela.get()));
    EXPECT_TRUE(dialogs.empty());
}

// The parameter and order 50 are written before the screen opens, because loading decides the
// tabs, the locked controls and the cut band from them.
TEST_F(Atendimento, EditOfANetworkOrderWithAutomaticCuts)
{
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.parametros SET corte_automatico_pedido = 1;"
        "INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, codigo_representante,"
        " sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido, situacao,"
        " data_emissao, distribuicao_rede) VALUES (50, 1, 500, 7, 10, 2, 1, 'E', '2024-05-10', 1)"));
    abre(QStringLiteral("Edit"), 50);
    EXPECT_EQ(tela->sequencialPedidoEdicao(), 50);
    EXPECT_EQ(tela->dataModule()->CDS_Pedido.state(), data::DataSet::State::Edit);
    // The stored order has payment condition 2 while a new order gets 1, so this key can only have
    // come from the order.
    EXPECT_EQ(tela->DBLookupComboBox1->keyValue().toDouble(), 2);
    // The casts give the braced list one element type. Without them the differing widget classes
    // would leave the loop's type undeducible.
    for (QWidget *w : {static_cast<QWidget *>(tela->DBLookupComboBoxSelecionaAgente),
                       static_cast<QWidget *>(tela->DBLookupComboBox3),
                       static_cast<QWidget *>(tela->DBLkC_CampanhaFIFO),
                       static_cast<QWidget *>(tela->B_RegistrarOcorrencia)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The order was stored with distribuicao_rede = 1, which shows the tab and ticks the box. The
    // new order above keeps the same tab hidden.
    EXPECT_TRUE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->TabDistribuicaoRede)));
    EXPECT_TRUE(tela->ckbDistribuicaoRede->isChecked());
    // "&Registrar Ocorrência", "&Cortes", "&Últimas Compras", left to right, and the cut band.
    EXPECT_TRUE(tela->B_Cortes->isVisibleTo(tela.get()));
    // Order is compared by index in the layout, so the check does not depend on pixel positions or
    // on the width of the captions.
    const QHBoxLayout *barra = tela->toolBarLayout();
    EXPECT_LT(barra->indexOf(tela->B_RegistrarOcorrencia), barra->indexOf(tela->B_Cortes));
    EXPECT_LT(barra->indexOf(tela->B_Cortes), barra->indexOf(tela->B_UltimasCompras));
    // The cut band is the last one, so its index is bandCount() - 1.
    EXPECT_TRUE(tela->cxGrid1DBBandedTableView1->isBandVisible(tela->cxGrid1DBBandedTableView1->bandCount() - 1));
    tela->B_Cortes->click();
    EXPECT_EQ(janelas, QStringList{QStringLiteral(
                           "orvex::order::TF_TelemarketingListaCortesProdutos | Lista de Cortes de Produtos")});
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Atendimento, TheClockAdvancesWithoutAskingTheServer)
{
    // Set before opening because the screen takes its starting time from the server. A label of
    // 00:01:05 at 10:01:05 means the call counts from 10:00:00.
    db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 1, 5)));
    abre();
    EXPECT_EQ(tela->lblRelogio->text(), QStringLiteral("00:01:05"));
    EXPECT_TRUE(tela->Timer1->isActive());
    // With the connection closed the next tick has to rely on the local elapsed time. Adding 1000
    // ms takes 65 seconds to 66, hence 00:01:06.
    conn.close();
    decorrido = 1000;
    // The tick is called directly, so the test neither waits for the real timer nor depends on its
    // timing.
    tela->Timer1Timer();
    EXPECT_EQ(tela->lblRelogio->text(), QStringLiteral("00:01:06"));
    EXPECT_TRUE(dialogs.empty());
}

// The only agent link is removed before opening. The screen warns but stays usable, so the test
// goes through the tabs, a toolbar button and the close to show that each copes without an agent.
TEST_F(Atendimento, AClientWithoutAnAgentLeavesAScreenThatDoesNotCrash)
{
    db.exec(QStringLiteral("DELETE FROM orvex_fin.cliente_representante"));
    abre();
    // Taking the texts also empties the list, so the later checks see only the messages raised
    // after this point.
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList{QStringLiteral("O usuário que está operando o Sistema necessita ser um Agente de Vendas! ")});
    for (QWidget *aba : {tela->TabPerfil, tela->TabResumo, tela->TabAtendimento})
        tela->PageControl1->setCurrentWidget(aba);
    tela->B_UltimasCompras->click();
    EXPECT_EQ(dialogs.take().size(), 1);  // no product selected
    EXPECT_TRUE(janelas.isEmpty());
    // Closing it is ending a call without items: asked, then the outcome.
    dialogs.answer(Dialogs::Button::Yes);
    // Stands in for the finalize window, and its result is the outcome of that window. It confirms
    // only when the context asks for no finalizing and carries order 0, so a wrong context would
    // keep the screen open and fail the next check.
    tela->encerramento()->mostraFinalizar = [](const sales::FinalizarOcorrencia::Contexto &c) {
        return !c.finalizar && c.sequencialPedido == 0;
    };
    EXPECT_TRUE(tela->close());
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(dialogs.takeTexts(), QStringList{sales::EncerramentoAtendimento::PerguntaSemItens});
}

TEST_F(Atendimento, ARefusingCloseCheckKeepsTheScreen)
{
    abre();
    bool aceita = false;
    // The lambda captures aceita by reference, so changing the variable later changes the answer
    // without installing a new check.
    tela->verificaPedidoCompleto = [&] { return aceita; };
    tela->ckbPromocoes->setChecked(true);
    EXPECT_FALSE(tela->close());
    EXPECT_TRUE(tela->isVisible());
    // The filters are written only by a close that goes through. The refused one must leave no
    // file behind.
    EXPECT_FALSE(QFile::exists(filtrosFilePath()));
    aceita = true;
    EXPECT_TRUE(tela->close());
    QFile arquivo(filtrosFilePath());
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // A ticked box is stored as -1, not 1, under the name of its widget.
    EXPECT_TRUE(QString::fromUtf8(arquivo.readAll())
                    .contains(QStringLiteral("componente valor=\"-1\">ckbPromocoes</componente>")));
}

TEST_F(Atendimento, AFinishedCallClosesWithoutTheCheck)
{
    abre();
    // This check would refuse every close, so the screen can only close if atendimentoFinalizado
    // makes it skip the question.
    tela->verificaPedidoCompleto = [] { return false; };
    tela->atendimentoFinalizado = true;
    EXPECT_TRUE(tela->close());
}

// The row is inserted after the screen opens, and the count of 1 is asserted first. Otherwise the
// final 0 could merely mean that nothing had been there.
TEST_F(Atendimento, DestroyingFreesTheModuleAndEmptiesTheTemporaryItems)
{
    abre();
    data::Query insere(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade)"
                                            " VALUES (1, 2)"));
    insere.exec();
    ASSERT_EQ(tempItens(), 1);
    tela.reset();
    EXPECT_EQ(sales::DMTelemarketing(), nullptr);
    EXPECT_EQ(tempItens(), 0);
}

TEST_F(Atendimento, ContactsAndAddressesShowBesideTheCall)
{
    // The desk's details window, handed down as the desk hands it.
    customer::TF_TelemarketingDetalhesCliente detalhes;
    abre();
    // The screen only borrows this window: the object belongs to the test and outlives the screen.
    tela->janelaDetalhesCliente = [&] { return &detalhes; };
    tela->lblContatos->click();
    tela->lblEnderecos->click();
    // The second click on the contacts must reuse the existing window, which the count of one
    // child further down confirms.
    tela->lblContatos->click();
    // Neither is modal: the agent keeps working on the call.
    EXPECT_TRUE(janelas.isEmpty());
    EXPECT_TRUE(dialogs.empty());
    customer::TF_TelemarketingTelefoneEntidade *contatos = tela->F_TelemarketingTelefoneEntidade;
    EXPECT_TRUE(contatos->isVisible());
    EXPECT_EQ(contatos->cdsEntidade.field(QStringLiteral("ID_ENTIDADE")).asDouble(), 100);
    EXPECT_TRUE(detalhes.isVisible());
    EXPECT_EQ(detalhes.codigoCliente(), 500);
    EXPECT_EQ(detalhes.CDS_Cliente.field(QStringLiteral("CODIGO_CLIENTE")).asDouble(), 500);
    EXPECT_EQ(detalhes.size(), QSize(793, 496));
    // The contacts window is the screen's own, created with it; the details
    // window stays the desk's and leaves the screen's view with the call.
    EXPECT_EQ(contatos->parent(), tela.get());
    EXPECT_EQ(tela->findChildren<customer::TF_TelemarketingTelefoneEntidade *>().size(), 1);
    // findChildren() searches the whole object tree, so an empty result shows that the borrowed
    // window was not reparented to the screen. Had it been, destroying the screen would try to
    // delete a stack object.
    EXPECT_TRUE(tela->findChildren<customer::TF_TelemarketingDetalhesCliente *>().isEmpty());
    // Destroying the screen hides the borrowed window but leaves the object alive, so it can still
    // be queried.
    tela.reset();
    EXPECT_FALSE(detalhes.isVisible());
}

// With no janelaDetalhesCliente supplied, the first click creates a window as a child of the
// screen, and the second click finds it again instead of adding another.
TEST_F(Atendimento, WithoutTheDesksWindowTheScreenMakesItsOwnDetailsWindow)
{
    abre();
    tela->lblEnderecos->click();
    const auto proprias = tela->findChildren<customer::TF_TelemarketingDetalhesCliente *>();
    ASSERT_EQ(proprias.size(), 1);
    EXPECT_TRUE(proprias.first()->isVisible());
    tela->lblEnderecos->click();
    EXPECT_EQ(tela->findChildren<customer::TF_TelemarketingDetalhesCliente *>().size(), 1);
    EXPECT_TRUE(janelas.isEmpty());
}

TEST_F(Atendimento, TheContactsOfAClientWithoutEntityAreRefused)
{
    abre();
    // Changed after opening, so the refusal depends on the click reading the client's current
    // entity and not a value kept from loading.
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET id_entidade = NULL WHERE codigo_cliente = 500"));
    tela->lblContatos->click();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{QStringLiteral("É necessário que o Cliente seja também uma Entidade! ")});
    // The contacts window already exists from the moment the screen opens, so a refusal is checked
    // by its staying hidden, not by a null pointer.
    EXPECT_FALSE(tela->F_TelemarketingTelefoneEntidade->isVisible());
}

TEST_F(Atendimento, TheMinimizeButtonMinimizesTheVisibleWindowsOfTheApplication)
{
    abre();
    QWidget outra;
    outra.show();
    // Never shown. Minimizing a hidden widget with showMinimized() would make it appear, so the
    // button has to pass over windows that are not visible.
    QWidget escondida;
    ASSERT_FALSE(tela->isMinimized());
    tela->B_Minimizar->click();
    EXPECT_TRUE(tela->isMinimized());
    EXPECT_TRUE(outra.isMinimized());
    EXPECT_FALSE(escondida.isVisible());
    EXPECT_FALSE(escondida.isMinimized());
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(Atendimento, TheItemRulesLockTheHeaderLookupsAndFollowTheItems)
{
    abre();
    sales::TDMTelemarketing &modulo = *tela->dataModule();
    ASSERT_NE(tela->regrasItens(), nullptr);
    // The item rules sit between the module and the screen: the module's owner is the rules
    // object, whose proximo() is the screen.
    EXPECT_EQ(modulo.owner(), tela->regrasItens());
    EXPECT_EQ(tela->regrasItens()->proximo(), tela.get());
    // The header's defaults are not filled here yet: the table and category by hand.
    modulo.CDS_Pedido.field(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).setValue(10.0);
    modulo.CDS_Pedido.field(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).setValue(1.0);
    data::Query item(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade,"
                                          " valor_unitario, valor_total) VALUES (1, 1, 20, 20)"));
    item.exec();
    data::DataSet &itens = modulo.CDS_TempItemPedido;
    // The row was inserted by a separate query, so the data set has to be reopened to see it.
    itens.close();
    itens.open();
    EXPECT_TRUE(tela->b_edita->isEnabled());
    itens.edit();
    itens.field(QStringLiteral("QUANTIDADE")).setValue(2.0);
    // Posting through the module runs the item rules, which recompute the total: quantity 2 at 20
    // gives 40, replacing the stored 20.
    modulo.post(itens);
    EXPECT_EQ(itens.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 40);
    for (QWidget *lookup : {static_cast<QWidget *>(tela->DBLookupComboBox1), static_cast<QWidget *>(tela->DBLookupTabelaPreco),
                            static_cast<QWidget *>(tela->DBLookupComboBoxSelecionaAgente),
                            static_cast<QWidget *>(tela->DBLookupComboBox3)})
        EXPECT_FALSE(lookup->isEnabled()) << lookup->objectName().toStdString();

    tela->regrasItens()->limpaTempItem();
    EXPECT_EQ(tempItens(), 0);
    // Despite its name this call also unlocks. It reevaluates the lookups from the items present,
    // and since limpaTempItem() has just removed them, the header becomes editable again.
    tela->regrasItens()->bloqueiaCabecalho();
    EXPECT_TRUE(tela->DBLookupTabelaPreco->isEnabled());
    EXPECT_TRUE(tela->DBLookupComboBox3->isEnabled());
    EXPECT_TRUE(dialogs.empty());
}

// "&Registrar Ocorrência" shows the desk's finalize window beside the call,
// in occurrence mode and not modal; "&Finalizar" while it is up brings it to
// the front and ends nothing. Ending the call with the dialog cancelled keeps
// the call; confirmed, the screen closes, the queue is reloaded and the
// session's temporary items are gone.
TEST_F(Atendimento, TheEndOfTheCallGoesThroughTheDesksFinalizeWindow)
{
    order::TF_TelemarketingFinalizar janela(conn);
    abre();
    int recargas = 0;
    tela->janelaFinalizar = [&] { return &janela; };
    // Counts the queue reloads, to tell a cancelled ending, which must cause none, from a
    // confirmed one, which must cause exactly one.
    tela->reabreFila = [&] { ++recargas; };

    tela->B_RegistrarOcorrencia->runClick();
    EXPECT_TRUE(janela.aberto());
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Registrar Ocorrência"));
    // Occurrence mode: the context does not finalize and carries order 0, but it still names the
    // call centre record of the current call.
    EXPECT_FALSE(janela.contexto().finalizar);
    EXPECT_EQ(janela.contexto().sequencialPedido, 0);
    EXPECT_EQ(janela.contexto().idAtendimentoCallcenter, contexto.id_atendimento_callcenter);
    // The window is already up, so this click must not reach the question about a call without
    // items. The empty dialogs list shows that it did not.
    tela->B_Finalizar->runClick();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(tela->isVisible());
    EXPECT_TRUE(janela.aberto());
    janela.B_CancelaClick();
    EXPECT_FALSE(janela.aberto());

    // No items: asked, then the finalize window (cancelled, then confirmed).
    QList<sales::FinalizarOcorrencia::Contexto> vistos;
    bool confirma = false;
    // Replaces the window for the rest of the test. Each context is kept for inspection, and
    // confirma, captured by reference, sets the outcome of the attempt.
    tela->encerramento()->mostraFinalizar = [&](const sales::FinalizarOcorrencia::Contexto &c) {
        vistos << c;
        return confirma;
    };
    dialogs.answer(Dialogs::Button::Yes);
    tela->B_Finalizar->runClick();
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(recargas, 0);
    confirma = true;
    // The first attempt used up its answer, and the question is asked again on each attempt, so
    // another Yes is needed.
    dialogs.answer(Dialogs::Button::Yes);
    tela->B_Finalizar->runClick();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_TRUE(tela->atendimentoFinalizado);
    EXPECT_EQ(recargas, 1);
    EXPECT_EQ(tempItens(), 0);
    // Asserted, not just expected, because the lines below index the second context.
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_TRUE(vistos[1].encerraAtendimento);
    EXPECT_EQ(vistos[1].codigoCliente, 500);
    EXPECT_EQ(vistos[1].codigoRepresentante, 7);
    // QStringList(2, text) is a list holding the text twice, one question for the cancelled
    // attempt and one for the confirmed.
    EXPECT_EQ(dialogs.takeTexts(), QStringList(2, sales::EncerramentoAtendimento::PerguntaSemItens));
}

} // namespace
} // namespace orvex::test
