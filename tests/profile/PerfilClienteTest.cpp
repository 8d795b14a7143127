// The customer profile's rules on its data module, without the window.
#include "PerfilFixture.h"

#include "data/Query.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace orvex::test {
namespace {

using sales::PerfilCliente;

// The number of client 500, a branch; `CnpjMatriz` below is that of its head office, client 600.
// Both are handed to `carrega`, which takes them from its caller.
const QString Cnpj = QStringLiteral("11111111000111");
const QString CnpjMatriz = QStringLiteral("33333333000133");

// The tests call `carrega` with client, quantity, company, CNPJ and head-office CNPJ, then read
// the data sets of `dm` that it opened. The head-office CNPJ decides whether the client is treated
// alone or with its network.
class PerfilClienteTest : public PerfilTest {};

TEST_F(PerfilClienteTest, TheLimitPanelShowsTheNetworkOnlyForABranch)
{
    // The client alone owes more than its limit; its network does not. Its
    // twelve approved orders wait to be invoiced: 180.00 (the four of
    // product 1, weighed in KG, are worth 25.00 each).
    struct Caso {
        QString matriz;
        QString legenda;
        // Compared by address, to show which of the two data sets the panel points at and not
        // merely that the values agree.
        const data::DataSet *dados;
        double saldo;
        sales::CorRgb cor;
    };
    // For the network 10000 - 7000 - 180 leaves 2820, shown in navy; for the client alone 5000 -
    // 6000 - 180 gives -1180, shown in red. A head-office CNPJ of blanks counts as none.
    const Caso casos[] = {
        {CnpjMatriz, QStringLiteral("Limite Crédito - Rede"), &dm->CDS_FinanceiroRede, 10000 - 7000 - 180, {0, 0, 128}},
        {QString(), QStringLiteral("Limite Crédito - Cliente"), &dm->CDS_Financeiro, 5000 - 6000 - 180, {255, 0, 0}},
        {QStringLiteral("   "), QStringLiteral("Limite Crédito - Cliente"), &dm->CDS_Financeiro, -1180, {255, 0, 0}},
    };
    for (const Caso &c : casos) {
        perfil->carrega(500, 10, 1, Cnpj, c.matriz);
        const sales::PainelLimiteCredito painel = perfil->painelLimite();
        EXPECT_EQ(painel.legenda, c.legenda) << c.matriz.toStdString();
        // Stops here on a mismatch, because the lines below read through `painel.dados`.
        ASSERT_EQ(painel.dados, c.dados) << c.matriz.toStdString();
        EXPECT_DOUBLE_EQ(painel.dados->field(QStringLiteral("SALDO")).asDouble(), c.saldo) << c.matriz.toStdString();
        EXPECT_EQ(painel.corSaldo, c.cor) << c.matriz.toStdString();
        // The latest block, to the minute (a later release does not count).
        EXPECT_EQ(painel.dados->field(QStringLiteral("ULTIMO_BLOQUIEO")).asString(), u"02/04/2024 08:05");
        // Both data sets must offer every field of the list, since the same panel shows either
        // one.
        for (const QString &campo : PerfilCliente::CamposLimite)
            EXPECT_NE(painel.dados->findField(campo), nullptr) << campo.toStdString();
    }
    // Zero is not yet a debt: red starts just below it.
    EXPECT_EQ(PerfilCliente::corSaldo(0), (sales::CorRgb{0, 0, 128}));
    EXPECT_EQ(PerfilCliente::corSaldo(-0.01), (sales::CorRgb{255, 0, 0}));
}

TEST_F(PerfilClienteTest, ClientSetsOfKeysOneAndNineteen)
{
    struct Caso {
        double cliente;
        QString cnpj, matriz;
        QStringList rede;
    };
    // Client 600 is the head office of 500 and 700, yet with no head-office CNPJ passed in it gets
    // only itself: the network is looked up through that argument alone.
    const Caso casos[] = {
        // A branch: its head office and every branch of it.
        {500, Cnpj, CnpjMatriz, {"500", "600", "700"}},
        // A branch without a CNPJ of its own still gets its network, and no
        // client whose CNPJ or head-office CNPJ is empty.
        {500, QString(), CnpjMatriz, {"500", "600", "700"}},
        {500, QStringLiteral("  "), CnpjMatriz, {"500", "600", "700"}},
        // No head office: the client alone, even the head office itself.
        {600, CnpjMatriz, QString(), {"600"}},
        {800, QString(), QString(), {"800"}},
    };
    for (const Caso &c : casos) {
        perfil->carrega(c.cliente, 10, 1, c.cnpj, c.matriz);
        // Key 1 holds the client alone in every case, while key 19 below widens to the network.
        // Each load must also replace the numbers left by the previous one, or the sets would grow
        // from case to case.
        EXPECT_EQ(chave(PerfilCliente::ChaveCliente), QStringList{QString::number(c.cliente)}) << c.cliente;
        EXPECT_EQ(chave(PerfilCliente::ChaveRede), c.rede) << c.cliente << " " << c.cnpj.toStdString() << "/" << c.matriz.toStdString();
    }
    // The credit summary reads key 1: the client alone.
    perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
    EXPECT_EQ(dm->CDS_DadosCredito.recordCount(), 1);
    EXPECT_EQ(dm->CDS_DadosCredito.field(QStringLiteral("CODIGO_CLIENTE")).asInteger(), 500);
}

TEST_F(PerfilClienteTest, TitleBoxesSetOnlyTheirOwnParameter)
{
    struct Caso {
        bool liquidados, abertos;
        QStringList titulos;
    };
    // T1 is the open title and T2 the settled one. With both boxes clear the list is empty, not
    // unfiltered.
    const Caso casos[] = {
        {false, true, {"T1"}}, {true, false, {"T2"}}, {true, true, {"T1", "T2"}}, {false, false, {}}};
    // Walks the whole data set in its own order and leaves it at the end, so nothing after it may
    // count on a current row.
    auto titulos = [this] {
        QStringList t;
        for (dm->CDS_TitulosReceber.first(); !dm->CDS_TitulosReceber.eof(); dm->CDS_TitulosReceber.next())
            t << dm->CDS_TitulosReceber.field(QStringLiteral("NUMERO_TITULO")).asString();
        return t;
    };
    for (const Caso &c : casos) {
        // The two flags are set before `carrega`, which turns them into the query's parameters.
        perfil->liquidados = c.liquidados;
        perfil->abertos = c.abertos;
        perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
        EXPECT_EQ(titulos(), c.titulos) << c.liquidados << c.abertos;
    }
    // From "Em Aberto" alone: ticking "Liquidados" shows both, then clearing
    // "Em Aberto" leaves "Liquidados" as it was.
    perfil->liquidados = false;
    perfil->abertos = true;
    perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
    // Unlike setting the flag, this reads the list again at once, with no new `carrega`.
    perfil->filtraLiquidados(true);
    EXPECT_EQ(titulos(), (QStringList{"T1", "T2"}));
    perfil->filtraAbertos(false);
    EXPECT_EQ(titulos(), QStringList{"T2"});
    // Clearing "Em Aberto" must leave the other box's parameter at 1; if it were reset as well, T2
    // would vanish too.
    EXPECT_EQ(dm->CDS_TitulosReceber.param(QStringLiteral("LIQUIDADOS")).toInt(), 1);
    perfil->filtraLiquidados(false);
    EXPECT_EQ(titulos(), QStringList{});
    EXPECT_EQ(dm->CDS_TitulosReceber.param(QStringLiteral("ABERTOS")).toInt(), 0);
}

TEST_F(PerfilClienteTest, PurchaseListCaptionAndEveryOrder)
{
    perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
    // The client has twelve orders and the quantity 10 cuts the list to the newest ten, 12 down to
    // 3.
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 10);
    EXPECT_EQ(perfil->legendaUltimasCompras(), u"10 Últimas Compras");
    dm->CDS_UltimasCompras.first();
    EXPECT_EQ(dm->CDS_UltimasCompras.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger(), 12) << "newest first";

