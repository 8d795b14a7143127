// The item dialog's edit of its row, without the dialog: the quantity's
// exit and its price, the campaign the price function gets, the typed code
// and the list's filter, the unit kind, the confirm and the close.
#include "ItemPedidoFixture.h"
#include "ScriptedDialogs.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "sales/order/EdicaoItemPedido.h"
#include "sales/order/ListaPrecos.h"

#include <gtest/gtest.h>
#include <optional>

namespace orvex::test {
namespace {

using sales::EdicaoItemPedido;
using sales::ProdutoDigitado;
using Resultado = sales::ProdutoDigitado::Resultado;

const QString Quantidade = QStringLiteral("QUANTIDADE");
const QString ValorUnitario = QStringLiteral("VALOR_UNITARIO");
const QString TipoMedida = QStringLiteral("UNIDADE_MEDIDA_PEDIDO");

class EdicaoItemPedidoTest : public ItemPedidoFixture {
protected:
    // The base runs first, because the list and the header handed to the edit here come from it.
    void SetUp() override
    {
        ItemPedidoFixture::SetUp();
        edicao.DS_TempItem = &lista;
        edicao.cabecalho = cabecalho;
        // Records each text sent to the weight label. An empty optional means that the label is
        // hidden, which differs from an empty text.
        edicao.mostraPesoMedio = [this](const std::optional<QString> &texto) { pesoMedio.append(texto); };
    }
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.empty());
        edicao.detalhes().Q_EstoqueVendas.close();
        // The confirm test installs a handler that refers to its own local list. That list is gone
        // once the test body ends, so the handler must be removed before the base can touch the
        // data set again.
        lista.setHandler(data::DataSet::Event::AfterPost, {});
        ItemPedidoFixture::TearDown();
    }

    // The list on product `produto` in edit with these values (null for a
    // value left out).
    void linhaEmEdicao(double produto, std::optional<double> quantidade, std::optional<double> preco)
    {
        // Drops whatever edit the previous case left open, so that moving to another row cannot
        // carry its pending values along.
        if (lista.isEditing())
            lista.cancel();
        // A failed assertion here leaves only this helper. The calling test goes on and reports
        // its own failures.
        ASSERT_TRUE(lista.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto));
        lista.edit();
        // A missing value is written as null and not as zero, since several cases expect the two
        // to be treated differently.
        lista.field(Quantidade).setValue(quantidade ? QVariant(*quantidade) : QVariant());
        lista.field(ValorUnitario).setValue(preco ? QVariant(*preco) : QVariant());
    }

    // The log of price function calls grows over the whole test, so a loop has to compare the
    // count before and after its own call.
    int chamadasPreco() { return db.scalar(QStringLiteral("SELECT count(*) FROM public.teste_ppl")).toInt(); }
    double produtoAtual() { return lista.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble(); }

    ScriptedDialogs dialogs;
    EdicaoItemPedido edicao{conn};
    QList<std::optional<QString>> pesoMedio;
};

