// The desk's "&Minhas Vendas" tab driven through its controls, and the
// "Vendas" counter that classifies through the same order situation view.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "desk/PainelMinhasVendas.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBDateEdit.h"
#include "framework/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace orvex::test {
namespace {

using desk::PainelMinhasVendas;
using desk::TF_Telemarketing;

// Orders typed by TESTE for agent 7 unless said (number: company, emission,
// situation): 21: 1, today 09:00, approved; 22: 1, today 23:59, pending;
// 23: 1, today, cancelled; 24: 1, yesterday, approved; 25: 1, 1 May,
// approved; 26: 2, today, approved; 27: 1, today, approved, agent 8;
// 28: 1, today, typed by AGENTE2.
class MinhasVendasTab : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // Every order gets one item priced 10 with a quantity of its number minus 20, so 21 is
        // worth 10, 22 is worth 20 and 23 is worth 30. The totals below show which orders were
        // added up.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida, peso_liquido)
VALUES (1, '1', 'Arroz', 'UN', 5);
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, fechado, data_emissao, usuario_digitacao) VALUES
  (9121, 21, 1, 501, 7, 'A', 1, '2024-05-15 09:00', 'TESTE'),
  (9122, 22, 1, 501, 7, 'E', 1, '2024-05-15 23:59', 'TESTE'),
  (9123, 23, 1, 501, 7, 'C', 1, '2024-05-15', 'TESTE'),
  (9124, 24, 1, 501, 7, 'A', 1, '2024-05-14', 'TESTE'),
  (9125, 25, 1, 501, 7, 'A', 1, '2024-05-01', 'TESTE'),
  (9126, 26, 2, 501, 7, 'A', 1, '2024-05-15', 'TESTE'),
  (9127, 27, 1, 501, 8, 'A', 1, '2024-05-15', 'TESTE'),
  (9128, 28, 1, 501, 7, 'A', 1, '2024-05-15', 'AGENTE2');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
SELECT sequencial_pedido, sequencial_pedido, 1, numero_pedido - 20, 10 FROM orvex_ven.pedido WHERE sequencial_pedido > 9120;
)SQL"));
    }

    std::unique_ptr<TF_Telemarketing> abreNaAba()
    {
        auto d = std::make_unique<TF_Telemarketing>();
        d->show();
        // The change of tab loads the orders, so it comes after the window is shown and the data
        // is in place.
        d->PageControl1->setCurrentWidget(d->TabMinhasVendas);
        return d;
    }
    // Reads the numbers in the order the grid shows them. Each grid row is mapped to its dataset
    // row first, because filtering and sorting make the two differ.
    static QStringList numeros(PainelMinhasVendas &p)
    {
        QStringList out;
        data::DataSet &ds = p.CDS_MinhasVendas;
        for (int r = 0; r < p.View_MinhasVendas->rowCount(); ++r)
            out << ds.displayTextAt(p.View_MinhasVendas->dataSetRow(r), ds.field(QStringLiteral("NUMERO_PEDIDO")).index());
        return out;
    }
    // An empty text means that the grid has no rows to sum up.
    static QString contagem(PainelMinhasVendas &p) { return p.View_MinhasVendas->summaryText(QStringLiteral("NUMERO_PEDIDO")); }
};

