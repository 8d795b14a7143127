// The order header controls of the call screen: what the header rules
// decide reaches the widgets, and the widgets' events reach the rules.
#include "TelaAtendimentoFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "framework/DBCheckBox.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/DBLookupComboBox.h"
#include "framework/Modal.h"
#include "order/TF_HistoricoTransacaoPagamentoCRM.h"
#include "sales/module/TDMTelemarketing.h"
#include "sales/order/CabecalhoPedido.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;

class AtendimentoCabecalho : public TelaAtendimentoTest {
protected:
    void SetUp() override
    {
        TelaAtendimentoTest::SetUp();
        db.exec(QStringLiteral(
            "INSERT INTO orvex_fis.modalidade_frete_nfe VALUES (0, 'Emitente'), (1, 'Destinatario'), (3, 'Remetente');"
            "INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca) VALUES (7, 1), (7, 2);"
            "UPDATE orvex_ven.parametros SET utiliza_frete_pedido = 1, busca_especie_cobranca_venda = 0"));
        setModalHandler([this](QDialog *w) {
            if (auto *h = qobject_cast<order::TF_HistoricoTransacaoPagamentoCRM *>(w)) {
                w->show();
                historico << h->Q_HistoricoTransacaoPagamento().recordCount();
            }
            titulos << w->windowTitle();
            return int(QDialog::Rejected);
        });
        abre();
    }
    template <typename W>
    W *filho(const char *nome)
    {
        return tela->findChild<W *>(QString::fromLatin1(nome));
    }
    // Chooses the row of `chave` in a lookup as the user would.
    static void escolhe(DBLookupComboBox *lookup, double chave)
    {
        data::DataSet &lista = *lookup->listSource();
        for (int i = 0; i < lista.recordCount(); ++i)
            if (lista.valueAt(i, 0).toDouble() == chave || lista.valueAt(i, 1).toDouble() == chave) {
                Q_EMIT lookup->activated(i);
                return;
            }
        FAIL() << "no row " << chave;
    }

    QStringList titulos;
    QList<int> historico;
};

TEST_F(AtendimentoCabecalho, TheNewHeaderAndItsPanelsReachTheScreen)
{
    data::DataSet &pedido = tela->dataModule()->CDS_Pedido;
    ASSERT_EQ(pedido.state(), data::DataSet::State::Insert);
    EXPECT_EQ(pedido.field(QStringLiteral("ORIGEM")).asString(), u"T");
    EXPECT_FALSE(tela->lblPedido->text().isEmpty());

    // A branch of a network: the network's limits, the client side at zero.
    EXPECT_EQ(tela->PanelLimiteCredito->title(), u"Limite Crédito - Rede");
    EXPECT_TRUE(tela->ckbDistribuicaoRede->isEnabled());
    EXPECT_EQ(filho<DBLabel>("lblCliente_SALDO")->text(), u"0,00");
    EXPECT_EQ(filho<DBLabel>("lblRede_SALDO")->dataSet(), &tela->dataModule()->CDS_Credito_Rede);
    EXPECT_EQ(filho<DBLabel>("lblLimite_SALDO")->dataSet(), &tela->dataModule()->CDS_FinanceiroRede);

    // Freight: mode 0 keeps the box; mode 1 unticks and disables it.
    // Shown by the parameter (its panel follows the login's freight permission).
    EXPECT_FALSE(tela->chkCobrarFrete->isHidden());
    EXPECT_FALSE(tela->edtValorFrete->isHidden());
    EXPECT_TRUE(tela->chkCobrarFrete->isEnabled());
    EXPECT_TRUE(tela->edtValorFrete->isReadOnly());
    escolhe(tela->dblkModalidadeFrete, 1);
    EXPECT_EQ(pedido.field(QStringLiteral("CODIGO_MODALIDADE_FRETE")).asDouble(), 1);
    EXPECT_FALSE(tela->chkCobrarFrete->isEnabled());
    escolhe(tela->dblkModalidadeFrete, 3);
    EXPECT_TRUE(tela->chkCobrarFrete->isEnabled());
    tela->chkCobrarFrete->click();
    EXPECT_EQ(pedido.field(QStringLiteral("COBRAR_FRETE_VENDA")).asDouble(), 1);
    EXPECT_FALSE(tela->edtValorFrete->isReadOnly());
    EXPECT_TRUE(dialogs.empty());
}

