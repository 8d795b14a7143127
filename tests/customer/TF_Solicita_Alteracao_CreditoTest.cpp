// The credit request window driven through its controls, shown modally
// with a scripted handler as the desk shows it.
#include "SolicitacaoCreditoFixture.h"

#include "customer/TF_Solicita_Alteracao_Credito.h"
#include "data/DataSet.h"
#include "framework/ActionButton.h"
#include "framework/DBEdit.h"
#include "framework/DBLabel.h"
#include "framework/Modal.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <functional>
#include <memory>

namespace orvex::test {
namespace {

using customer::TF_Solicita_Alteracao_Credito;
using Tela = TF_Solicita_Alteracao_Credito;

// Tests the window in which a credit limit change is requested for one client, from the captions
// and amounts it shows to the row it saves. Each test calls abre with a script that works the live
// controls while the modal handler runs. Form contents have to be checked inside that script,
// because the window is destroyed before abre returns. What was saved is read back from the
// database afterwards. Tests that follow the request keys expect the first window to take 701, so
// the key sequence has to start afresh for each test.
class SolicitaCreditoTela : public SolicitacaoCreditoTest {
protected:
    // Creates the window for the client, shows it modally, lets `acao` act on
    // it while it is shown and releases it, as the desk does. Returns whether
    // the window was still open when `acao` returned.
    bool abre(double cliente, const std::function<void(Tela &)> &acao)
    {
        auto tela = std::make_unique<Tela>();
        tela->dadosCliente(cliente);
        bool aberta = false;
        setModalHandler([&](QDialog *d) {
            // Qt gives keyboard focus only within the active window, and the scripts move focus
            // between edits, so activation comes before the script runs.
            QApplication::setActiveWindow(d);
            acao(*tela);
            // Visibility is sampled before the fallback close below; read later it would be false
            // in every case and could not tell whether the script itself ended the window.
            aberta = d->isVisible();
            if (aberta)
                d->close();
            return d->result();
        });
        showModal(tela.get());
        // The handler captures this call's locals by reference, so it is removed before they go
        // out of scope.
        setModalHandler({});
        return aberta;
    }

    // What the user types: the value and the reason.
    static void digita(Tela &t, const QString &valor, const QString &motivo)
    {
        t.DBE_ValorSolicitado->setFocus();
        QTest::keyClicks(t.DBE_ValorSolicitado, valor);
        // Moving on takes the focus away from the value edit, as when a user tabs onward. The
        // reason still has the focus on return, so a save triggered from the menu must pick up
        // text whose edit was never left.
        t.DBE_Motivo->setFocus();
        QTest::keyClicks(t.DBE_Motivo, motivo);
    }

