/*
 * Applies the item dialog's actions to the current row of DS_TempItem, which the opener must set
 * first. Leaving the quantity, the price or a product code that was found ends with a new total
 * from calculaTotalItem, which also refreshes FPesoMedio. calculaPrecoItem runs that total first,
 * because the price function needs the weight. FQuantidadeOLD carries the quantity from one event
 * to the next, so that leaving the field can tell whether it changed. Weights, prices and stock
 * come from the database through m_detalhes.
 */
#include "sales/order/EdicaoItemPedido.h"

#include "data/DataSet.h"
#include "data/DisplayFormat.h"
#include "data/Field.h"

#include <cmath>

namespace orvex::sales {

namespace {

const QString ChaveProduto = QStringLiteral("SEQUENCIAL_PRODUTO");
const QString Quilos = QStringLiteral("KG");
const QString Unidade = QStringLiteral("UN");

} // namespace

EdicaoItemPedido::EdicaoItemPedido(data::Connection &connection)
    : m_detalhes(connection)
{
}

bool EdicaoItemPedido::temLinha() const
{
    return DS_TempItem && DS_TempItem->isActive() && !DS_TempItem->isEmpty();
}

bool EdicaoItemPedido::linhaTem(const QString &campo) const
{
    return DS_TempItem && DS_TempItem->findField(campo);
}

// A missing dataset, a missing column and a null all read as 0. Where absent and empty must
// differ, linhaTem has to be asked as well.
double EdicaoItemPedido::valorLinha(const QString &campo) const
{
    data::Field *f = DS_TempItem ? DS_TempItem->findField(campo) : nullptr;
    return f && !f->isNull() ? f->asDouble() : 0.0;
}

void EdicaoItemPedido::poeLinhaEmEdicao()
{
    if (DS_TempItem && !DS_TempItem->isEditing())
        DS_TempItem->edit();
}

// Any value other than exactly KG, an empty one included, counts as UN.
QString EdicaoItemPedido::tipoMedidaDaLinha() const
{
    return DS_TempItem && DS_TempItem->field(FieldTipoMedida).asString() == Quilos ? Quilos : Unidade;
}

AberturaItem EdicaoItemPedido::FormShow()
{
    AberturaItem a;
    a.codigoProduto = DS_TempItem ? DS_TempItem->field(FieldCodigoProduto).asString() : QString();
    a.tipoMedida = tipoMedidaDaLinha();
    calculaTotalItem(a.tipoMedida);
    a.focoNaQuantidade = !a.codigoProduto.trimmed().isEmpty();
    if (!a.focoNaQuantidade)
        a.codigoProduto.clear();
    a.valorUnitarioSomenteLeitura = cabecalho.acordoAcrescentaPreco;
    AtualizarEstoqueVendas();
    // Gives edtQuantidadeExit a value to compare with even when edtQuantidadeEnter has not run.
    FQuantidadeOLD = valorLinha(FieldQuantidade);
    return a;
}

void EdicaoItemPedido::calculaTotalItem(const QString &tipoMedida)
{
    if (!temLinha())
        return;
    const ProdutoItem produto = m_detalhes.leProduto(valorLinha(ChaveProduto), cabecalho);
    const QString unidadeMedida = linhaTem(QStringLiteral("CODIGO_UNIDADE_MEDIDA"))
        ? DS_TempItem->field(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).asString()
        : QString();
    // The sales:: prefix is needed because the member of the same name hides the free function.
    const TotalItem t = sales::calculaTotalItem(tipoMedida, valorLinha(FieldQuantidade),
                                                valorLinha(FieldValorUnitario), unidadeMedida, produto);
    FPesoMedio = 0;
    if (mostraPesoMedio) {
        if (t.pesoMedioExibido)
            mostraPesoMedio(QStringLiteral("Peso Médio: ")
                            + data::DisplayFormat::formatNumber(*t.pesoMedioExibido, QStringLiteral(",0.000")));
        else
            mostraPesoMedio(std::nullopt);
    }
    poeLinhaEmEdicao();
    DS_TempItem->field(FieldValorTotal).setValue(t.total);
    FPesoMedio = t.pesoMedio;
}

double EdicaoItemPedido::calculaPrecoItem(const QString &codigoProduto, const QString &tipoMedida)
{
    // Must come first: it refreshes FPesoMedio, from which lePrecos works out the weight of a
    // quantity in units.
    calculaTotalItem(tipoMedida);
    const double item = valorLinha(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"));
    const QString campoCampanha = QStringLiteral("ID_CAMPANHA_FIFO");
    const double campanha = linhaTem(campoCampanha) ? valorLinha(campoCampanha) : idCampanhaFifo;
    return m_detalhes.calculaPrecoItem(cabecalho, codigoProduto, valorLinha(FieldQuantidade), tipoMedida, FPesoMedio,
                                       item, campanha);
}

void EdicaoItemPedido::AtualizarEstoqueVendas()
{
    if (!temLinha())
        return;
    m_detalhes.AtualizarEstoqueVendas(cabecalho.codigoEmpresa, valorLinha(ChaveProduto),
                                      valorLinha(QStringLiteral("ID_CAMPANHA_FIFO")));
}

void EdicaoItemPedido::edtQuantidadeEnter()
{
    FQuantidadeOLD = valorLinha(FieldQuantidade);
}

void EdicaoItemPedido::edtQuantidadeExit(const QString &codigoProduto, const QString &tipoMedida)
{
    if (!temLinha())
        return;
    const double preco = calculaPrecoItem(codigoProduto, tipoMedida);
    const double quantidade = valorLinha(FieldQuantidade);
    if (!mantemPrecoNaSaidaQuantidade(valorLinha(FieldValorUnitario), quantidade, FQuantidadeOLD,
                                      cabecalho.tabelaQuantidadePrevista)) {
        poeLinhaEmEdicao();
        DS_TempItem->field(FieldValorUnitario).setValue(preco);
    }
    // calculaPrecoItem already made a total, but with the old price, so it is made again for the
    // price now in the row.
    calculaTotalItem(tipoMedida);
    FQuantidadeOLD = quantidade;
}

void EdicaoItemPedido::edtValorUnitarioExit(const QString &tipoMedida)
{
    calculaTotalItem(tipoMedida);
}

ProdutoDigitado EdicaoItemPedido::edtCodigoProdutoExit(const QString &codigoDigitado)
{
    ProdutoDigitado r;
    const QString codigo = codigoDigitado.trimmed();
    if (codigo.isEmpty() || !DS_TempItem)
        return r;
    // Drops what was typed on the old row before the cursor moves to another one.
    if (DS_TempItem->isEditing())
        DS_TempItem->cancel();
    if (!localizaProduto(codigo)) {
        r.resultado = ProdutoDigitado::Resultado::NaoLocalizado;
        return r;
    }
    DS_TempItem->edit();
    r.resultado = ProdutoDigitado::Resultado::Localizado;
    r.tipoMedida = tipoMedidaDaLinha();
    // A price already in the row is kept, and then no proposal is fetched or stored either.
    if (valorLinha(FieldValorUnitario) <= 0)
        DS_TempItem->field(FieldValorUnitario).setValue(calculaPrecoItem(codigo, r.tipoMedida));
    calculaTotalItem(r.tipoMedida);
    AtualizarEstoqueVendas();
    return r;
}

bool EdicaoItemPedido::edtObservacaoExit() const
{
    return valorLinha(FieldQuantidade) > 0 && valorLinha(FieldValorUnitario) > 0;
}

std::optional<QString> EdicaoItemPedido::rgTipoMedidaClick(const QString &tipoMedida)
{
    if (!temLinha())
        return std::nullopt;
    poeLinhaEmEdicao();
    DS_TempItem->field(FieldTipoMedida).setValue(tipoMedida);
    // The number typed for one unit kind means nothing in the other, so it is emptied; price and
    // total wait until the quantity is left again.
    DS_TempItem->field(FieldQuantidade).setValue(QVariant());
    if (CDS_ItemPedidoEdicao && CDS_ItemPedidoEdicao->isEditing())
        CDS_ItemPedidoEdicao->field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA"))
            .setValue(tipoMedida == Unidade ? QStringLiteral("Unidade") : QStringLiteral("Peso"));
    return formatoQuantidade(tipoMedida);
}

std::optional<RecusaItem> EdicaoItemPedido::B_GravaClick(const QString &tipoMedida, const QString &quantidadeDigitada,
                                                         const QString &valorDigitado)
{
    if (DS_TempItem) {
        poeLinhaEmEdicao();
        data::Field &tipo = DS_TempItem->field(FieldTipoMedida);
        if (tipo.asString().isEmpty())
            tipo.setValue(tipoMedida);
        // The row is posted before the checks, so a refused item has its values posted too. The
        // edit after it leaves the row open, and the total is written to that open edit, not yet
        // posted.
        DS_TempItem->post();
        DS_TempItem->edit();
        calculaTotalItem(tipoMedida);
    }
    return verificaConfirmacao(quantidadeDigitada, valorDigitado);
}

void EdicaoItemPedido::FormClose()
{
    if (!DS_TempItem || !DS_TempItem->isActive() || !DS_TempItem->isEditing())
        return;
    for (const QString &campo : {FieldQuantidade, FieldValorUnitario}) {
        data::Field &f = DS_TempItem->field(campo);
        if (f.isNull() || f.asDouble() == 0)
            f.setValue(0.0);
    }
}

bool EdicaoItemPedido::localizaProduto(const QString &codigoProduto)
{
    data::DataSet &lista = *DS_TempItem;
    if (!lista.isActive())
        return false;
    if (lista.locate(FieldCodigoProduto, codigoProduto))
        return true;
    // Only a filter text can be widened: a list without the key column, or
    // filtered by a row test alone, keeps the product hidden.
    const QString filtro = lista.filter();
    if (!lista.isFiltered() || filtro.trimmed().isEmpty() || !lista.findField(ChaveProduto))
        return false;
    // The filter must be off for lookup to see the rows it hides.
    lista.setFiltered(false);
    const QVariant chave = lista.lookup({FieldCodigoProduto}, {codigoProduto}, ChaveProduto);
    bool numero = false;
    const double valor = chave.isNull() ? 0.0 : chave.toDouble(&numero);
    // For the filter QUANTIDADE > 0 and key 57 this gives (QUANTIDADE > 0) OR SEQUENCIAL_PRODUTO =
    // 57; the parentheses keep an AND or OR inside the old text together. The key goes through
    // qint64 because QString::number on a double would write 1234567 as 1.23457e+06. A later
    // search widens this text further.
    if (numero && std::isfinite(valor))
        lista.setFilter(QStringLiteral("(%1) OR %2 = %3")
                            .arg(filtro, ChaveProduto, QString::number(qint64(std::llround(valor)))));
    // Switched back on whether or not a key was found; without one the old text applies unchanged.
    lista.setFiltered(true);
    return numero && std::isfinite(valor) && lista.locate(FieldCodigoProduto, codigoProduto);
}

} // namespace orvex::sales
