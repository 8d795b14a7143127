// The desk's "&Perfil do Cliente": the profile of the current row of the
// tab the agent is on.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "data/Query.h"
#include "desk/PainelMinhasVendas.h"
#include "desk/TF_Telemarketing.h"
#include "framework/ActionButton.h"
#include "framework/DBBandedGrid.h"
#include "profile/TF_TelemarketingPerfilCliente.h"
#include "sales/client/PerfilCliente.h"
#include "sales/module/TDMTelemarketing.h"

#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace orvex::test {
namespace {

using desk::TF_Telemarketing;
using profile::TF_TelemarketingPerfilCliente;

// The desk opens the profile as a modal dialog, so a handler stands in for the user: it copies
// what the profile loaded into `abertos` and closes it at once. A test chooses a row, clicks the
// button and then reads `abertos`.
class PerfilDaMesa : public DeskTest {
protected:
    // What the profile loaded, read while it is shown.
    struct Aberto {
        double cliente = 0;
        double empresa = 0;
        bool rede = false;
        // Starts at -1, which no real quantity can equal, so a value that was never read stands
        // out.
        int quantidade = -1;
        QStringList rede19;
    };

    void SetUp() override
    {
        DeskTest::SetUp();
        // Everything is copied here because the profile and its data module are gone once the
        // click returns.
        setModalHandler([this](QDialog *d) {
            auto *p = qobject_cast<TF_TelemarketingPerfilCliente *>(d);
            // Any other dialog is closed without being recorded, so the size of `abertos` counts
            // profile windows only.
            if (!p)
                return int(QDialog::Rejected);
            Aberto a;
            a.cliente = p->perfil()->codigoCliente();
            a.empresa = p->perfil()->codigoEmpresa();
            a.rede = p->perfil()->rede();
            a.quantidade = p->getCDS_UltimasCompras()->param(QStringLiteral("QTD")).toInt();
            // Key 19 holds the clients of the network; sorting gives a fixed order to compare
            // with.
            a.rede19 = rows(conn, QStringLiteral("SELECT numero FROM orvex.clausula_in WHERE chave = 19 ORDER BY 1"));
            abertos << a;
            return int(QDialog::Rejected);
        });
    }

    QList<Aberto> abertos;
};

TEST_F(PerfilDaMesa, OpensTheProfileOfTheQueueRow)
{
    TF_Telemarketing d;
    d.show();
    ASSERT_TRUE(d.B_PerfilCliente->isEnabled());
    // Moves off the row the desk opened on, so the profile must follow the current row.
    ASSERT_TRUE(d.CDS_Telemarketing.locate(QStringLiteral("CODIGO_CLIENTE"), 510.0));
    d.B_PerfilCliente->click();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].cliente, 510);
    EXPECT_EQ(abertos[0].empresa, 1);
    EXPECT_EQ(abertos[0].quantidade, 10);
    EXPECT_FALSE(abertos[0].rede);
    // A client without a network is alone in its own set.
    EXPECT_EQ(abertos[0].rede19, QStringList{"510"});
    EXPECT_EQ(d.codigo_cliente, 510);
    EXPECT_EQ(sales::DMTelemarketing(), nullptr) << "the profile was released";
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PerfilDaMesa, OpensTheProfileOfTheMySalesRow)
{
    // An order typed today by the login for a client of a network.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
        " codigo_representante, situacao, fechado, data_emissao, usuario_digitacao)"
        " VALUES (9150, 50, 1, 508, 7, 'A', 1, '2024-05-15 09:00', 'TESTE');"
        "INSERT INTO orvex_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_unidade_medida,"
        " peso_liquido) VALUES (1, '1', 'Arroz', 'UN', 5);"
        "INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
        " valor_unitario) VALUES (9150, 9150, 1, 2, 10)"));
    // Created after the inserts, so the desk can find the order when it loads its list.
    TF_Telemarketing d;
    d.show();
    d.PageControl1->setCurrentWidget(d.TabMinhasVendas);
    // Exactly one row, so the current row can only be the order of client 508.
    ASSERT_EQ(d.pnlMinhasVendas->View_MinhasVendas->rowCount(), 1);
    d.B_PerfilCliente->click();
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].cliente, 508);
    EXPECT_TRUE(abertos[0].rede);
    // The set holds 507 as well, although only 508 has an order in the list: it comes from the
    // network and not from the sales.
    EXPECT_EQ(abertos[0].rede19, (QStringList{"507", "508"}));
    EXPECT_EQ(d.cgc_matriz, u"99000000000199");
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
