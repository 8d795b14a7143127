/*
 * Computes an order item's total, weight and proposed unit price, and runs the queries that feed
 * those calculations. The free functions work on values alone, while DetalhesItemPedido binds the
 * SQL constants and turns rows into the structs they take. A price goes through calculaPrecoItem:
 * lePrecos looks up the cash condition, the product key and the product line and runs the price
 * function, escolhePrecoItem picks one price, and gravaValorUnitarioMinimo stores it. Null columns
 * and missing rows become 0, so callers cannot tell an absent value from a real 0.
 */
#include "sales/order/DetalhesItemPedido.h"

#include "data/Connection.h"
#include "data/Decimal.h"
#include "data/DisplayFormat.h"
#include "data/Query.h"


namespace orvex::sales {

using data::Decimal;

namespace {

double quatroCasas(double preco)
{
    return Decimal::fromDouble(preco).roundHalfAwayFromZero(4).toDouble();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

// The date passed is 90 days after the server's current day. SEQUENCIAL_PRODUTO is used twice, as
// function argument and as filter, from one parameter. Because of the GROUP BY, a product without
// stock gives no row rather than a row of zeros.
const QString DetalhesItemPedido::SqlEstoqueVendas = QStringLiteral(
    "SELECT ESTOQUE.SEQUENCIAL_PRODUTO, SUM(ESTOQUE.QUANTIDADE) QTDE_DISPONIVEL_PRODUCAO,"
    " SUM(ESTOQUE.PESO) PESO_DISPONIVEL_PRODUCAO"
    " FROM ORVEX_VEN.PKG_ESTOQUE_INTEGRADO__PPL_ESTOQUE_INTEGRADO(:CODIGO_EMPRESA,"
    " date_trunc('day', orvex.sysdate()) + INTERVAL '90 days', 2, 0, :SEQUENCIAL_PRODUTO,"
    " NVL(:ID_CAMPANHA_FIFO, 0)) ESTOQUE"
    " WHERE ESTOQUE.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO GROUP BY ESTOQUE.SEQUENCIAL_PRODUTO");

const QString DetalhesItemPedido::SqlSequencialProduto =
    QStringLiteral("SELECT SEQUENCIAL_PRODUTO FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");

const QString DetalhesItemPedido::SqlLinhaProduto =
    QStringLiteral("SELECT SEQUENCIAL_LINHA FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO");

const QString DetalhesItemPedido::SqlAlmoxarifadoPadrao = QStringLiteral(
    "SELECT P.ALMOXARIFADO_PADRAO FROM ORVEX_VEN.PARAMETROS P WHERE EXISTS (SELECT 1 FROM ORVEX_MAT.V_ALMOXARIFADO A"
    " WHERE A.CODIGO_ALMOXARIFADO = P.ALMOXARIFADO_PADRAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA)");

// leProduto reads this statement and SqlProdutoEstoqueReservado by the same column names, so both
// must keep them. The billing unit falls back to the unit of measure when the product has no
// weight unit.
const QString DetalhesItemPedido::SqlProduto = QStringLiteral(
    "SELECT /*PRG# 271*/ P.PESO_LIQUIDO, NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_FATURAMENTO,"
    " P.CODIGO_UNIDADE_PESO CODIGO_UNIDADE_PESO, P.QUANTIDADE_EMBALAGEM FROM ORVEX_VEN.PRODUTO P"
    " WHERE (SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)");

const QString DetalhesItemPedido::SqlProdutoEstoqueReservado = QStringLiteral(
    "SELECT /*PRG# 271*/ ORVEX_VEN.PKG_ITEM_PEDIDO__PESO_MEDIO(P.SEQUENCIAL_PRODUTO, :CODIGO_EMPRESA,"
    " date_trunc('day', orvex.sysdate()), :CODIGO_ALMOXARIFADO) PESO_LIQUIDO,"
    " NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_FATURAMENTO,"
    " P.CODIGO_UNIDADE_PESO CODIGO_UNIDADE_PESO, P.QUANTIDADE_EMBALAGEM FROM ORVEX_VEN.PRODUTO P"
    " WHERE (SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)");

const QString DetalhesItemPedido::SqlCondicaoVista = QStringLiteral(
    "SELECT T.TIPO_PRECO, C.CONDICAO_PAGAMENTO_VISTA FROM ORVEX_VEN.TABELA_PRECO T, ORVEX.CONFIG_ORVEX C"
    " WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO");

const QString DetalhesItemPedido::SqlPrecoItem = QStringLiteral(
    "SELECT PPL.PRECO_MINIMO, PPL.PRECO_TABELA, PPL.PRECO_LIBERADO, PPL.PRECO_PROMOCAO, PPL.PRECO_ACORDO"
    " FROM ORVEX_VEN.PKG_TABELA_PRECO__PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, :CODIGO_EMPRESA,"
    " :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, CAST(:DATA AS TIMESTAMP), :SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA,"
    " :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, :QUANTIDADE_PREVISTA,"
    " :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO) PPL");

const QString DetalhesItemPedido::SqlValorUnitarioMinimo = QStringLiteral(
    "UPDATE ORVEX_CRM.TEMP_ITEM_PEDIDO SET VALOR_UNITARIO_MINIMO = :VALOR_UNITARIO_MINIMO"
    " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

const QString DetalhesItemPedido::SqlPesquisaProduto = QStringLiteral(
    "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM ORVEX_VEN.PRODUTO P"
    " WHERE P.SEQUENCIAL_PRODUTO IN (SELECT C.NUMERO FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 12)");

const QString DetalhesItemPedido::MensagemProdutoNaoLocalizado = QStringLiteral(
    "Atenção! Código Produto não localizados. Verifique se o produto está cadastrado na tabela de preços ou se a "
    "Condição Pagamento está vinculada a tabela de preços.");

// The products are formed in Decimal and rounded once at the end, so that rounding of parts does
// not add up in the total. With quantity 3, price 10 and w 2.5, units of a product in KG give
// 75.00; any other combination gives 30.00.
TotalItem calculaTotalItem(const QString &tipoMedida, double quantidade, double valorUnitario,
                           const QString &unidadeMedidaProduto, const ProdutoItem &produto)
{
    const double w = produto.pesoLiquido;
    TotalItem r;
    r.pesoMedio = w;
    const Decimal q = Decimal::fromDouble(quantidade);
    const Decimal p = Decimal::fromDouble(valorUnitario);
    const Decimal peso = Decimal::fromDouble(w);
    const bool unidade = tipoMedida == QLatin1String("UN");
    if (unidade) {
        Decimal exibido = peso * q;
        // Pieces per package divide the weight of a product billed in units;
        // a product without them shows the weight of the quantity as it is.
        if (produto.codigoUnidadeFaturamento != QLatin1String("KG") && produto.quantidadeEmbalagem > 0)
            exibido = Decimal::fromDouble(exibido.toDouble() / produto.quantidadeEmbalagem);
        // For a product not billed in KG, 5 units of weight 12 with 10 pieces per package show 60
        // / 10 = 6. r.pesoMedio keeps w undivided, since lePrecos multiplies the quantity by it.
        r.pesoMedioExibido = exibido.roundHalfEven(3).toDouble();
    }
    // All three conditions are needed: a quantity entered in KG is already a weight, and
    // multiplying it by w would count the weight twice.
    const bool porPeso = unidade && unidadeMedidaProduto == QLatin1String("KG")
        && produto.codigoUnidadeFaturamento == QLatin1String("KG");
    // Ties go to the even cent: 1 × 0.125 gives 0.12 and 1 × 0.375 gives 0.38.
    r.total = (porPeso ? p * q * peso : q * p).roundHalfEven(2).toDouble();
    return r;
}

// With minimum 8, table 10 and promotion 7 the result is 7; an agreement of 9 makes it 9, and a
// released price of 6 makes it 6. With all prices 0 it returns 0, which means no price was found.
double escolhePrecoItem(const PrecosItem &precos)
{
    const double minimo = quatroCasas(precos.precoMinimo);
    const double tabela = quatroCasas(precos.precoTabela);
    const double liberado = quatroCasas(precos.precoLiberado);
    const double promocao = quatroCasas(precos.precoPromocao);
    const double acordo = quatroCasas(precos.precoAcordo);
    // Used only as a fallback: nothing raises a promotion or an agreement price that lies below
    // it.
    const double piso = minimo > 0 ? minimo : tabela;
    if (liberado > 0)
        return liberado;
    double preco = promocao > 0 ? promocao : 0;
    if (preco == 0)
        preco = piso;
    if (acordo > 0)
        preco = acordo;
    return preco;
}

// Both quantities come unchanged from the same field, so comparing doubles with == works here.
// Going from 10 to 12 at price 5 returns false, and the proposal replaces the 5, unless the table
// prices by expected quantity.
bool mantemPrecoNaSaidaQuantidade(double valorUnitario, double quantidade, double quantidadeOld,
                                  bool tabelaQuantidadePrevista)
{
    return valorUnitario > 0 && (quantidade == quantidadeOld || tabelaQuantidadePrevista);
}

double leNumeroDigitado(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double v = data::DisplayFormat::parseNumber(t, &ok);
    return ok ? v : 0;
}

QString formatoQuantidade(const QString &tipoMedida)
{
    return tipoMedida == QLatin1String("UN") ? QStringLiteral("0") : QStringLiteral(",0.000");
}

// Stops at the first failure, so with both fields wrong only the quantity is reported. The
// messages quote the raw text, not the parsed number, so that the user sees what was typed.
std::optional<RecusaItem> verificaConfirmacao(const QString &quantidadeDigitada, const QString &valorDigitado)
{
    if (leNumeroDigitado(quantidadeDigitada) <= 0)
        return RecusaItem{RecusaItem::Campo::Quantidade, false,
                          QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: [")
                              + quantidadeDigitada + QLatin1Char(']')};
    if (leNumeroDigitado(valorDigitado) <= 0)
        return RecusaItem{RecusaItem::Campo::ValorUnitario, true,
                          QStringLiteral("O item está com o valor unitário [") + valorDigitado
                              + QStringLiteral("] zerado. Verifique!")};
    return std::nullopt;
}

// Q_EstoqueVendas is declared before m_connection and so is built first; it must take the
// parameter, because m_connection is not yet set at that point. Only a reference is kept, so the
// connection has to outlive this object. The stock query stays closed until
// AtualizarEstoqueVendas.
DetalhesItemPedido::DetalhesItemPedido(data::Connection &connection)
    : Q_EstoqueVendas(connection)
    , m_connection(connection)
{
    Q_EstoqueVendas.setSql(SqlEstoqueVendas);
}

double DetalhesItemPedido::buscaSequencialProduto(const QString &codigoProduto) const
{
    data::Query q(m_connection, SqlSequencialProduto);
    q.bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed());
    q.exec();
    return numero(q.scalar());
}

double DetalhesItemPedido::buscaLinhaProduto(const QString &codigoProduto) const
{
    data::Query q(m_connection, SqlLinhaProduto);
    q.bind(QStringLiteral("CODIGO_PRODUTO"), codigoProduto.trimmed());
    q.exec();
    return numero(q.scalar());
}

double DetalhesItemPedido::almoxarifadoPadrao(double codigoEmpresa) const
{
    data::Query q(m_connection, SqlAlmoxarifadoPadrao);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.exec();
    return numero(q.scalar());
}

ProdutoItem DetalhesItemPedido::leProduto(double sequencialProduto, const CabecalhoItem &cabecalho) const
{
    data::Query q(m_connection, cabecalho.utilizaEstoqueReservado ? SqlProdutoEstoqueReservado : SqlProduto);
    q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
    // These parameters exist only in the reserved-stock statement. almoxarifadoPadrao runs a query
    // of its own before this one executes, and may hand over 0.
    if (cabecalho.utilizaEstoqueReservado) {
        q.bind(QStringLiteral("CODIGO_EMPRESA"), cabecalho.codigoEmpresa);
        q.bind(QStringLiteral("CODIGO_ALMOXARIFADO"), almoxarifadoPadrao(cabecalho.codigoEmpresa));
    }
    q.exec();
    ProdutoItem p;
    if (q.rowCount() == 0)
        return p;
    p.pesoLiquido = numero(q.value(0, QStringLiteral("PESO_LIQUIDO")));
    p.codigoUnidadeFaturamento = q.value(0, QStringLiteral("CODIGO_UNIDADE_FATURAMENTO")).toString();
    p.codigoUnidadePeso = q.value(0, QStringLiteral("CODIGO_UNIDADE_PESO")).toString();
    p.quantidadeEmbalagem = numero(q.value(0, QStringLiteral("QUANTIDADE_EMBALAGEM")));
    return p;
}

double DetalhesItemPedido::condicaoVista(double sequencialTabelaPreco) const
{
    data::Query q(m_connection, SqlCondicaoVista);
    q.bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), sequencialTabelaPreco);
    q.exec();
    if (q.rowCount() == 0)
        return 0;
    const QString tipo = q.value(0, QStringLiteral("TIPO_PRECO")).toString();
    // Tables of other types keep the order's own payment condition: the 0 tells lePrecos not to
    // replace it.
    if (tipo != QLatin1String("CA") && tipo != QLatin1String("CO"))
        return 0;
    return numero(q.value(0, QStringLiteral("CONDICAO_PAGAMENTO_VISTA")));
}

PrecosItem DetalhesItemPedido::lePrecos(const CabecalhoItem &cabecalho, const QString &codigoProduto, double quantidade,
                                        const QString &tipoMedida, double pesoMedio, double sequencialItemPedido,
                                        double idCampanhaFifo) const
{
    const double vista = condicaoVista(cabecalho.sequencialTabelaPreco);
    data::Query q(m_connection, SqlPrecoItem);
    q.bind(QStringLiteral("SEQ_TABELA_PRECO"), cabecalho.sequencialTabelaPreco);
    q.bind(QStringLiteral("SEQ_PRODUTO"), buscaSequencialProduto(codigoProduto));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), cabecalho.codigoEmpresa);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), cabecalho.codigoCliente);
    q.bind(QStringLiteral("SEQ_CONDICAO_PAGAMENTO"), vista != 0 ? vista : cabecalho.sequencialCondicaoPagamento);
    q.bind(QStringLiteral("DATA"), cabecalho.dataEmissao);
    q.bind(QStringLiteral("SEQUENCIAL_LINHA"), buscaLinhaProduto(codigoProduto));
    q.bind(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), cabecalho.sequencialRegiaoVenda);
    q.bind(QStringLiteral("CODIGO_REPRESENTANTE"), cabecalho.codigoRepresentante);
    q.bind(QStringLiteral("SEQ_ESPECIE_COBRANCA"), cabecalho.idEspecieCobranca);
    q.bind(QStringLiteral("ID_SECAO_COMERCIAL"), cabecalho.idSecaoComercial);
    // The price function gets either an expected quantity or a weight, and the other is bound as 0
    // because the statement names both.
    if (cabecalho.tabelaQuantidadePrevista) {
        q.bind(QStringLiteral("PESO"), 0.0);
        q.bind(QStringLiteral("QUANTIDADE_PREVISTA"), cabecalho.quantidadePrevista);
    } else {
        // A quantity in KG is the weight itself; 4 units at a pesoMedio of 2.5 are sent as 10.
        const double peso = tipoMedida == QLatin1String("KG")
            ? quantidade
            : (Decimal::fromDouble(quantidade) * Decimal::fromDouble(pesoMedio)).toDouble();
        q.bind(QStringLiteral("PESO"), peso);
        q.bind(QStringLiteral("QUANTIDADE_PREVISTA"), 0.0);
    }
    q.bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), sequencialItemPedido);
    q.bind(QStringLiteral("ID_CAMPANHA_FIFO"), idCampanhaFifo);
    q.exec();
    PrecosItem p;
    // Zeros make escolhePrecoItem return 0, and calculaPrecoItem then stores that 0 as the
    // minimum.
    if (q.rowCount() == 0)
        return p;
    p.precoMinimo = numero(q.value(0, QStringLiteral("PRECO_MINIMO")));
    p.precoTabela = numero(q.value(0, QStringLiteral("PRECO_TABELA")));
    p.precoLiberado = numero(q.value(0, QStringLiteral("PRECO_LIBERADO")));
    p.precoPromocao = numero(q.value(0, QStringLiteral("PRECO_PROMOCAO")));
    p.precoAcordo = numero(q.value(0, QStringLiteral("PRECO_ACORDO")));
    return p;
}