TEST_F(EdicaoItemPedidoTest, LeavingTheQuantityKeepsOrReplacesThePrice)
{
    precos(9, 10); // the proposal: 9
    // A price is kept if the quantity did not change (3 to 3 keeps 9.5) or if the table is a mix
    // table. Otherwise the proposal replaces it, as from 3 to 4. A null or zero price counts as
    // missing and takes the proposal, 9, even in a mix table.
    const struct {
        const char *nome;
        std::optional<double> preco;
        // `anterior` is in the row when the field is entered, and `nova` is written before it is
        // left.
        double anterior, nova;
        bool mix;
        double esperado;
    } casos[] = {
        {"sem preco: a proposta", std::nullopt, 0, 3, false, 9},
        {"mesma quantidade: o preco fica", 9.5, 3, 3, false, 9.5},
        {"outra quantidade: a proposta", 9.5, 3, 4, false, 9},
        {"tabela mix: o preco fica", 9.5, 3, 4, true, 9.5},
        {"tabela mix sem preco: a proposta", 0.0, 3, 4, true, 9},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        edicao.cabecalho.tabelaQuantidadePrevista = c.mix;
        linhaEmEdicao(123, c.anterior, c.preco);
        // Enter, change, exit is the order the dialog uses. The exit decides by comparing the new
        // quantity with the earlier one, so the steps cannot be swapped.
        edicao.edtQuantidadeEnter();
        lista.field(Quantidade).setValue(c.nova);
        edicao.edtQuantidadeExit(QStringLiteral("123"), QStringLiteral("UN"));
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), c.esperado);
        // The exit also refreshes the total from the price it settled on: 3 × 9 = 27 in the first
        // case, 4 × 9.5 = 38 for the mix table.
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), c.nova * c.esperado);
        // The next exit compares with the quantity just left.
        EXPECT_DOUBLE_EQ(edicao.FQuantidadeOLD, c.nova);
    }
    // 123 goes by the unit: the label shows the weight of the quantity per
    // package, 4 × 1.2 / 12.
    ASSERT_FALSE(pesoMedio.isEmpty());
    // The text has three decimals and a decimal comma, so it also depends on the number format in
    // use.
    EXPECT_EQ(pesoMedio.last(), QStringLiteral("Peso Médio: 0,400"));
    // The field holds the product's own weight, not the 0.4 shown in the label.
    EXPECT_DOUBLE_EQ(edicao.FPesoMedio, 1.2);
}

TEST_F(EdicaoItemPedidoTest, ThePriceFunctionGetsTheRowsCampaignElseTheOpenersOne)
{
    // Differs from the row's campaign 4 and from 0, so the logged number tells which source was
    // used.
    edicao.idCampanhaFifo = 9;
    // A list without the campaign column (the order editor's kind of row).
    data::DataSet semCampanha{conn};
    // ID_CAMPANHA_FIFO is left out on purpose. The test turns on whether the column exists, not
    // only on its value.
    for (const char *campo : {"SEQUENCIAL_PRODUTO", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL",
                              "SEQUENCIAL_ITEM_PEDIDO"})
        semCampanha.addField(QString::fromLatin1(campo), QMetaType(QMetaType::Double));
    for (const char *campo : {"CODIGO_PRODUTO", "UNIDADE_MEDIDA_PEDIDO"})
        semCampanha.addField(QString::fromLatin1(campo), QMetaType(QMetaType::QString));
    semCampanha.createDataSet();
    semCampanha.append();
    semCampanha.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(123);
    semCampanha.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("123"));
    // A stored item's number, which must reach the function: it appears as 55 in the third case,
    // where the list's own rows give 0.
    semCampanha.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).setValue(55);
    semCampanha.field(Quantidade).setValue(3);
    semCampanha.post();

    const struct {
        const char *nome;
        data::DataSet *linha;
        QVariant campanhaNaLinha;
        // In the first case the weight 3.6 is the quantity 3 times the unit weight 1.2, and the
        // final 4 is the row's campaign.
        QString chamada; // tabela produto condicao linha peso qtde_prevista item campanha
    } casos[] = {
        {"a campanha da linha", &lista, 4.0, QStringLiteral("10 123 2 4 3.6 0 0 4")},
        // The column is there but empty: no campaign, not the opener's.
        {"coluna vazia", &lista, QVariant(), QStringLiteral("10 123 2 4 3.6 0 0 0")},
        {"sem a coluna: a do abridor", &semCampanha, QVariant(), QStringLiteral("10 123 2 4 3.6 0 55 9")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.linha == &lista) {
            linhaEmEdicao(123, 3, std::nullopt);
            // The second case writes a null here. The column then still decides, so the call
            // carries 0 and not the opener's 9.
            lista.field(QStringLiteral("ID_CAMPANHA_FIFO")).setValue(c.campanhaNaLinha);
        }
        edicao.DS_TempItem = c.linha;
        edicao.calculaPrecoItem(QStringLiteral("123"), QStringLiteral("UN"));
        EXPECT_EQ(ultimaChamada(), c.chamada);
    }
}

