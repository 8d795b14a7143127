/*
 * Decides what the call screen shows and allows: toolbar buttons, item grid columns, order
 * summary, and whether the contacts or the last purchases may open. The rules read the data
 * module's open datasets or run a small query, then hand back plain values for the form to apply.
 * The two checks that can refuse an action show their message and abort, so a caller that gets
 * control back may go on.
 */
#include "sales/call/RegrasTelaAtendimento.h"

#include "sales/call/CargaAtendimento.h"
#include "sales/module/TDMTelemarketing.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <QLocale>

namespace orvex::sales {

namespace {

// The table's unit variation, for the representative's tables when the
// client has none of its own, else for the client's.
const QString SqlVariacaoUnidadeRepresentante = QStringLiteral(
    " SELECT /*PRG#000*/ T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"
    " NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"
    " FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_VEN.TABELA_PRECO_REPRESENTANTE TR"
    " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO"
    " AND TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND NOT EXISTS ( SELECT 1 FROM ORVEX_VEN.TABELA_PRECO T,"
    " ORVEX_FIN.CLIENTE_TABELA_PRECO CLT WHERE T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO"
    " AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE)");
// The two halves never both give rows: the representative's half is shut off as soon as the client
// has any price table, whatever its number, and this half needs such a link.
const QString SqlVariacaoUnidadeCliente = QStringLiteral(
    " SELECT T.NUMERO_TABELA, T.TIPO_PRECO, NVL(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,"
    " NVL(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA"
    " FROM ORVEX_VEN.TABELA_PRECO T, ORVEX_FIN.CLIENTE_TABELA_PRECO CLT"
    " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO"
    " AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE ");
// Appended to the end of each half, after the NOT EXISTS parenthesis has closed, so T here is the
// outer price table and not the one in the subquery.
const QString SqlVariacaoUnidadeEmpresa = QStringLiteral(" AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
const QString SqlUnionAll = QStringLiteral(" UNION ALL ");

const QString SqlVisualizaFrete = QStringLiteral(
    " SELECT /*PRG#270*/ visualiza_frete_pedido FROM orvex_rh.funcionario WHERE username = orvex.usuario() ");

// Reads a number from the current row and gives 0 when the dataset is closed or empty, or the
// field is missing or null. Callers cannot tell these cases from a stored 0, and the summary below
// relies on that.
double numero(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || ds.isEmpty())
        return 0;
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asDouble() : 0;
}

} // namespace

const QString BarraFerramentas::Registrar = QStringLiteral("B_RegistrarOcorrencia");
const QString BarraFerramentas::Cortes = QStringLiteral("B_Cortes");
const QString BarraFerramentas::UltimasCompras = QStringLiteral("B_UltimasCompras");

const QString MensagemSemProdutoUltimasCompras = QStringLiteral(
    "Operação não permitida! É necessário selecionar um produto antes de listar as últimas compras. "
    "Por favor verifique.");

const QString MensagemClienteSemEntidade = QStringLiteral("É necessário que o Cliente seja também uma Entidade! ");

double verificaEntidadeContatos(double codigoCliente)
{
    const QVariant entidade = db::BuscaValor(QStringLiteral("ORVEX_FIN.CLIENTE"), QStringLiteral("ID_ENTIDADE"),
                                             QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    const double id = entidade.isNull() ? 0 : QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(entidade.toString());
    if (id <= 0) {
        Dialogs::warning(MensagemClienteSemEntidade);
        // Abort throws EAbort, so the return below is reached only with an id above 0.
        Abort();
    }
    return id;
}

BarraFerramentas organizaBarraFerramentas(AbaAtendimento aba, bool edicao, const QVariant &corteAutomaticoPedido)
{
    BarraFerramentas barra;
    barra.registrarHabilitado = !edicao;
    barra.botoes << BarraFerramentas::Registrar;
    // The order of appending is the order on screen. With the cut parameter at 1 this tab gets
    // Registrar, Cortes, UltimasCompras; with null or another value, Registrar and UltimasCompras;
    // the other tabs keep Registrar alone.
    if (aba == AbaAtendimento::Atendimento) {
        if (!corteAutomaticoPedido.isNull() && corteAutomaticoPedido.toDouble() == 1) {
            barra.botoes << BarraFerramentas::Cortes;
            barra.bandaCortesVisivel = true;
        }
        barra.botoes << BarraFerramentas::UltimasCompras;
    }
    return barra;
}

std::optional<bool> ajustaColunasVariacaoUnidade(data::Connection &connection, double numeroTabela,
                                                 double codigoEmpresa, double codigoRepresentante,
                                                 double codigoCliente, bool tabelaPrecoDescentralizada)
{
    // The company condition goes into both halves or neither, and its parameter is bound below
    // under the same flag, so the SQL and the bindings must change together.
    const QString empresa = tabelaPrecoDescentralizada ? SqlVariacaoUnidadeEmpresa : QString();
    data::Query q(connection, SqlVariacaoUnidadeRepresentante + empresa + SqlUnionAll + SqlVariacaoUnidadeCliente + empresa);
    q.bind(QStringLiteral("NUMERO_TABELA"), numeroTabela);
    q.bind(QStringLiteral("REPRESENTANTE"), codigoRepresentante);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    if (tabelaPrecoDescentralizada)
        q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.exec();
    // No row is kept apart from a variation of 0: the caller gets no value and leaves the columns
    // alone, while 0 gives false and hides them. A variation of 2 gives true.
    if (q.rowCount() == 0)
        return std::nullopt;
    return q.value(0, QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).toDouble() > 0;
}

bool visualizaFretePedido(data::Connection &connection)
{
    data::Query q(connection, SqlVisualizaFrete);
    q.exec();
    const QVariant v = q.scalar();
    // A null setting hides the freight, as 0 does.
    return !v.isNull() && v.toDouble() != 0;
}

ResumoPedido abreResumoPedido(TDMTelemarketing &dm, CargaAtendimento &carga, const QVariant &categoria)
{
    ResumoPedido r;
    const double pedido = numero(dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_PEDIDO"));
    // Without a current order the parameter is 0, and the items are still reopened rather than
    // left on the previous order.
    dm.CDS_ItemPedidoEdicao.close();
    dm.CDS_ItemPedidoEdicao.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    dm.CDS_ItemPedidoEdicao.open();
    r.freteVisivel = visualizaFretePedido(dm.connection());
    // The delivery place is looked at only when an order was located; a null place counts as 0 and
    // so as the main address.
    r.enderecoPrincipal =
        !carga.pedidoLocalizado() || numero(dm.CDS_UltimasCompras, QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")) == 0;
    if (carga.edicao()) {
        // Client and company come from the current purchase row, and both credit datasets are
        // reopened with the same values.
        const double cliente = numero(dm.CDS_UltimasCompras, QStringLiteral("CODIGO_CLIENTE"));
        const double empresa = numero(dm.CDS_UltimasCompras, QStringLiteral("CODIGO_EMPRESA"));
        for (data::DataSet *ds : {&dm.CDS_Credito_Cliente, &dm.CDS_Credito_Rede}) {
            ds->close();
            ds->setParam(QStringLiteral("CODIGO_CLIENTE"), cliente);
            ds->setParam(QStringLiteral("CODIGO_EMPRESA"), empresa);
            ds->setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0);
            ds->open();
        }
        // Must run before the mix flag is read below, since this call recomputes it from the
        // order's own variation and quantity type.
        carga.defineQtdeNegociada(dm.CDS_Pedido.field(QStringLiteral("VARIACAO_UNIDADE_VENDIDA")).value(),
                                  dm.CDS_Pedido.field(QStringLiteral("TIPO_QTDE_NEGOCIADA")).value());
    }
    r.mixVisivel = carga.vExibirQtdeNegociadaMixProduto;
    r.editarExcluirHabilitados = dm.CDS_TempItemPedido.isActive() && !dm.CDS_TempItemPedido.isEmpty();
    // The category is looked up only when one is selected and the list is open; otherwise, or when
    // it is not found, the remittance stays hidden.
    if (!categoria.isNull() && dm.CDS_Categoria.isActive()) {
        const QVariant gera = dm.CDS_Categoria.lookup({QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")}, {categoria},
                                                      QStringLiteral("GERAR_NOTA_REMESSA"));
        r.remessaVisivel = !gera.isNull() && gera.toDouble() == 1;
    }
    // Holds 0, not a null variant, when there is no current agent.
    r.representanteRemessa = numero(dm.CDS_Agente, QStringLiteral("CODIGO_REPRESENTANTE"));
    return r;
}

void verificaProdutoUltimasCompras(TDMTelemarketing &dm)
{
    // A closed price list is refused like an empty one, since neither has a current product.
    if (!dm.CDS_ConsultaPrecos.isActive() || dm.CDS_ConsultaPrecos.isEmpty()) {
        Dialogs::error(MensagemSemProdutoUltimasCompras);
        Abort();
    }
}

} // namespace orvex::sales