    // Lifts the limit, so all twelve appear and the number leaves the caption.
    perfil->listarTodasAsCompras();
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 12);
    EXPECT_EQ(perfil->legendaUltimasCompras(), u"Últimas Compras");
    // A new show reopens with what the list holds now.
    perfil->reabreUltimasCompras();
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 12);
    EXPECT_EQ(perfil->legendaUltimasCompras(), u"Últimas Compras");

    // A new load sets the limit again. Three rows come back, but the caption carries no number: of
    // the quantities tried here, only 10 gives a numbered one.
    perfil->carrega(500, 3, 1, Cnpj, CnpjMatriz);
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 3);
    EXPECT_EQ(perfil->legendaUltimasCompras(), u"Últimas Compras");
}

TEST_F(PerfilClienteTest, DescriptionFilterPatterns)
{
    // No value means no filter. A lone "0" counts as empty, but "00" is a real search text. An
    // apostrophe stays single in the pattern.
    const std::pair<QString, std::optional<QString>> casos[] = {
        {QString(), std::nullopt},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("abc"), QStringLiteral("%abc%")},
        {QStringLiteral("d'Á"), QStringLiteral("%d'Á%")},
        {QStringLiteral("00"), QStringLiteral("%00%")},
    };
    for (const auto &[texto, padrao] : casos)
        EXPECT_EQ(PerfilCliente::filtroDescricao(texto), padrao) << texto.toStdString();
}