TEST_F(EdicaoItemPedidoTest, ATypedCodeTakesItsRowAndFillsAMissingPrice)
{
    // With 0 as the first price the second one is proposed; the quantity test above passes 9 and
    // 10 and gets 9.
    precos(0, 10); // the proposal: 10
    const struct {
        const char *nome;
        std::optional<double> preco;
        double esperado;
        int chamadas;
    } casos[] = {
        {"sem preco: a proposta", std::nullopt, 10, 1},
        {"com preco: o da linha", 11.0, 11, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Product 12 is prepared and posted first, so that the typed code finds it with or without
        // a price.
        linhaEmEdicao(12, 2, c.preco);
        lista.post();
        // 123 is in edit with a price not yet posted when the code is typed.
        linhaEmEdicao(123, 1, 7);
        pesoMedio.clear();
        const int antes = chamadasPreco();

        // The spaces around the code are ignored in the search.
        const ProdutoDigitado r = edicao.edtCodigoProdutoExit(QStringLiteral(" 12 "));
        EXPECT_EQ(r.resultado, Resultado::Localizado);
        EXPECT_EQ(r.tipoMedida, QStringLiteral("KG"));
        EXPECT_EQ(produtoAtual(), 12);
        // The row found is left in edit even when its price did not change, so the dialog can
        // write to it at once.
        EXPECT_EQ(lista.state(), data::DataSet::State::Edit);
        EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), c.esperado);
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 2 * c.esperado); // kilograms: quantity × price
        // The price function is asked only when the row has no price. A stored price of 11 costs
        // no call.
        EXPECT_EQ(chamadasPreco() - antes, c.chamadas);
        // Kilograms hide the label; the stock is the product's.
        ASSERT_FALSE(pesoMedio.isEmpty());
        EXPECT_EQ(pesoMedio.last(), std::nullopt);
        EXPECT_DOUBLE_EQ(edicao.detalhes().Q_EstoqueVendas.field(QStringLiteral("QTDE_DISPONIVEL_PRODUCAO")).asDouble(),
                         40);
        // The pending price of 123 went with the cancelled edit.
        lista.cancel();
        ASSERT_TRUE(lista.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 123.0));
        // The 7 was only pending. A null here proves that typing another code cancels the open
        // edit instead of posting it.
        EXPECT_TRUE(lista.field(ValorUnitario).isNull());
    }
}

TEST_F(EdicaoItemPedidoTest, ATypedCodeTheListsFilterHidesJoinsTheList)
{
    precos(0, 10);
    // The expected state tells the outcomes apart. A blank entry leaves the open edit alone, an
    // unknown code ends it and stays on the row, and a code that is found leaves its row in edit.
    const struct {
        const char *nome;
        QString codigo;
        Resultado resultado;
        double atual;
        data::DataSet::State estado;
        // The blank entry keeps the pending 7. For the row's own code, 123, the 7 is cancelled
        // first, so the price is missing and the proposal, 10, fills it.
        std::optional<double> preco; // of the current row
        int linhas;                  // the list shows
    } casos[] = {
        // Nothing typed: the row keeps its pending edit.
        {"em branco", QStringLiteral("  "), Resultado::Ignorado, 123, data::DataSet::State::Edit, 7.0, 1},
        {"desconhecido", QStringLiteral("999"), Resultado::NaoLocalizado, 123, data::DataSet::State::Browse,
         std::nullopt, 1},
        {"o da linha", QStringLiteral("123"), Resultado::Localizado, 123, data::DataSet::State::Edit, 10.0, 1},
        {"escondido pelo filtro", QStringLiteral("12"), Resultado::Localizado, 12, data::DataSet::State::Edit, 10.0,
         2},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Filtered as the call screen's product boxes filter the list.
        if (lista.isEditing())
            lista.cancel();
        // Each case rebuilds the filter, because a typed code can widen it and the next case would
        // start with more rows.
        lista.setFiltered(false);
        lista.setFilter(sales::ListaPrecos::filtroProdutos({123}));
        lista.setFiltered(true);
        linhaEmEdicao(123, 1, 7);

        EXPECT_EQ(edicao.edtCodigoProdutoExit(c.codigo).resultado, c.resultado);
        EXPECT_EQ(produtoAtual(), c.atual);
        EXPECT_EQ(lista.state(), c.estado);
        EXPECT_EQ(lista.field(ValorUnitario).isNull(), !c.preco.has_value());
        if (c.preco) {
            EXPECT_DOUBLE_EQ(valor("VALOR_UNITARIO"), *c.preco);
        }
        // Only the hidden product changes the count: the filter starts with 123 alone and admits
        // 12 as well, giving 2. It stays switched on throughout.
        EXPECT_EQ(lista.recordCount(), c.linhas);
        EXPECT_TRUE(lista.isFiltered());
    }
}

