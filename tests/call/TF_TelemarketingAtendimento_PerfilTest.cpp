// The call screen's "Perfil" tab: the receivables filters and totals, the
// complete purchase list, the charts of the client or its group, the
// credit-analysis logo, and empty grids for a client with no history.
#include "GraficosFixture.h"

#include "call/TF_TelemarketingAtendimento.h"
#include "customer/GraficosCliente.h"
#include "framework/DBBandedGrid.h"
#include "framework/DBLabel.h"
#include "framework/Modal.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using call::TF_TelemarketingAtendimento;

// Runs the call screen on its "Perfil" tab against a seeded database. A test first writes the rows
// it needs, then calls abre(), which builds the screen from contexto and selects the tab, and then
// reads datasets, labels and charts through the helpers below. Rows written after abre() are not
// part of what the screen opened with.
class AtendimentoPerfil : public GraficosTest {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below change what it sets up: the module it leaves
        // in dm is released, and the context is taken from its data for client 500.
        GraficosTest::SetUp();
        ASSERT_TRUE(m_cache.isValid());
        // Must be set before a screen is built, so that its cache files land in this test's
        // temporary folder. The variable belongs to the whole process, and each SetUp points it at
        // its own folder.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        dm.reset(); // the screen has its own module
        contexto = contextoCliente500();
        // A fixed start of the call keeps the context identical on every run, whatever the
        // machine's clock says.
        contexto.inicio_atendimento = QDateTime(QDate(2024, 5, 15), QTime(10, 0));
        // A modal window would wait for a user and hang the run, so each one is answered as
        // rejected without being executed.
        setModalHandler([](QDialog *) { return int(QDialog::Rejected); });
    }
    void TearDown() override
    {
        // The screen goes first, while the modal handler and the base's database are still in
        // place. Left to the member destructors, it would outlive both.
        tela.reset();
        setModalHandler({});
        GraficosTest::TearDown();
    }

    // Builds a new screen for an order being inserted (key 0), shows it and selects the profile
    // tab. On a second call the new screen is constructed before the old one is released, so a
    // test that reopens should reset tela first.
    void abre()
    {
        tela = std::make_unique<TF_TelemarketingAtendimento>(contexto);
        tela->setQueryState(QStringLiteral("Insert"), 0);
        tela->show();
        tela->PageControl1->setCurrentWidget(tela->TabPerfil);
    }

    // Finds a label by its object name. A missing label records a failure and yields an empty
    // text, so the test goes on without touching a null pointer.
    QString rotulo(const QString &nome) const
    {
        auto *l = tela->findChild<DBLabel *>(nome);
        EXPECT_NE(l, nullptr) << nome.toStdString();
        return l ? l->text() : QString();
    }

    // Distinct values of `campo` over the rows of `ds`, in row order.
    static QStringList valores(data::DataSet &ds, const QString &campo)
    {
        // Duplicates are dropped, so an order with two item rows counts once. The loop moves the
        // cursor and leaves the dataset at its end; a caller that needs a current row must
        // position it again.
        QStringList r;
        for (ds.first(); !ds.eof(); ds.next())
            if (!r.contains(ds.field(campo).asString()))
                r << ds.field(campo).asString();
        return r;
    }

    // Reads the bars of the first set in the chart's first series, in chart order. The chart must
    // already be filled with a bar series, so call this only after the charts tab has been
    // selected.
    QList<double> barrasFaturamento() const
    {
        auto *view = tela->findChild<QChartView *>(QStringLiteral("chtFaturamentoMes"));
        QList<double> r;
        auto *serie = qobject_cast<QAbstractBarSeries *>(view->chart()->series().first());
        for (int i = 0; i < serie->barSets().first()->count(); ++i)
            r << serie->barSets().first()->at(i);
        return r;
    }

    // Declared before tela, so the folder is removed after the screen is gone.
    QTemporaryDir m_cache;
    ScriptedDialogs dialogs;
    sales::ContextoAtendimento contexto;
    // Null until abre() runs, and again after TearDown.
    std::unique_ptr<TF_TelemarketingAtendimento> tela;
};

