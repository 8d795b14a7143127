// The data of the client charts: the client set under key 19, the days under
// key 20, the month bars with their zeros, the product bars, and the keys
// refilled before every read.
#include "GraficosFixture.h"

#include "data/Query.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using sales::ConsultaGraficosCliente;
using sales::DadosGrafico;

namespace {

class ConsultaGraficosClienteTest : public GraficosTest {
protected:
    QList<double> chave(int k)
    {
        data::Query q(conn, QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = :K ORDER BY numero"));
        q.bind(QStringLiteral("K"), k);
        q.exec();
        QList<double> r;
        for (int i = 0; i < q.rowCount(); ++i)
            r << q.value(i, 0).toDouble();
        return r;
    }

    // Labels and values are taken in bar order and never sorted, so the comparisons also check the
    // order of the bars.
    static QStringList rotulos(const DadosGrafico &d)
    {
        QStringList r;
        for (const auto &b : d.barras)
            r << b.rotulo;
        return r;
    }
    static QList<double> valores(const DadosGrafico &d)
    {
        QList<double> r;
        for (const auto &b : d.barras)
            r << b.valor;
        return r;
    }

    // Loads as the widget does: both keys, then the three charts.
    struct Carga {
        DadosGrafico valor, peso, produtos;
    };
    // Both keys must be filled before the reads, because the charts count whatever clients and
    // days the keys hold. The braces evaluate the three reads from left to right.
    Carga carrega(ConsultaGraficosCliente &consulta)
    {
        consulta.preencheClientes();
        consulta.preencheDias();
        return {consulta.faturamentoMes(), consulta.pesoMes(), consulta.produtos()};
    }
};

TEST_F(ConsultaGraficosClienteTest, TheClientSetIsTheGroupUnlessTheClientAloneIsAskedOrItHasNoHeadOffice)
{
    sales::ClientesGraficos semMatriz = cliente500();
    // A head office number made of blanks counts as none; otherwise clients with an equally blank
    // number could be taken for one group.
    semMatriz.cgcMatriz = QStringLiteral("   ");
    const struct { const char *caso; sales::ClientesGraficos clientes; QList<double> esperado; } casos[] = {
        {"grupo", cliente500(false), {500, 600}},
        {"somente o cliente", cliente500(true), {500}},
        {"sem matriz", semMatriz, {500}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Foreign values are put under the keys first, so an exact match proves that filling
        // replaces the old content.
        poluiChaves();
        ConsultaGraficosCliente consulta(*dm, c.clientes, 1);
        consulta.preencheClientes();
        EXPECT_EQ(chave(19), c.esperado);
    }
}

TEST_F(ConsultaGraficosClienteTest, TheDaysOfThePeriodAreTheLast336DaysWrittenByOneStatement)
{
    ConsultaGraficosCliente consulta(*dm, cliente500(), 1);
    consulta.preencheDias();
    consulta.preencheDias(); // replaced, not added to
    data::Query q(conn, QStringLiteral("SELECT COUNT(*), MIN(data), MAX(data) FROM orvex.clausula_in WHERE chave = 20"));
    q.exec();
    // From 15 June 2023 to 15 May 2024 is 335 days apart, 336 with both ends counted. A second
    // fill that added rows would give 672.
    EXPECT_EQ(q.value(0, 0).toInt(), 336);
    EXPECT_EQ(q.value(0, 1).toDateTime(), QDateTime(QDate(2023, 6, 15), QTime(0, 0)));
    EXPECT_EQ(q.value(0, 2).toDateTime(), QDateTime(QDate(2024, 5, 15), QTime(0, 0)));
}

TEST_F(ConsultaGraficosClienteTest, MonthChartsHaveOneBarPerMonthOfThePeriodWithTheGroupsSums)
{
    // The March amounts, 400 and 40 kg, come from the rest of the group: with the client alone
    // that month drops to 0 and the other eleven stay the same.
    const struct { const char *caso; bool somenteCliente; double marco; double marcoKg; } casos[] = {
        {"grupo", false, 400, 40},
        {"somente o cliente", true, 0, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ConsultaGraficosCliente consulta(*dm, cliente500(c.somenteCliente), 1);
        const Carga carga = carrega(consulta);
        EXPECT_EQ(rotulos(carga.valor), mesesDoPeriodo());
        // Twelve bars run from June 2023 at index 0 to May 2024 at index 11, so index 9 is March.
        // Months without invoices keep a zero bar, which keeps values aligned with their labels.
        EXPECT_EQ(valores(carga.valor), (QList<double>{0, 100, 0, 0, 0, 0, 0, 200, 0, c.marco, 0, 50}));
        EXPECT_EQ(rotulos(carga.peso), mesesDoPeriodo());
        EXPECT_EQ(valores(carga.peso), (QList<double>{0, 10, 0, 0, 0, 0, 0, 25, 0, c.marcoKg, 0, 3}));
        EXPECT_TRUE(carga.valor.temValorPositivo());
    }
}

TEST_F(ConsultaGraficosClienteTest, AfterOtherWindowsRefilledTheKeysTheChartsStillCountThisClient)
{
    ConsultaGraficosCliente consulta(*dm, cliente500(true), 1);
    // The keys are spoiled after the object is built but before the load, so filling them once at
    // construction would not be enough.
    poluiChaves();
    const Carga carga = carrega(consulta);
    EXPECT_EQ(valores(carga.valor), (QList<double>{0, 100, 0, 0, 0, 0, 0, 200, 0, 0, 0, 50}));
    EXPECT_EQ(valores(carga.produtos), (QList<double>{20, 18}));
}

TEST_F(ConsultaGraficosClienteTest, TheClientsAndTheCompanyAreAskedAtEveryLoad)
{
    sales::ClientesGraficos clientes = cliente500(false);
    double empresa = 1;
    // Clients and company are passed as functions, and changing the local variables afterwards
    // must show in the next load without building a new object.
    ConsultaGraficosCliente consulta(*dm, [&] { return clientes; }, [&] { return empresa; });
    EXPECT_EQ(valores(carrega(consulta).valor).at(9), 400);
    clientes.somenteCliente = true;
    EXPECT_EQ(valores(carrega(consulta).valor).at(9), 0);
    empresa = 2;
    const Carga outraEmpresa = carrega(consulta);
    // Company 2 has its 999 in February, index 8, and nothing in January, index 7, where company 1
    // shows 200.
    EXPECT_EQ(valores(outraEmpresa.valor).at(8), 999);
    EXPECT_EQ(valores(outraEmpresa.valor).at(7), 0);
}

TEST_F(ConsultaGraficosClienteTest, ProductsAreTheHeaviestTwentyLabelledByDescriptionAndCode)
{
    // 25 more products of client 500 in 04/2024, product 100 + n weighing n kg.
    QString sql;
    // With products 1 and 2 this makes 27 candidates for 20 bars. The seven lightest, 1 to 7 kg,
    // fall out, so the last bar weighs 8 kg.
    for (int n = 1; n <= 25; ++n) {
        sql += QStringLiteral("INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao) "
                              "VALUES (%1, 'P%1', 'Produto numero longo %1');"
                              "INSERT INTO orvex_ven.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente,"
                              " nota_saida, data_emissao, valor_total) VALUES (%1, 1, 500, %1, '2024-04-02', 1);"
                              "INSERT INTO orvex_ven.item_nota_saida (sequencial_nota_saida, sequencial_produto, peso)"
                              " VALUES (%1, %1, %2);").arg(100 + n).arg(n);
    }
    db.exec(sql);
    ConsultaGraficosCliente consulta(*dm, cliente500(true), 1);
    const Carga carga = carrega(consulta);
    // This has to stop the test on a wrong size, because first() and last() below must not be
    // called on an empty list.
    ASSERT_EQ(carga.produtos.barras.size(), ConsultaGraficosCliente::MaximoProdutos);
    // The description "Produto numero longo 125" appears as its first 20 characters, so the code
    // after the dash is what tells these products apart.
    EXPECT_EQ(carga.produtos.barras.first().rotulo, QStringLiteral("Produto numero longo - P125"));
    EXPECT_EQ(carga.produtos.barras.first().valor, 25);
    // Products 2 (20 kg) and 1 (18 kg) are among them; the lightest shown weighs 8 kg.
    EXPECT_TRUE(rotulos(carga.produtos).contains(QStringLiteral("Presunto Cozido - 102")));
    EXPECT_TRUE(rotulos(carga.produtos).contains(QStringLiteral("Queijo Prato - 101")));
    EXPECT_EQ(carga.produtos.barras.last().valor, 8);
}

TEST_F(ConsultaGraficosClienteTest, AClientWithoutInvoicesGetsTwelveZeroMonthsAndNoProducts)
{
    sales::ClientesGraficos outro;
    // No head office is set, so the set is client 901 alone.
    outro.codigoCliente = 901;
    ConsultaGraficosCliente consulta(*dm, outro, 1);
    const Carga carga = carrega(consulta);
    EXPECT_EQ(rotulos(carga.valor), mesesDoPeriodo());
    // The parentheses matter: they build twelve zeros, while braces would build a list of the two
    // values 12 and 0.
    EXPECT_EQ(valores(carga.valor), QList<double>(12, 0.0));
    // The month charts still have bars, so an empty chart is recognised by having no positive
    // value; the product chart has no bars at all.
    EXPECT_FALSE(carga.valor.temValorPositivo());
    EXPECT_FALSE(carga.peso.temValorPositivo());
    EXPECT_TRUE(carga.produtos.barras.isEmpty());
}

} // namespace