TEST_F(EdicaoItemPedidoTest, AListFilteredByARowTestKeepsItsHiddenProductsHidden)
{
    // A row test is code and not a text that could take in another product, so 12 stays out of
    // reach and the entry ends as not found.
    lista.setFilterRecord([](data::DataSet &ds) {
        return ds.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble() == 123;
    });
    lista.setFiltered(true);
    EXPECT_EQ(edicao.edtCodigoProdutoExit(QStringLiteral("12")).resultado, Resultado::NaoLocalizado);
    EXPECT_EQ(lista.recordCount(), 1);
    EXPECT_EQ(produtoAtual(), 123);
}

TEST_F(EdicaoItemPedidoTest, AUnitKindClearsTheQuantityAndNamesTheStoredItemsKind)
{
    // The order's stored item being altered ("Edit").
    data::DataSet itemPedido{conn};
    itemPedido.addField(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"), QMetaType(QMetaType::QString));
    itemPedido.createDataSet();
    itemPedido.append();
    edicao.CDS_ItemPedidoEdicao = &itemPedido;
    const struct {
        // `mascara` is the display format returned to the dialog: whole numbers for units, three
        // decimals for kilograms.
        QString tipo, descricao, mascara;
    } casos[] = {
        {QStringLiteral("UN"), QStringLiteral("Unidade"), QStringLiteral("0")},
        {QStringLiteral("KG"), QStringLiteral("Peso"), QStringLiteral(",0.000")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        // The row starts with a quantity of 5 and is posted. The click therefore has to open the
        // edit itself, and the clearing is visible.
        linhaEmEdicao(12, 5, 10);
        lista.post();
        EXPECT_EQ(edicao.rgTipoMedidaClick(c.tipo), c.mascara);
        EXPECT_EQ(lista.state(), data::DataSet::State::Edit);
        EXPECT_EQ(lista.field(TipoMedida).asString(), c.tipo);
        // Null, not zero: the user has to type the quantity again in the new unit.
        EXPECT_TRUE(lista.field(Quantidade).isNull());
        // The item has been open for writing since the append, so its description follows each
        // click.
        EXPECT_EQ(itemPedido.field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).asString(), c.descricao);
    }
    // A stored item not in edit is left alone.
    itemPedido.post();
    // The loop ended with "Peso". A write to the posted item would turn it into "Unidade".
    edicao.rgTipoMedidaClick(QStringLiteral("UN"));
    EXPECT_EQ(itemPedido.field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("Peso"));
}

TEST_F(EdicaoItemPedidoTest, TheConfirmPostsTheRowWithAUnitKindThenChecksTheTypedTexts)
{
    QStringList postados;
    lista.setHandler(data::DataSet::Event::AfterPost,
                     [&](data::DataSet &ds) { postados << ds.field(TipoMedida).asString(); });
    const struct {
        const char *nome;
        // Null makes the confirm take the selected kind. A kind already in the row wins over the
        // selection, so UN stays although KG is selected.
        QVariant tipoNaLinha;
        // `quantidade` and `preco` are the texts in the entry fields. They are separate from the
        // row, which holds 2 and 10 in every case.
        QString selecionado, quantidade, preco;
        QString postado;
        std::optional<sales::RecusaItem::Campo> recusa;
    } casos[] = {
        {"sem tipo: o selecionado", QVariant(), "KG", "2", "10", "KG", std::nullopt},
        {"com tipo: o da linha", QStringLiteral("UN"), "KG", "2", "10", "UN", std::nullopt},
        // The row is posted before the texts refuse.
        {"quantidade zero", QVariant(), "UN", "0", "10", "UN", sales::RecusaItem::Campo::Quantidade},
        {"preco zero", QVariant(), "UN", "2", "0", "UN", sales::RecusaItem::Campo::ValorUnitario},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        postados.clear();
        linhaEmEdicao(123, 2, 10);
        lista.field(TipoMedida).setValue(c.tipoNaLinha);
        // Emptied so that the 20 checked below can only come from the confirm itself.
        lista.field(QStringLiteral("VALOR_TOTAL")).setValue(QVariant());
        const auto recusa = edicao.B_GravaClick(c.selecionado, c.quantidade, c.preco);
        // Exactly one entry is expected, so the row must be posted once and with its kind already
        // set.
        EXPECT_EQ(postados, QStringList{c.postado});
        EXPECT_EQ(lista.state(), data::DataSet::State::Edit);
        // Worked out from the row, 2 × 10, even when the typed quantity or price is "0" and the
        // item is refused.
        EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 20);
        EXPECT_EQ(recusa.has_value(), c.recusa.has_value());
        // Guards both dereferences. The line above already reports a refusal present on one side
        // only.
        if (recusa && c.recusa) {
            EXPECT_EQ(recusa->campo, *c.recusa);
        }
    }
}