    QString linha(const QString &chave)
    {
        // concat_ws skips NULL columns together with their separator, so a missing value shows up
        // as a shorter string, not as an empty place between two bars. The key is appended as SQL
        // text and must be a plain number.
        return db.scalar(QStringLiteral(
                             "SELECT concat_ws('|', codigo_cliente, to_char(data, 'YYYY-MM-DD HH24:MI:SS'), usuario,"
                             " situacao, origem, valor_solicitado, motivo) FROM orvex_fin.limite_solicitacao"
                             " WHERE id_limite_solicitacao = ")
                         + chave);
    }
};

TEST_F(SolicitaCreditoTela, SaveByButtonOrMenuWritesOneRowAndCloses)
{
    // Typed key by key (the test's keyboard has no accents).
    const QString motivo = QStringLiteral("Ampliacao: 'duas' lojas; novo CD -- \"urgente\"");
    const std::pair<const char *, std::function<void(Tela &)>> modos[] = {
        {"B_Grava", [](Tela &t) { t.B_Grava->click(); }},
        {"MI_Grava", [](Tela &t) { t.MI_Grava->trigger(); }},
    };
    int chave = 701;
    for (const auto &[nome, grava] : modos) {
        SCOPED_TRACE(nome);
        const bool aberta = abre(601, [&](Tela &t) {
            // The comma is the decimal separator: 15000,5 is expected in the row as 15000.50. The
            // reason carries quotes, a colon and a double dash, which mean something in SQL and
            // must be stored unchanged.
            digita(t, QStringLiteral("15000,5"), motivo);
            grava(t);
        });
        EXPECT_FALSE(aberta);
        EXPECT_EQ(linha(QString::number(chave)),
                  QStringLiteral("601|2024-05-15 10:00:00|TESTE|P|TE|15000.50|") + motivo);
        ++chave;
    }
    // One row per pass, so neither way of saving writes a second one.
    EXPECT_EQ(solicitacoes(), 2);
}

TEST_F(SolicitaCreditoTela, ClosingWithoutSavingLeavesNoRowButSpendsAKey)
{
    const std::pair<const char *, std::function<void(Tela &)>> modos[] = {
        {"B_Sair", [](Tela &t) { t.B_Sair->click(); }},
        {"MI_Sair", [](Tela &t) { t.MI_Sair->trigger(); }},
        {"close", [](Tela &t) { t.close(); }},
    };
    int ultima = 700;
    for (const auto &[nome, fecha] : modos) {
        SCOPED_TRACE(nome);
        const bool aberta = abre(601, [&](Tela &t) {
            digita(t, QStringLiteral("900"), QStringLiteral("Sem motivo"));
            fecha(t);
            // Checked inside the script because the dataset belongs to the window, which is gone
            // once abre returns.
            EXPECT_FALSE(t.CDS_SolicitarCredito.isActive());
        });
        EXPECT_FALSE(aberta);
        EXPECT_EQ(solicitacoes(), 0);
        // The counter is raised before comparing, so the three passes expect 701, 702 and 703
        // although the table stays empty.
        EXPECT_EQ(ultimaChave(), QString::number(++ultima));
    }
    EXPECT_TRUE(dialogs.empty()); // no question on the way out
}

TEST_F(SolicitaCreditoTela, NewIsHiddenAndDisabled)
{
    abre(601, [](Tela &t) {
        EXPECT_FALSE(t.B_Novo->isVisibleTo(&t));
        EXPECT_FALSE(t.B_Novo->isEnabled());
        EXPECT_FALSE(t.MI_Novo->isVisible());
        EXPECT_FALSE(t.MI_Novo->isEnabled());
        // Save serves as the counter-check: the hidden state belongs to New alone, not to the
        // whole row of buttons.
        EXPECT_TRUE(t.B_Grava->isVisibleTo(&t));
        EXPECT_EQ(t.windowTitle(), u"Detalhes Solicitação Limite de Crédito");
        // Only the value and the reason take input.
        for (DBEdit *e : {t.DBE_Codigo, t.DBE_CGC, t.DBE_RazaoSocial, t.DBE_NomeFantasia})
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_FALSE(t.DBE_ValorSolicitado->isReadOnly());
        EXPECT_FALSE(t.DBE_Motivo->isReadOnly());
        EXPECT_EQ(t.focusWidget(), t.DBE_ValorSolicitado);
    });
}

TEST_F(SolicitaCreditoTela, PersonTypeShowsItsCaptionsAndDocument)
{
    struct Caso {
        double cliente;
        const char *documento, *nome, *cgc;
    };
    const Caso casos[] = {
        {602, "CPF ", "Nome ", "123.456.789-09"},
        {601, "CNPJ ", "Razão Social ", "11.222.333/0001-81"},
        {604, "CNPJ ", "Razão Social ", "99888777000166"}, // no type: the captions as they were, no mask
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        abre(c.cliente, [&](Tela &t) {
            EXPECT_EQ(t.lblCGC->text(), QString::fromUtf8(c.documento));
            EXPECT_EQ(t.lblRazaoSocial->text(), QString::fromUtf8(c.nome));
            EXPECT_EQ(t.DBE_CGC->text(), QString::fromLatin1(c.cgc));
            // QString::number on a double keeps six significant digits, enough for 601, but a
            // client code such as 1234567 would come out as 1.23457e+06.
            EXPECT_EQ(t.DBE_Codigo->text(), QString::number(c.cliente));
        });
    }
}

TEST_F(SolicitaCreditoTela, SituationAmountsAndTheNetworkColumn)
{
    struct Caso {
        double cliente;
        bool rede;
        const char *limitePedido, *limitePedidoRede, *credito, *tolerancia, *debito, *pendentes, *saldo, *situacao;
    };
    // For client 601 the balance is 10.000,00 less 1.500,00 debt and 500,00 pending orders, giving
    // 8.000,00. Client 603 is the one with a network, whose order limit of 2.000,00 differs from
    // its own 500,00.
    const Caso casos[] = {
        {601, false, "2.000,00", "0,00", "10.000,00", "0,00", "1.500,00", "500,00", "8.000,00", "Normal"},
        {602, false, "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "Bloqueado"},
        {603, true, "500,00", "2.000,00", "10.000,00", "0,00", "0,00", "0,00", "10.000,00", "Normal"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        abre(c.cliente, [&](Tela &t) {
            const std::pair<DBLabel *, const char *> valores[] = {
                {t.DBT_LimitePedido, c.limitePedido}, {t.DBT_LimitePedidoRede, c.limitePedidoRede},
                {t.DBT_LimiteCredito, c.credito},     {t.DBT_Tolerancia, c.tolerancia},
                {t.DBT_Debito, c.debito},             {t.DBT_PedidosPendentes, c.pendentes},
                {t.DBT_Saldo, c.saldo},               {t.DBT_DescricaoSituacao, c.situacao},
            };
            // The network order limit is compared even where its column is hidden, so it must read
            // 0,00 there and not be blank.
            for (const auto &[rotulo, texto] : valores)
                EXPECT_EQ(rotulo->text(), QString::fromLatin1(texto)) << rotulo->objectName().toStdString();
            // The whole column, caption included.
            for (QWidget *w : std::initializer_list<QWidget *>{
                     t.lblRede, t.DBT_LimitePedidoRede, t.DBT_LimiteCreditoRede, t.DBT_ToleranciaRede,
                     t.DBT_DebitoRede, t.DBT_PedidosPendentesRede, t.DBT_SaldoRede})
                EXPECT_EQ(w->isVisibleTo(&t), c.rede) << w->objectName().toStdString();
            EXPECT_TRUE(t.lblCliente->isVisibleTo(&t));

            // This request: pending, asked by the login, no date of situation yet, nobody approved.
            EXPECT_EQ(t.DBT_InfoSituacao->text(), u"Pendente");
            EXPECT_EQ(t.DBT_Usuario->text(), u"TESTE");
            EXPECT_EQ(t.DBT_DataSituacao->text(), QString());
            EXPECT_EQ(t.DBT_UsuarioAprovacao->text(), QString());
        });
    }
}

TEST_F(SolicitaCreditoTela, ReasonKeepsAtMost128CharactersTypedOrPasted)
{
    const QString longo = QString(200, u'x');
    abre(602, [&](Tela &t) {
        t.DBE_Motivo->setFocus();
        QApplication::clipboard()->setText(longo);
        t.DBE_Motivo->paste();
        EXPECT_EQ(t.DBE_Motivo->text().size(), Tela::TamanhoMotivo);
        // The paste has already cut 200 characters to 128, so these keys find the edit full and
        // must change nothing.
        QTest::keyClicks(t.DBE_Motivo, QStringLiteral("yyy"));
        EXPECT_EQ(t.DBE_Motivo->text(), QString(128, u'x'));
        t.B_Grava->click();
    });
    // Without a key filter, the query relies on this test having saved a single row.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT length(motivo) FROM orvex_fin.limite_solicitacao")), u"128");
}

TEST_F(SolicitaCreditoTela, RequestedValueTakesOnlyANumber)
{
    // In 1.500,75 the dot is dropped and 1500.75 is stored; -2a0 loses its letter and becomes
    // -20.00; 12,345 ends as 12.34, not 12.35.
    struct Caso {
        const char *digitado;
        const char *gravado;
    };
    // Letters and thousands dots are not taken while typing; the sign is.
    const Caso casos[] = {
        {"1.500,75", "1500.75"},
        {"-2a0", "-20.00"},
        {"12,345", "12.34"},
    };
    int chave = 701;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        abre(601, [&](Tela &t) {
            // The reason stays empty here, and the row is expected all the same.
            digita(t, QString::fromLatin1(c.digitado), QString());
            t.B_Grava->click();
        });
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT valor_solicitado FROM orvex_fin.limite_solicitacao"
                                           " WHERE id_limite_solicitacao = ")
                            + QString::number(chave++)),
                  QString::fromLatin1(c.gravado));
    }
}

} // namespace
} // namespace orvex::test