TEST_F(PerfilClienteTest, ColourOfEachSituation)
{
    // The text is matched with its case, so "aprovado" has no colour. An invoiced order is
    // recognised by its beginning, whatever invoice numbers follow, even none. No value means that
    // the situation sets no colour.
    const std::pair<QString, std::optional<sales::CorRgb>> casos[] = {
        {QStringLiteral("Pendente"), sales::CorRgb{0x1E, 0x90, 0xFF}},
        {QStringLiteral("Incompleto"), sales::CorRgb{255, 0, 0}},
        {QStringLiteral("Em Expedição"), sales::CorRgb{0x3C, 0xB3, 0x71}},
        {QStringLiteral("Expedido"), sales::CorRgb{0, 128, 0}},
        {QStringLiteral("Aprovado"), sales::CorRgb{0, 0, 255}},
        {QStringLiteral("Cancelado"), sales::CorRgb{0x8C, 0x00, 0x8C}},
        {QStringLiteral("Faturado NF: 4512, 4513"), sales::CorRgb{0, 0, 0}},
        {QStringLiteral("Faturado NF: "), sales::CorRgb{0, 0, 0}},
        {QStringLiteral("Reprovado"), sales::CorRgb{0xFF, 0x6F, 0x28}},
        {QString(), std::nullopt},
        {QStringLiteral("aprovado"), std::nullopt},
    };
    for (const auto &[texto, cor] : casos)
        EXPECT_EQ(PerfilCliente::corSituacao(texto), cor) << texto.toStdString();
}

TEST_F(PerfilClienteTest, CutsBandFollowsTheCompanysAutomaticCuts)
{
    // Only 1 shows the band; 2 is not taken as true.
    const std::pair<const char *, bool> casos[] = {{"1", true}, {"0", false}, {"2", false}};
    for (const auto &[valor, mostra] : casos) {
        db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET corte_automatico_pedido = %1").arg(QLatin1String(valor)));
        // Asked without a new `carrega`, so the parameter is read from the database on each call.
        EXPECT_EQ(perfil->mostraCortes(1), mostra) << valor;
    }
    EXPECT_FALSE(perfil->mostraCortes(2)) << "a company without sales parameters";
}