// The credit labels as the screen binds them to what sales::FigurasCredito
// decides (its cases in tests/sales/FigurasCreditoTest.cpp): the side the
// header chose feeds every panel, the summary's other column reads zero,
// and a switch of side rebinds them all.
TEST_F(AtendimentoCabecalho, TheCreditLabelsFollowTheSideTheHeaderChose)
{
    sales::TDMTelemarketing &dm = *tela->dataModule();
    const QStringList limite = {"LIMITE_CREDITO", "LIMITE_PEDIDO", "LIMITE_DEBITO",
                                "PEDIDOS_PENDENTES", "SALDO", "ULTIMO_BLOQUIEO"};
    const QStringList situacao = {"LIMITE_CREDITO", "VALOR_DEBITO", "SALDO", "PEDIDOS_PENDENTES"};
    const auto rotulo = [this](const QString &nome) { return tela->findChild<DBLabel *>(nome); };
    const struct {
        bool rede;
        QString titulo;
        data::DataSet *limite;
        data::DataSet *credito;
    } lados[] = {
        {true, QStringLiteral("Limite Crédito - Rede"), &dm.CDS_FinanceiroRede, &dm.CDS_Credito_Rede},
        {false, QStringLiteral("Limite Crédito - Cliente"), &dm.CDS_Financeiro, &dm.CDS_Credito_Cliente},
    };
    for (const auto &lado : lados) {
        SCOPED_TRACE(lado.rede);
        if (!lado.rede) {
            // The client now ignores its head office's limit: the items'
            // refresh of the limits switches the panels.
            db.exec(QStringLiteral(
                "UPDATE orvex_fin.cliente SET ignorar_limite_credito_matriz = 1 WHERE codigo_cliente = 500"));
            dm.CDS_Cliente.close();
            tela->cabecalhoPedido()->atualizaLimiteCredito();
        }
        EXPECT_EQ(tela->PanelLimiteCredito->title(), lado.titulo);
        EXPECT_EQ(tela->ckbDistribuicaoRede->isEnabled(), lado.rede);
        for (const QString &campo : limite) {
            DBLabel *l = rotulo(QStringLiteral("lblLimite_") + campo);
            ASSERT_NE(l, nullptr) << campo.toStdString();
            EXPECT_EQ(l->dataSet(), lado.limite) << campo.toStdString();
            EXPECT_EQ(l->fieldName(), campo);
        }
        for (const QString &campo : situacao) {
            DBLabel *cliente = rotulo(QStringLiteral("lblCliente_") + campo);
            DBLabel *rede = rotulo(QStringLiteral("lblRede_") + campo);
            ASSERT_TRUE(cliente && rede) << campo.toStdString();
            DBLabel *usado = lado.rede ? rede : cliente;
            DBLabel *zerado = lado.rede ? cliente : rede;
            EXPECT_EQ(usado->dataSet(), lado.credito) << campo.toStdString();
            EXPECT_EQ(usado->fieldName(), campo);
            EXPECT_EQ(zerado->dataSet(), nullptr) << campo.toStdString();
            EXPECT_EQ(zerado->text(), u"0,00") << campo.toStdString();
        }
        // The last block is the client's own either way.
        EXPECT_EQ(rotulo(QStringLiteral("lblUltimoBloqueioValor"))->dataSet(), &dm.CDS_Financeiro);
    }
    // The client side, zero a moment ago, shows the client's own limit.
    EXPECT_EQ(rotulo(QStringLiteral("lblCliente_LIMITE_CREDITO"))->text(), u"5.000,00");
    EXPECT_EQ(rotulo(QStringLiteral("lblLimite_LIMITE_CREDITO"))->text(), u"5.000,00");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(AtendimentoCabecalho, TheCardLineAndItsHistory)
{
    tela->PageControl1->setCurrentWidget(tela->TabResumo);
    // The agent's first kind (boleto) is selected: no card line.
    EXPECT_TRUE(tela->DBLookupComboBox5->isEnabled());
    EXPECT_EQ(tela->DBLookupComboBox5->keyValue().toDouble(), 1);
    EXPECT_FALSE(tela->lblSituacaoPagamento->isVisibleTo(tela.get()));
    escolhe(tela->DBLookupComboBox5, 2);
    EXPECT_EQ(tela->dataModule()->CDS_Pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).asDouble(), 2);
    EXPECT_TRUE(tela->lblSituacaoPagamento->isVisibleTo(tela.get()));
    EXPECT_EQ(tela->lblSituacaoPagamento->text(), u"Aguardando geração do link.");
    EXPECT_EQ(tela->btnSituacaoPagamento->toolTip(), u"Consultar Histórico das Transações de Pagamento");

    const double pedido = tela->dataModule()->CDS_Pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asDouble();
    db.exec(QStringLiteral("INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
                           " sequencial_pedido, operacao, data, status) VALUES (1, %1, 'A', '2024-05-15', 1)")
                .arg(pedido));
    tela->btnSituacaoPagamento->click();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Histórico Transação Pagamento")});
    EXPECT_EQ(historico, QList<int>{1});
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