// Has a side effect besides the returned price: a call overwrites the stored minimum even if the
// caller then keeps the typed price, as edtQuantidadeExit may.
double DetalhesItemPedido::calculaPrecoItem(const CabecalhoItem &cabecalho, const QString &codigoProduto,
                                            double quantidade, const QString &tipoMedida, double pesoMedio,
                                            double sequencialItemPedido, double idCampanhaFifo)
{
    const double preco = escolhePrecoItem(
        lePrecos(cabecalho, codigoProduto, quantidade, tipoMedida, pesoMedio, sequencialItemPedido, idCampanhaFifo));
    gravaValorUnitarioMinimo(preco, codigoProduto);
    return preco;
}

void DetalhesItemPedido::gravaValorUnitarioMinimo(double preco, const QString &codigoProduto)
{
    data::Query q(m_connection, SqlValorUnitarioMinimo);
    q.bind(QStringLiteral("VALOR_UNITARIO_MINIMO"), preco);
    q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), buscaSequencialProduto(codigoProduto));
    q.exec();
    // Set only after the update has run, so a DatabaseError leaves the earlier value in place.
    FValorUnitarioMinimo = preco;
}

// Closed before the new parameters are set, so that a failed open does not leave the previous
// product's stock on show.
void DetalhesItemPedido::AtualizarEstoqueVendas(double codigoEmpresa, double sequencialProduto, double idCampanhaFifo)
{
    Q_EstoqueVendas.close();
    Q_EstoqueVendas.setParam(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    Q_EstoqueVendas.setParam(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
    Q_EstoqueVendas.setParam(QStringLiteral("ID_CAMPANHA_FIFO"), idCampanhaFifo);
    Q_EstoqueVendas.open();
}

} // namespace orvex::sales
