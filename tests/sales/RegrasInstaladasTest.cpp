// Rule objects on the data module: a plain object installed as the
// module's owner receives the dataset events of its kind, with no form in
// between; the category check of the start of a call is such an object.
#include "CallFixture.h"

#include "sales/call/CategoriasAtendimento.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using Kind = sales::TelemarketingOwner::Kind;

namespace {

class RegrasInstaladasTest : public CallTest {};

TEST_F(RegrasInstaladasTest, ADataSetEventReachesTheInstalledRuleObject)
{
    db.exec(QStringLiteral(
        "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
        " codigo_representante, situacao) VALUES (900, 900, 1, 500, 7, 'E')"));
    sales::TDMTelemarketing modulo(nullptr, conn);
    // The rule object is no window: a plain object the form would create.
    FakeOwner regras(Kind::Atendimento);
    modulo.setOwner(&regras);
    abre(modulo.CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                             {QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    modulo.CDS_Pedido.edit();
    modulo.CDS_Pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("ligar antes"));
    modulo.post(modulo.CDS_Pedido);
    EXPECT_EQ(regras.calls, QStringList{QStringLiteral("CDS_PedidoBeforePost")});

    // Uninstalled, it hears nothing more.
    modulo.setOwner(nullptr);
    modulo.CDS_Pedido.edit();
    modulo.CDS_Pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("de novo"));
    modulo.post(modulo.CDS_Pedido);
    EXPECT_EQ(regras.calls.size(), 1);
}

TEST_F(RegrasInstaladasTest, TheTableGivesEachDataSetItsOwnerKindUpdateTableAndKey)
{
    sales::TDMTelemarketing modulo(nullptr, conn);
    EXPECT_EQ(modulo.dataSets().size(), 54);
    EXPECT_EQ(modulo.ownerKindOf(modulo.CDS_Pedido), Kind::Atendimento);
    EXPECT_EQ(modulo.ownerKindOf(modulo.CDS_Financeiro), Kind::PerfilCliente);
    EXPECT_EQ(modulo.ownerKindOf(modulo.CDS_Agente), Kind::Outro);
    EXPECT_EQ(modulo.CDS_ItemDistribuicaoRede.objectName(), u"CDS_ItemDistribuicaoRede");
    EXPECT_EQ(modulo.CDS_TempItemPedido.updateTable(), u"ORVEX_CRM.TEMP_ITEM_PEDIDO");
    EXPECT_EQ(modulo.CDS_UltimasCompras.updateTable(), u"ORVEX_VEN.PEDIDO");
    EXPECT_TRUE(modulo.CDS_Agente.updateTable().isEmpty());
}

TEST_F(RegrasInstaladasTest, TheCategoryCheckSetsTheSharedReferenceWhileItsModuleLives)
{
    // The warning of an empty category list is shown while the check's
    // module lives: the reference names a module then, and none afterwards.
    struct Espia : Dialogs {
        sales::TDMTelemarketing *visto = nullptr;
        QString texto;
        Button message(Kind, const QString &text, const QString &, Buttons, Button, bool) override
        {
            visto = sales::DMTelemarketing();
            texto = text;
            return Button::Ok;
        }
    };
    auto espia = std::make_unique<Espia>();
    Espia *e = espia.get();
    Dialogs::install(std::move(espia));

    sales::CategoriasAtendimento categorias(conn);
    EXPECT_EQ(categorias.buscaCategoriasPedido(1, 7, 500), 1);
    EXPECT_EQ(sales::DMTelemarketing(), nullptr);

    db.exec(QStringLiteral("DELETE FROM orvex_ven.categoria_pedido_representante"));
    EXPECT_EQ(categorias.buscaCategoriasPedido(1, 7, 500), 0);
    EXPECT_NE(e->visto, nullptr);
    EXPECT_TRUE(e->texto.startsWith(QStringLiteral("Categoria de Pedido não localizada!")));
    EXPECT_EQ(sales::DMTelemarketing(), nullptr);
    Dialogs::install(nullptr);
}

} // namespace