TEST_F(AtendimentoPerfil, TheTitleBoxesReopenTheReceivablesWithTheirRowsAndTotals)
{
    // T1 and T3 open, T2 settled; T9 belongs to a company outside the credit.
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, codigo_cliente, numero_titulo,
  data_emissao, data_vencimento, valor, data_baixa, valor_recebido) VALUES
  (1, 1, 500, 'T1', '2024-04-01', '2024-05-01', 700, NULL, NULL),
  (2, 1, 500, 'T2', '2024-03-01', '2024-04-15', 300, '2024-04-20', 300),
  (3, 1, 500, 'T3', '2024-05-01', '2024-06-01', 50, NULL, NULL),
  (9, 2, 500, 'T9', '2024-05-01', '2024-06-01', 10, NULL, NULL);
)SQL"));
    abre();
    tela->PageControlPerfil->setCurrentWidget(tela->TabTitulos);
    data::DataSet &titulos = tela->dataModule()->CDS_TitulosReceber;
    // At the start only "Em Aberto" is ticked.
    EXPECT_FALSE(tela->ckbLiquidados->isChecked());
    EXPECT_TRUE(tela->ckbEmAberto->isChecked());
    // T3 comes before T1 because the later dates are listed first. T2 is missing as settled, T9 as
    // a title of company 2.
    EXPECT_EQ(valores(titulos, QStringLiteral("NUMERO_TITULO")), (QStringList{QStringLiteral("T3"), QStringLiteral("T1")}));

    // The box is held as a pointer to member, so the table can name it without being tied to one
    // screen object.
    const struct {
        const char *caso;
        QCheckBox *TF_TelemarketingAtendimento::*caixa;
        QStringList titulos;
        QString quantidade, total;
    } casos[] = {
        {"ambas", &TF_TelemarketingAtendimento::ckbLiquidados,
         {QStringLiteral("T3"), QStringLiteral("T1"), QStringLiteral("T2")}, QStringLiteral("3"), QStringLiteral("1.050,00")},
        {"só liquidados", &TF_TelemarketingAtendimento::ckbEmAberto, {QStringLiteral("T2")}, QStringLiteral("1"),
         QStringLiteral("300,00")},
        {"nenhuma", &TF_TelemarketingAtendimento::ckbLiquidados, {}, QString(), QString()},
        {"só em aberto", &TF_TelemarketingAtendimento::ckbEmAberto, {QStringLiteral("T3"), QStringLiteral("T1")},
         QStringLiteral("2"), QStringLiteral("750,00")},
    };
    // Each case clicks one box and starts from the state the previous case left, so their order
    // matters. From open only: ticking settled gives 700 + 300 + 50 = 1.050,00; unticking open
    // leaves 300,00; unticking settled leaves nothing; ticking open again gives 700 + 50 = 750,00.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        (tela.get()->*c.caixa)->click();
        EXPECT_EQ(valores(titulos, QStringLiteral("NUMERO_TITULO")), c.titulos);
        EXPECT_EQ(tela->GridTitulos->rowCount(), c.titulos.size());
        // With neither box ticked the labels are expected to be blank, not "0" and "0,00".
        EXPECT_EQ(rotulo(QStringLiteral("lblTitulos_QUANTIDADE_TITULO")), c.quantidade);
        EXPECT_EQ(rotulo(QStringLiteral("lblTitulos_VALOR_TOTAL_TITULO")), c.total);
    }
    // The last click leaves only the open box ticked, and the query parameters must say the same
    // as the boxes.
    EXPECT_EQ(titulos.param(QStringLiteral("LIQUIDADOS")).toInt(), 0);
    EXPECT_EQ(titulos.param(QStringLiteral("ABERTOS")).toInt(), 1);
    // The grid shows the listed columns only.
    EXPECT_TRUE(tela->GridTitulos->isColumnShown(QStringLiteral("VALOR_ATUALIZADO")));
    EXPECT_FALSE(tela->GridTitulos->isColumnShown(QStringLiteral("SEQUENCIAL")));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(AtendimentoPerfil, ListingAllPurchasesShowsEveryOrderOfTheClient)
{
    QString sql;
    // Twelve orders, dated 1 to 12 April, each with a single item whose key equals the order's, so
    // rows and orders can be counted alike. n % 2 + 1 alternates the product: order 1 takes
    // product 2, order 2 takes product 1.
    for (int n = 1; n <= 12; ++n)
        sql += QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente,"
                              " codigo_representante, situacao, data_emissao) VALUES (%1, 1, 500, 7, 'A', '2024-04-%2');"
                              "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                              " sequencial_produto, quantidade, tipo_unidade_medida, valor_unitario)"
                              " VALUES (%1, %1, %3, 1, 'U', 10);")
                   .arg(n).arg(n, 2, 10, QLatin1Char('0')).arg(n % 2 + 1);
    db.exec(sql);
    abre();
    tela->PageControlPerfil->setCurrentWidget(tela->TabUltimasCompras);
    data::DataSet &compras = tela->dataModule()->CDS_UltimasCompras;
    // Twelve orders exist but the tab starts with ten, which the title announces.
    EXPECT_EQ(tela->GroupUltimasCompras->title(), QStringLiteral("10 Últimas Compras"));
    EXPECT_EQ(valores(compras, QStringLiteral("SEQUENCIAL_PEDIDO")).size(), 10);

    // The description filter narrows the rows; "0" shows every row.
    tela->edtFiltroDescricao->setText(QStringLiteral("queijo"));
    // Ten consecutive orders of an alternating sequence hold five of each product, hence five rows
    // for either description.
    EXPECT_EQ(compras.recordCount(), 5);
    tela->edtFiltroDescricao->setText(QStringLiteral("0"));
    EXPECT_EQ(compras.recordCount(), 10);
    tela->edtFiltroDescricao->setText(QStringLiteral("presunto"));
    EXPECT_EQ(compras.recordCount(), 5);

    // The button must lift the limit of ten and also clear the filter. If "presunto" stayed in
    // force, only 6 of the 12 rows would show.
    tela->b_ultimasCompras->click();
    EXPECT_TRUE(tela->edtFiltroDescricao->text().isEmpty());
    EXPECT_EQ(tela->GroupUltimasCompras->title(), QStringLiteral("Últimas Compras"));
    EXPECT_EQ(valores(compras, QStringLiteral("SEQUENCIAL_PEDIDO")).size(), 12);
    EXPECT_EQ(compras.recordCount(), 12);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(AtendimentoPerfil, ChoosingTheChartsShowsTheGroupOrTheClientAloneWhateverKey19Held)
{
    abre();
    tela->PageControlPerfil->setCurrentWidget(tela->TabGraficos);
    // These are the group's figures; the 400 in the tenth bar comes from the group and not from
    // client 500.
    EXPECT_EQ(barrasFaturamento(), (QList<double>{0, 100, 0, 0, 0, 0, 0, 200, 0, 400, 0, 50}));
    EXPECT_TRUE(tela->GraficosCliente1->pnlFaturamentoMes->isHidden());

    // Another window refilled key 19; the order header restricted the
    // profile to the client; the charts are chosen again.
    poluiChaves();
    tela->carga()->IgnorarLimiteCreditoMatriz = 1;
    // Selecting the tab that is already current signals no change, so the test leaves the profile
    // and comes back to have the charts chosen again.
    tela->PageControl1->setCurrentWidget(tela->TabAtendimento);
    tela->PageControl1->setCurrentWidget(tela->TabPerfil);
    // Only the tenth bar differs from the first reading: 400 has become 0, while the client's own
    // 100, 200 and 50 remain.
    EXPECT_EQ(barrasFaturamento(), (QList<double>{0, 100, 0, 0, 0, 0, 0, 200, 0, 0, 0, 50}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(AtendimentoPerfil, TheCreditAnalysisLogoShowsOnlyWhenTheClientsAnalysisKindReturnsARow)
{
    // The unusual 8 by 4 size identifies the picture later. JPEG may alter colours, but it keeps
    // the dimensions.
    QImage imagem(8, 4, QImage::Format_RGB32);
    imagem.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(imagem.save(&buffer, "JPG"));
    // The picture travels as hex text because raw bytes cannot be placed in an SQL string; decode
    // turns it back into binary.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.tipo_analise_credito VALUES (1, 'Serasa', decode('%1', 'hex'));"
                           "UPDATE orvex_fin.cliente SET id_tipo_analise_credito = 1 WHERE codigo_cliente = 500;")
                .arg(QString::fromLatin1(jpeg.toHex())));
    // The client keeps analysis kind 1 and its logo in both cases. Only the form changes, so a
    // stored picture alone is not enough to show the label.
    const struct { const char *caso; int forma; bool mostra; } casos[] = {
        {"análise por fornecedor", 2, true},
        {"análise própria", 1, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET forma_analise_credito = %1 WHERE codigo_cliente = 500")
                    .arg(c.forma));
        abre();
        // isVisibleTo asks whether the label would show along with the screen, which does not
        // depend on the window really being on a display.
        EXPECT_EQ(tela->lblLogoAnaliseCredito->isVisibleTo(tela.get()), c.mostra);
        if (c.mostra) {
            EXPECT_EQ(tela->lblLogoAnaliseCredito->pixmap().size(), QSize(8, 4));
        }
        // Released here so the next case opens a fresh screen that reads the changed client, with
        // no two screens alive together.
        tela.reset();
    }
}

TEST_F(AtendimentoPerfil, AClientWithoutHistoryShowsEmptyGridsAndItsLimits)
{
    abre();
    for (DBBandedGrid *g : {tela->GridTitulos, tela->GridBloqueio, tela->GridOcorrenciasPerfil, tela->GridDevolucoes,
                            tela->GridUltimasCompras}) {
        EXPECT_EQ(g->rowCount(), 0) << g->objectName().toStdString();
    }
    // Nothing is checked per tab. Each is selected so that its opening code runs without rows, and
    // the check on dialogs at the end proves that none raised a message.
    for (QWidget *aba : {tela->TabCreditos, tela->TabLimiteCredito, tela->TabTitulos, tela->TabDadosCadastrais,
                         tela->TabBloqueio, tela->TabOcorrenciasPerfil, tela->TabUltimasCompras, tela->TabDevolucoes})
        tela->PageControlPerfil->setCurrentWidget(aba);
    // A branch of a head office shows its network's limits.
    EXPECT_EQ(rotulo(QStringLiteral("lblLimite_LIMITE_CREDITO")), QStringLiteral("10.000,00"));
    EXPECT_EQ(rotulo(QStringLiteral("lblCliente_NOME")), QStringLiteral("Mercado Bom Preco Ltda"));
    EXPECT_EQ(rotulo(QStringLiteral("lblCredito_SITUACAO_CLIENTE")), QStringLiteral("Normal"));
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