TEST_F(MinhasVendasTab, EnteringLoadsTodaysOrdersAndTheBoxesFilterThem)
{
    auto d = abreNaAba();
    PainelMinhasVendas &p = *d->pnlMinhasVendas;
    EXPECT_EQ(p.cmbPeriodo->currentText(), u"Hoje");
    // Today is 15 May 2024 in these tests, which the emission dates in SetUp are built around.
    EXPECT_EQ(p.Data->value(), QDate(2024, 5, 15));
    EXPECT_EQ(p.DataFinal->value(), QDate(2024, 5, 15));
    EXPECT_FALSE(p.Data->isEnabled()) << "covered unless Personalizado";
    // Newest first; 22 was emitted at 23:59 of the last day.
    ASSERT_EQ(numeros(p), (QStringList{"23", "22", "21"}));
    EXPECT_EQ(contagem(p), u"3 Pedidos");
    // 10 + 20 + 30: the cancelled order 23 is part of the total while its box is checked.
    EXPECT_EQ(p.View_MinhasVendas->summaryText(QStringLiteral("VALOR_TOTAL")), u"60,00");
    EXPECT_TRUE(p.btnAlterarPedido->isEnabled());

    // Each box takes its situation away and back; the colour follows the text.
    struct Caso {
        const char *codigo;
        int numero;
        QColor cor;
    };
    // The boxes go by the code of the displayed situation, not by the stored one: order 22 is
    // stored as E but answers to box P.
    const Caso casos[] = {{"A", 21, QColor(0, 0, 255)}, {"P", 22, QColor(30, 144, 255)}, {"C", 23, QColor(140, 0, 140)}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // Moves the dataset to the order so that recNo gives its row. This has to precede the
        // click, which hides the order.
        ASSERT_TRUE(p.CDS_MinhasVendas.locate(QStringLiteral("NUMERO_PEDIDO"), double(c.numero)));
        const int linha = p.CDS_MinhasVendas.recNo();
        EXPECT_EQ(p.View_MinhasVendas->cellColors(linha, QStringLiteral("SITUACAO_PED")).text, c.cor);
        p.caixaSituacao(QString::fromLatin1(c.codigo))->click();
        EXPECT_FALSE(numeros(p).contains(QString::number(c.numero)));
        EXPECT_EQ(contagem(p), u"2 Pedidos");
        // The second click brings the order back, so the next case starts from all three again.
        p.caixaSituacao(QString::fromLatin1(c.codigo))->click();
        EXPECT_EQ(contagem(p), u"3 Pedidos");
    }
    // Entering the tab again fetches the orders again.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 9121"));
    // The tab has to be left first, since choosing the tab already shown changes nothing and would
    // load nothing.
    d->PageControl1->setCurrentWidget(d->TabClientes);
    d->PageControl1->setCurrentWidget(d->TabMinhasVendas);
    ASSERT_TRUE(p.CDS_MinhasVendas.locate(QStringLiteral("NUMERO_PEDIDO"), 21.0));
    EXPECT_EQ(p.CDS_MinhasVendas.field(QStringLiteral("SITUACAO_PED")).asString(), u"Cancelado");

    // All the boxes are checked at this point, so one click on each clears them all.
    for (QCheckBox *c : p.caixasSituacao)
        c->click();
    EXPECT_EQ(p.View_MinhasVendas->rowCount(), 0);
    EXPECT_EQ(contagem(p), QString());
    // With no order in the grid there is nothing for these buttons to act on.
    for (ActionButton *b : {p.btn_consultapedido, p.btnCancelarPedidos, p.btnAlterarPedido})
        EXPECT_FALSE(b->isEnabled());
    d->close();
}