TEST_F(PerfilClienteTest, RegistrationNumberMaskByPersonType)
{
    // The masks are configuration, not constants in the code, so the row must exist before the
    // profile loads.
    db.exec(QStringLiteral("INSERT INTO orvex.config_orvex (id_config_orvex, mascara_cnpj, mascara_cpf)"
                           " VALUES (1, '99.999.999/9999-99;0;_', '999.999.999-99;0;_')"));
    // J takes the CNPJ mask and F the CPF mask; any other type shows the digits as stored.
    const std::tuple<const char *, const char *, QString> casos[] = {
        {"J", "11111111000111", QStringLiteral("11.111.111/0001-11")},
        {"F", "12345678901", QStringLiteral("123.456.789-01")},
        {"X", "12345678901", QStringLiteral("12345678901")},
    };
    for (const auto &[tipo, numero, mostrado] : casos) {
        // Entity 100 is the one behind client 500, so the load below must come after this update
        // to show the new type and number.
        db.exec(QStringLiteral("UPDATE orvex_ven.entidade SET tipo_entidade = '%1', cpf_cnpj = '%2' WHERE id_entidade = 100")
                    .arg(QLatin1String(tipo), QLatin1String(numero)));
        perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
        // `displayText` is the masked form; the column itself holds bare digits.
        EXPECT_EQ(dm->CDS_Cliente.field(QStringLiteral("CPF_CNPJ")).displayText(), mostrado) << tipo;
    }
}

TEST_F(PerfilClienteTest, CancellingAsksThenOpensTheWindowAndReadsTheListAgain)
{
    ScriptedDialogs dialogs;
    // A quantity of 0 lists every order, so the counts below start from the full twelve.
    perfil->carrega(500, 0, 1, Cnpj, CnpjMatriz);
    ASSERT_TRUE(dm->CDS_UltimasCompras.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), 5.0));
    EXPECT_TRUE(perfil->podeCancelar());
    EXPECT_EQ(perfil->sequencialPedidoSelecionado(), 5);
    QList<double> abertos;
    // Stands in for the cancellation window and records which order it was given.
    perfil->abreCancelamento = [&](double pedido) {
        abertos << pedido;
        // What the window does: the order leaves the list.
        db.exec(QStringLiteral("DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido = 5;"
                               "DELETE FROM orvex_ven.pedido WHERE sequencial_pedido = 5"));
    };

    dialogs.answer(Dialogs::Button::No);
    perfil->cancelaPedido();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{"Deseja cancelar o pedido selecionado ?"});
    // Answering No opens no window and leaves the list at twelve.
    EXPECT_TRUE(abertos.isEmpty());
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 12);

    dialogs.answer(Dialogs::Button::Yes);
    perfil->cancelaPedido();
    EXPECT_EQ(dialogs.takeTexts(), QStringList{"Deseja cancelar o pedido selecionado ?"});
    EXPECT_EQ(abertos, QList<double>{5});
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 11) << "the list was read again";

    // A window that fails: its error reaches the caller, the list is read again.
    ASSERT_TRUE(dm->CDS_UltimasCompras.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), 6.0));
    // Deletes first and throws afterwards, so the fall from 11 to 10 can only be seen if the list
    // is read again on the error path too.
    perfil->abreCancelamento = [&](double) {
        db.exec(QStringLiteral("DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido = 6;"
                               "DELETE FROM orvex_ven.pedido WHERE sequencial_pedido = 6"));
        throw std::runtime_error("falhou");
    };
    dialogs.answer(Dialogs::Button::Yes);
    EXPECT_THROW(perfil->cancelaPedido(), std::runtime_error);
    // Removes the question just asked, so that the empty check at the end proves no new one came.
    dialogs.takeTexts();
    EXPECT_EQ(dm->CDS_UltimasCompras.recordCount(), 10);

    // No current row: nothing is asked.
    perfil->carrega(801, 10, 1, QString(), QString());
    EXPECT_FALSE(perfil->podeCancelar());
    perfil->cancelaPedido();
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(PerfilClienteTest, TheModuleForwardsTheProfilesEvents)
{
    // A new stored item takes the order selected in the purchase list.
    perfil->carrega(500, 10, 1, Cnpj, CnpjMatriz);
    ASSERT_TRUE(dm->CDS_UltimasCompras.locate(QStringLiteral("SEQUENCIAL_PEDIDO"), 7.0));
    // Opened for order 7, the same one selected in the purchase list, so that the appended item
    // belongs to the set.
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 7.0}});
    dm->CDS_ItemPedidoEdicao.append();
    EXPECT_EQ(dm->CDS_ItemPedidoEdicao.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger(), 7);
    // Drops the appended item, which was never posted.
    dm->CDS_ItemPedidoEdicao.cancel();
}

} // namespace
} // namespace orvex::test