TEST_F(EdicaoItemPedidoTest, ClosingWritesZeroForAnEmptyQuantityOrPriceOfARowInEdit)
{
    const struct {
        const char *nome;
        std::optional<double> quantidade, preco;
        bool emEdicao;
        // An empty optional here means that the field must still be null after the close.
        std::optional<double> quantidadeDepois, precoDepois;
    } casos[] = {
        {"vazios", std::nullopt, std::nullopt, true, 0.0, 0.0},
        {"quantidade zero", 0.0, 5.0, true, 0.0, 5.0},
        {"preco vazio", 3.0, std::nullopt, true, 3.0, 0.0},
        {"fora de edicao", std::nullopt, std::nullopt, false, std::nullopt, std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        linhaEmEdicao(123, c.quantidade, c.preco);
        if (!c.emEdicao)
            lista.post();
        // Only nulls of an open edit become 0: a price of 5 or a quantity of 3 is kept. In the
        // last case the row has been posted, so both fields stay null.
        edicao.FormClose();
        for (const auto &[campo, esperado] : {std::pair{Quantidade, c.quantidadeDepois}, std::pair{ValorUnitario, c.precoDepois}}) {
            EXPECT_EQ(lista.field(campo).isNull(), !esperado.has_value()) << campo.toStdString();
            if (esperado) {
                EXPECT_DOUBLE_EQ(lista.field(campo).asDouble(), *esperado) << campo.toStdString();
            }
        }
    }
}

TEST_F(EdicaoItemPedidoTest, LeavingTheNotesConfirmsOnlyAnItemWithQuantityAndPrice)
{
    const struct {
        std::optional<double> quantidade, preco;
        bool confirma;
    } casos[] = {
        {2.0, 10.0, true}, {0.0, 10.0, false}, {2.0, 0.0, false}, {std::nullopt, std::nullopt, false},
    };
    for (const auto &c : casos) {
        // The four cases show that both values must be non-zero. A null counts like a zero, and
        // one good value is not enough.
        linhaEmEdicao(123, c.quantidade, c.preco);
        EXPECT_EQ(edicao.edtObservacaoExit(), c.confirma);
    }
}

TEST_F(EdicaoItemPedidoTest, OpeningTakesTheRowsCodeAndKindAndPicksTheFocus)
{
    // This flag is what makes the unit price read-only; the second half of the test clears it and
    // expects the field to be open.
    edicao.cabecalho.acordoAcrescentaPreco = true;
    linhaEmEdicao(12, 4, 10);
    const sales::AberturaItem kg = edicao.FormShow();
    EXPECT_EQ(kg.codigoProduto, QStringLiteral("12"));
    EXPECT_EQ(kg.tipoMedida, QStringLiteral("KG"));
    EXPECT_TRUE(kg.focoNaQuantidade);
    EXPECT_TRUE(kg.valorUnitarioSomenteLeitura);
    // Opening works out the total, 4 × 10. The stock checked below is also 40, but it comes from
    // its own query.
    EXPECT_DOUBLE_EQ(valor("VALOR_TOTAL"), 40);
    // Opening also takes over the quantity, so leaving the field unchanged does not count as a new
    // quantity.
    EXPECT_DOUBLE_EQ(edicao.FQuantidadeOLD, 4);
    EXPECT_DOUBLE_EQ(edicao.detalhes().Q_EstoqueVendas.field(QStringLiteral("QTDE_DISPONIVEL_PRODUCAO")).asDouble(), 40);

    // A row without a code: the code entry, cleared, takes the focus.
    edicao.cabecalho.acordoAcrescentaPreco = false;
    linhaEmEdicao(123, std::nullopt, std::nullopt);
    // A code made only of spaces counts as no code. The unit kind is still found, and the null
    // quantity is remembered as 0.
    lista.field(QStringLiteral("CODIGO_PRODUTO")).setValue(QStringLiteral("  "));
    const sales::AberturaItem semCodigo = edicao.FormShow();
    EXPECT_EQ(semCodigo.codigoProduto, QString());
    EXPECT_EQ(semCodigo.tipoMedida, QStringLiteral("UN"));
    EXPECT_FALSE(semCodigo.focoNaQuantidade);
    EXPECT_FALSE(semCodigo.valorUnitarioSomenteLeitura);
    EXPECT_DOUBLE_EQ(edicao.FQuantidadeOLD, 0);
}

TEST_F(EdicaoItemPedidoTest, WithoutARowNothingIsWrittenOrAsked)
{
    // Has one column and no rows, so each call must stop before it asks for a field that does not
    // exist here.
    data::DataSet vazia{conn};
    vazia.addField(Quantidade, QMetaType(QMetaType::Double));
    vazia.createDataSet();
    // The cast gives both entries the same pointer type, which the braced list needs in order to
    // be deduced.
    for (data::DataSet *ds : {static_cast<data::DataSet *>(nullptr), &vazia}) {
        SCOPED_TRACE(ds ? "lista vazia" : "sem lista");
        edicao.DS_TempItem = ds;
        edicao.calculaTotalItem(QStringLiteral("UN"));
        edicao.edtQuantidadeExit(QStringLiteral("123"), QStringLiteral("UN"));
        // Without a row there is no mask to apply, so the answer is empty rather than a default
        // format.
        EXPECT_EQ(edicao.rgTipoMedidaClick(QStringLiteral("KG")), std::nullopt);
        EXPECT_EQ(edicao.edtCodigoProdutoExit(QString()).resultado, Resultado::Ignorado);
        edicao.AtualizarEstoqueVendas();
        edicao.FormClose();
    }
    // Checked after both rounds: no label text was sent, the price function was not called and the
    // stock query was not opened.
    EXPECT_TRUE(pesoMedio.isEmpty());
    EXPECT_EQ(chamadasPreco(), 0);
    EXPECT_FALSE(edicao.detalhes().Q_EstoqueVendas.isActive());
}

} // namespace
} // namespace orvex::test
