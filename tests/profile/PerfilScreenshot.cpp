// The README's picture of the customer profile, taken on the demo data. Not
// part of the suite (the test is disabled); to take it again:
//   ORVEX_SCREENSHOT=docs/perfil.png build/tests/profile/orvex_profile_tests
//     --gtest_also_run_disabled_tests --gtest_filter='PerfilScreenshot.*'
// (with the environment scripts/test sets up for the test cluster).
#include "TestDatabase.h"

#include "data/Connection.h"
#include "db/Database.h"
#include "db/SessionSetup.h"
#include "framework/Modal.h"
#include "profile/TF_TelemarketingPerfilCliente.h"

#include <QApplication>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace orvex::test {
namespace {

TEST(PerfilScreenshot, DISABLED_BranchOfANetworkOnItsCharts)
{
    const QString arquivo = qEnvironmentVariable("ORVEX_SCREENSHOT");
    ASSERT_FALSE(arquivo.isEmpty()) << "ORVEX_SCREENSHOT names the picture to write";
    TestDatabase demo(TestDatabase::demoTemplate());
    data::Connection conn;
    conn.setParams(demo.connectionParams());
    conn.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    conn.setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
    conn.open();
    db::setConnection(&conn);
    {
        // A store of the Super Bortolotto network with a half year of invoices.
        const QString cliente = demo.scalar(QStringLiteral(
            "SELECT c.codigo_cliente FROM orvex_fin.cliente c WHERE c.cgc_matriz IS NOT NULL AND c.cgc <> c.cgc_matriz"
            " ORDER BY (SELECT count(*) FROM orvex_ven.nota_saida n WHERE n.codigo_cliente = c.codigo_cliente) DESC,"
            " c.codigo_cliente LIMIT 1"));
        const QString cnpj = demo.scalar(QStringLiteral("SELECT cgc FROM orvex_fin.cliente WHERE codigo_cliente = ") + cliente);
        const QString matriz =
            demo.scalar(QStringLiteral("SELECT cgc_matriz FROM orvex_fin.cliente WHERE codigo_cliente = ") + cliente);
        profile::TF_TelemarketingPerfilCliente tela;
        bool salvou = false;
        setModalHandler([&](QDialog *d) {
            d->resize(1280, 860);
            // Window events first (the activation puts the lower tabs on
            // their first page), then the charts.
            QApplication::processEvents();
            tela.PageControl2->setCurrentWidget(tela.TabGraficos);
            QCoreApplication::sendPostedEvents();
            salvou = d->grab().save(arquivo);
            return int(QDialog::Rejected);
        });
        tela.carregaTelemarketingPerfilCliente(cliente.toDouble(), 10, 1, cnpj, matriz);
        setModalHandler({});
        EXPECT_TRUE(salvou) << arquivo.toStdString();
    }
    db::setConnection(nullptr);
    conn.close();
}

} // namespace
} // namespace orvex::test