TEST_F(MinhasVendasTab, PeriodsAgentBoxAndCompanyReload)
{
    auto d = abreNaAba();
    PainelMinhasVendas &p = *d->pnlMinhasVendas;
    p.cmbPeriodo->setCurrentText(QStringLiteral("Esta Semana"));
    // The week runs from Sunday to Saturday, so Wednesday 15 May gives 12 to 18 May.
    EXPECT_EQ(p.Data->value(), QDate(2024, 5, 12));
    EXPECT_EQ(p.DataFinal->value(), QDate(2024, 5, 18));
    // Order 24 of 14 May comes in, and 25 of 1 May stays out. Rows follow the order number
    // downwards, not the date: 24 stands before 23, although 23 was emitted a day later.
    EXPECT_EQ(numeros(p), (QStringList{"24", "23", "22", "21"}));
    // The box lets in 27, typed by TESTE for agent 8. Order 28 stays out because another user
    // typed it.
    p.ckbMinhaVendaAgente->click();
    EXPECT_EQ(numeros(p), (QStringList{"27", "24", "23", "22", "21"})) << "also typed for another agent";
    p.cmbPeriodo->setCurrentText(QStringLiteral("Este Mês"));
    EXPECT_EQ(numeros(p).first(), u"27");
    EXPECT_EQ(numeros(p).last(), u"21");
    EXPECT_TRUE(numeros(p).contains(QStringLiteral("25")));

    // Personalizado: dates cleared and typeable, nothing loads until the end date is left.
    p.cmbPeriodo->setCurrentText(QStringLiteral("Personalizado"));
    EXPECT_FALSE(p.Data->value().isValid());
    EXPECT_FALSE(p.DataFinal->value().isValid());
    EXPECT_TRUE(p.DataFinal->isEnabled());
    // The six orders of the month (27, 25, 24, 23, 22 and 21) remain on screen although the dates
    // are now empty.
    EXPECT_EQ(p.View_MinhasVendas->rowCount(), 6);
    p.Data->setDate(QDate(2024, 5, 14));
    p.DataFinal->setDate(QDate(2024, 5, 14));
    EXPECT_EQ(p.View_MinhasVendas->rowCount(), 6);
    // Setting a date from code does not count as leaving the field, so the signal is sent by hand.
    // Until then the grid keeps the month's orders.
    Q_EMIT p.DataFinal->editingFinished();
    EXPECT_EQ(numeros(p), QStringList{"24"});
    // A start after the end is refused with a warning and nothing reloads.
    p.Data->setDate(QDate(2024, 5, 16));
    Q_EMIT p.DataFinal->editingFinished();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{"A data inicial não pode ser maior que a data final. Verifique!"});
    EXPECT_EQ(numeros(p), QStringList{"24"});

    // Company 2 names clients by corporate name.
    EXPECT_TRUE(p.View_MinhasVendas->isColumnVisible(QStringLiteral("NOME_FANTASIA")));
    // Returning to a fixed period restores valid dates before the company changes; order 26 is
    // from today.
    p.cmbPeriodo->setCurrentText(QStringLiteral("Hoje"));
    p.cmbEmpresaMinhasVendas->setCurrentIndex(1);
    // A combo box emits activated only for a user's choice, so setting the index alone would not
    // reach a handler of this signal.
    Q_EMIT p.cmbEmpresaMinhasVendas->activated(1);
    EXPECT_EQ(numeros(p), QStringList{"26"});
    EXPECT_TRUE(p.View_MinhasVendas->isColumnVisible(QStringLiteral("RAZAO_SOCIAL")));
    EXPECT_FALSE(p.View_MinhasVendas->isColumnVisible(QStringLiteral("NOME_FANTASIA")));
    d->close();
}

TEST_F(MinhasVendasTab, VendasCounterClassifiesThroughTheSameView)
{
    // Today: 21 approved, 22 pending (23:59), 27 approved for agent 8 count;
    // 23 cancelled does not; an open order and one with FECHADO empty are incomplete.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  situacao, fechado, data_emissao, usuario_digitacao) VALUES
  (9131, 31, 1, 501, 7, 'A', 0, '2024-05-15', 'TESTE'),
  (9132, 32, 1, 501, 7, 'A', NULL, '2024-05-15', 'TESTE');
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, valor_unitario)
VALUES (9131, 9131, 1, 1, 10), (9132, 9132, 1, 1, 10);
)SQL"));
    // The window is created after the extra orders are inserted, so its first count already has to
    // leave them out.
    auto d = std::make_unique<TF_Telemarketing>();
    d->show();
    // Order 27 is counted here although the tab lists it only with the agent box checked, so the
    // counter does not depend on that box.
    EXPECT_EQ(d->lblVendas->text(), u"3");
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET situacao = 'C' WHERE sequencial_pedido = 9121"));
    d->PageControl1->setCurrentWidget(d->TabMinhasVendas);
    // Cancelling 21 leaves 22 and 27.
    EXPECT_EQ(d->lblVendas->text(), u"2") << "entering the tab refreshes the counter";
    d->close();
}

} // namespace
} // namespace orvex::test
