/*
 * Checks and completes an order item before it is posted, and keeps the order header in step with
 * the item set. Both before-post handlers go through postaItem, which resolves the product, totals
 * the item, adds up the order, checks credit and then applies the price rules. Each stage feeds
 * the next through shared members: xPeso holds the net weight for the total and the price
 * function, and valor_total_pedido holds the order value for the credit check. A refusal shows a
 * message and calls Abort, so the post ends there and segue does not pass the event to the next
 * owner.
 */
#include "sales/order/RegrasItemPedido.h"

#include "sales/order/Numeros.h"
#include "sales/module/TDMTelemarketing.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/Decimal.h"
#include "data/Field.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <QLocale>

namespace orvex::sales {

namespace {

// The product of an item by the code people type: line, key, net weight and
// unit in one read (the first product of the code, as BuscaValor finds it).
const QString SqlProdutoItem = QStringLiteral(
    "SELECT /*PROG# 7526*/ SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA"
    " FROM ORVEX_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO ORDER BY SEQUENCIAL_PRODUTO LIMIT 1");

const QString SqlUnidadeProduto = QStringLiteral(
    "SELECT /*PRG# 7526*/PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA FROM ORVEX_VEN.PRODUTO"
    " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO ");

// The order's other products as stored (an order being altered), each
// valued as the screen totals an item.
const QString SqlValorItensPedido = QStringLiteral(
    "SELECT /*PROG# 7526*/ SUM(ORVEX_VEN.VALOR_TOTAL_ITEM(I.QUANTIDADE, I.VALOR_UNITARIO, I.TIPO_UNIDADE_MEDIDA,"
    "                                                     PR.CODIGO_UNIDADE_MEDIDA, PR.PESO_LIQUIDO)) VALOR_TOTAL"
    " FROM ORVEX_VEN.ITEM_PEDIDO I JOIN ORVEX_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO <> :SEQUENCIAL_PRODUTO");

// There is no join condition, so the price table is paired with the configuration row;
// verificaPrecos reads the first row of the result.
const QString SqlTipoPreco = QStringLiteral(
    "SELECT /*PROG# 7526*/ T.TIPO_PRECO, C.CONDICAO_PAGAMENTO_VISTA FROM ORVEX_VEN.TABELA_PRECO T, ORVEX.CONFIG_ORVEX C"
    " WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO ");

// Run for its effect in the database: the after-post handler does not read the result.
const QString SqlVinculaDistribuicao = QStringLiteral(
    "SELECT /*PROG# 7526*/ ORVEX_VEN.VINCULA_DISTRIBUICAO_ITEM(:SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_PEDIDO)");

const QString MensagemPisoFifo = QStringLiteral(
    "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %1 ) !");
const QString MensagemPisoCondicao = QStringLiteral("Valor unitário não pode ser menor que %1 !");

// Prices are compared at four decimals, so that noise beyond the fourth decimal does not decide a
// refusal. r4 rounds and t4 cuts: 9.99996 becomes 10.0000 with r4 alone but 9.9999 with r4(t4(x)),
// so the choice between them matters at the edge of a floor.
double r4(double x) { return arredondaValor(x, 4); }
double t4(double x) { return TruncarDecimais(x, 4); }

// A closed set, an empty set or an unknown field gives a null QVariant. The isEditing test lets
// the first row of an empty set be read while it is still being inserted.
QVariant valor(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || (ds.isEmpty() && !ds.isEditing()))
        return {};
    const data::Field *f = ds.findField(campo);
    return f ? f->value() : QVariant();
}

// Null, absent and zero all read as 0 here. Where a null has to stay a null, as in the price
// columns copied to the item, the code uses valor instead.
double numero(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || (ds.isEmpty() && !ds.isEditing()))
        return 0;
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asDouble() : 0;
}

QString texto(const data::DataSet &ds, const QString &campo)
{
    if (!ds.isActive() || (ds.isEmpty() && !ds.isEditing()))
        return {};
    const data::Field *f = ds.findField(campo);
    return f && !f->isNull() ? f->asString() : QString();
}

double numero(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// The item's field; it is written only when its value changes, so an
// unchanged column is never part of the row's update.
void grava(data::DataSet &ds, const QString &campo, const QVariant &v)
{
    // Unlike the readers above, this uses field() and not findField(), so the column is expected
    // to exist.
    data::Field &f = ds.field(campo);
    const QVariant atual = f.value();
    if (atual.isNull() && v.isNull())
        return;
    if (!atual.isNull() && !v.isNull() && atual == v)
        return;
    f.setValue(v);
}

// The set is closed first so that open() runs the query again with the new parameters instead of
// keeping the rows of the previous item or client.
void reabre(data::DataSet &ds, const QList<QPair<QString, QVariant>> &params)
{
    ds.close();
    for (const auto &[nome, v] : params)
        ds.setParam(nome, v);
    ds.open();
}

// A number as the original shows it in a message (FloatToStr): no
// thousands separator, a decimal comma only when there is a fraction.
QString numeroTexto(double v)
{
    QLocale l(QLocale::Portuguese, QLocale::Brazil);
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', QLocale::FloatingPointShortest);
}

// Compared with Query_State. calculaValorTotalPedido treats every state other than "Edit" alike,
// while insercao() wants exactly "Insert", so a further state would follow different paths in the
// two.
const QString ModoEdicao = QStringLiteral("Edit");
const QString ModoInsercao = QStringLiteral("Insert");

} // namespace

// Ends with a colon and a space because postaItem appends the refused quantity to it.
const QString RegrasItemPedido::MensagemQuantidadeInvalida =
    QStringLiteral("Valor inválido para o campo quantidade.\rValor informado: ");
const QString RegrasItemPedido::MensagemValorZerado = QStringLiteral("O item está com o valor unitário zerado. Verifique!");
const QString RegrasItemPedido::MensagemSemProduto = QStringLiteral("É necessário informar um produto!");
const QString RegrasItemPedido::MensagemLimiteCredito = QStringLiteral("Pedido Ultrapassou o limite de Crédito do Cliente !");
const QString RegrasItemPedido::MensagemLimitePedido =
    QStringLiteral("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
const QString RegrasItemPedido::MensagemNaoLiberado = QStringLiteral("Este produto não está liberado na tabela de preço ! ");
const QString RegrasItemPedido::MensagemCorteAutomatico =
    QStringLiteral("Não é permitido deletar este produto pois o mesmo possui corte automático");

RegrasItemPedido::RegrasItemPedido(TDMTelemarketing &dm, double codigoEmpresa, TelemarketingOwner *proximo)
    : m_dm(dm)
    , m_codigoEmpresa(codigoEmpresa)
    , m_proximo(proximo)
{
}

// An empty or unknown label keeps the code already in the item, so posting a row whose label was
// not filled does not erase its discount type.
QVariant RegrasItemPedido::codigoAcrescimoDesconto(const QString &label, const QVariant &codigoAtual)
{
    if (label == u"+%")
        return QStringLiteral("AP");
    if (label == u"+$")
        return QStringLiteral("AV");
    if (label == u"-%")
        return QStringLiteral("DP");
    if (label == u"-$")
        return QStringLiteral("DV");
    return codigoAtual;
}

// No thousands separator: 1234.5 gives "1234,5000". Used in the messages about price floors.
QString RegrasItemPedido::formata4(double v)
{
    return QString::number(v, 'f', 4).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Groups the thousands, unlike formata4: 1234.5 gives "R$ 1.234,5000". Used in the messages about
// the maximum price.
QString RegrasItemPedido::moeda4(double v)
{
    const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("R$ ") + l.toString(v, 'f', 4);
}

bool RegrasItemPedido::insercao() const
{
    return m_dm.Query_State == ModoInsercao;
}

// A closed or empty campaign set, or a null key, counts as no campaign. A selected campaign waives
// the regime floors and the ceiling of verificaPrecos, but not the release check, the item's own
// FIFO floor or the refusal of a product missing from the base table.
bool RegrasItemPedido::campanhaSelecionada() const
{
    return numero(m_dm.CDS_Campanha, QStringLiteral("ID_CAMPANHA_FIFO")) != 0;
}

bool RegrasItemPedido::validaTabelaPreco() const
{
    // The hook, when filled, replaces the configuration lookup altogether, and an exception it
    // throws is not caught here. A failed lookup counts as "no", which makes verificaPrecos skip
    // the whole price table regime.
    if (ValidaTabelaPreco)
        return ValidaTabelaPreco();
    try {
        const QVariant v = db::ValorConfig(QStringLiteral("UTILIZA_TABELA_PRECO"));
        return !v.isNull() && v.toDouble() == 1;
    } catch (...) {
        return false;
    }
}

// ---- Posting an item

void RegrasItemPedido::CDS_TempItemPedidoBeforePost(data::DataSet &item)
{
    // The rules run before the event is passed on, so the next owner sees an item with its key,
    // total and price fields already filled.
    postaItem(item, true);
    segue([&](TelemarketingOwner &o) { o.CDS_TempItemPedidoBeforePost(item); });
}

// The flag is cleared before the rules and set after them, so a refused post cannot leave a link
// pending for the next item that is posted.
void RegrasItemPedido::CDS_ItemPedidoEdicaoBeforePost(data::DataSet &item)
{
    m_vinculoPendente = false;
    postaItem(item, false);
    // The distribution link waits for the item itself (after-post).
    m_vinculoPendente = numero(m_dm.CDS_Pedido, QStringLiteral("DISTRIBUICAO_REDE")) == 1;
    segue([&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoBeforePost(item); });
}

// Cleared before the query runs, so that a failing link is not tried again when another item is
// posted.
void RegrasItemPedido::CDS_ItemPedidoEdicaoAfterPost(data::DataSet &item)
{
    if (m_vinculoPendente) {
        m_vinculoPendente = false;
        data::Query q(m_dm.connection(), SqlVinculaDistribuicao);
        q.bind(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), item.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value());
        q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), item.field(QStringLiteral("SEQUENCIAL_PEDIDO")).value());
        q.exec();
    }
    segue([&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoAfterPost(item); });
}

// The order of the steps matters: the product gives the key, weight and unit for the total, the
// total goes into the order value, and the order value is what credit is checked against. The item
// is written as the steps go, so a refusal halfway leaves the fields already filled in the row
// being edited.
void RegrasItemPedido::postaItem(data::DataSet &S, bool temporario)
{
    data::DataSet &H = m_dm.CDS_Pedido;

    // 1. Discount code from the grid's label.
    grava(S, QStringLiteral("TIPO_ACRESCIMO_DESCONTO"),
          codigoAcrescimoDesconto(texto(S, QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO")),
                                  S.field(QStringLiteral("TIPO_ACRESCIMO_DESCONTO")).value()));

    // 2-4. Line, product key and net weight of the product's code.
    data::Query produto(m_dm.connection(), SqlProdutoItem);
    produto.bind(QStringLiteral("CODIGO_PRODUTO"), S.field(QStringLiteral("CODIGO_PRODUTO")).value());
    produto.exec();
    const bool achou = produto.rowCount() > 0;
    if (achou) {
        sequencial_linha = produto.value(0, QStringLiteral("SEQUENCIAL_LINHA"));
        grava(S, QStringLiteral("SEQUENCIAL_LINHA"), sequencial_linha);
    }
    // An unknown code clears the key instead of keeping that of the previous product;
    // calculaValorTotal then refuses the item because its key is null.
    grava(S, QStringLiteral("SEQUENCIAL_PRODUTO"),
          achou ? produto.value(0, QStringLiteral("SEQUENCIAL_PRODUTO")) : QVariant());
    // Reset to 0 for an unknown product, so that the weight of the item posted before is not used
    // for this one.
    xPeso = achou ? numero(produto.value(0, QStringLiteral("PESO_LIQUIDO"))) : 0;
    const QVariant unidade = achou ? produto.value(0, QStringLiteral("CODIGO_UNIDADE_MEDIDA")) : QVariant();

    // 5. The category's tolerance (none counts as 0).
    const double tol = m_dm.toleranciaCategoria(valor(H, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")));

    // 6. A temporary item needs a quantity and a price.
    if (temporario) {
        // A null quantity reads as 0 and is refused too. Stored items skip this check: one with
        // quantity 0 may be posted, and step 11 then leaves out the price function.
        const double quantidade = numero(S, QStringLiteral("QUANTIDADE"));
        if (quantidade <= 0) {
            Dialogs::warning(MensagemQuantidadeInvalida + numeroTexto(quantidade));
            if (focaQuantidadeItem)
                focaQuantidadeItem();
            Abort();
        }
        if (numero(S, QStringLiteral("VALOR_UNITARIO")) == 0) {
            Dialogs::error(MensagemValorZerado);
            Abort();
        }
    }

    // 7. Total of the item (refuses an item without product).
    calculaValorTotal(S, unidade);

    // 8-10. Order value and the client's credit.
    calculaValorTotalPedido(S);
    // Has to follow calculaValorTotalPedido, which fills the valor_total_pedido compared here. It
    // runs for a quantity of 0 as well, since the order's other items still count against the
    // limits.
    verificaCredito(tol);

    // 11. Price function and price rules.
    if (numero(S, QStringLiteral("QUANTIDADE")) > 0)
        verificaPrecos(S, temporario);

    // 12. Billing product.
    const QString faturamento = texto(S, QStringLiteral("CODIGO_PRODUTO_FATURAMENTO")).trimmed();
    if (faturamento.isEmpty()) {
        grava(S, QStringLiteral("SEQUENCIAL_PRODUTO_FATURAMENTO"), QVariant());
    } else {
        const QVariant chave = db::BuscaValor(QStringLiteral("orvex_ven.produto"), QStringLiteral("sequencial_produto"),
                                              QStringLiteral("codigo_produto"), faturamento);
        grava(S, QStringLiteral("SEQUENCIAL_PRODUTO_FATURAMENTO"),
              chave.isNull() ? QVariant()
                             : QVariant(chave.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble()));
    }
}

// For callers that have the item but not its unit: looks the unit up by product key and hands over
// to the other overload. With a null key the query is skipped and that overload refuses the item.
void RegrasItemPedido::calculaValorTotal(data::DataSet &item)
{
    QVariant unidade;
    if (!item.field(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull()) {
        data::Query q(m_dm.connection(), SqlUnidadeProduto);
        q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), item.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value());
        q.exec();
        if (q.rowCount() > 0)
            unidade = q.value(0, QStringLiteral("CODIGO_UNIDADE_MEDIDA"));
    }
    calculaValorTotal(item, unidade);
}

// xPeso must already hold the net weight of this product; postaItem sets it just before the call.
// With quantity 10, price 2.50, weight 0.5 and unit KG, the total is 10 × 2.50 × 0.5 = 12.50 when
// the item's type is not "P", and 25.00 when it is.
void RegrasItemPedido::calculaValorTotal(data::DataSet &S, const QVariant &codigoUnidadeMedida)
{
    if (S.field(QStringLiteral("SEQUENCIAL_PRODUTO")).isNull()) {
        Dialogs::aviso(MensagemSemProduto);
        Abort();
    }
    // A product kept in kilograms but sold by unit is priced per kilogram.
    const bool porQuilo = texto(S, QStringLiteral("TIPO_UNIDADE_MEDIDA")) != u"P"
        && codigoUnidadeMedida.toString() == u"KG";
    data::Decimal total = data::Decimal::fromDouble(numero(S, QStringLiteral("QUANTIDADE")))
        * data::Decimal::fromDouble(numero(S, QStringLiteral("VALOR_UNITARIO")));
    if (porQuilo)
        total = total * data::Decimal::fromDouble(xPeso);
    // The total may be asked for on a row that is only being browsed, which has to enter edit mode
    // before a field is written.
    if (!S.isEditing())
        S.edit();
    // Rounding happens once, at the end and half to even, so an exact 0.125 becomes 0.12; rounding
    // the factors first would shift the total.
    grava(S, QStringLiteral("VALOR_TOTAL"), total.roundHalfEven(2).toDouble());
}

// The item's product is given to both queries so that the value being posted can replace what is
// stored for it instead of being added to it. With 300 in other products and an item of 50,
// valor_total_pedido becomes 350. The item's VALOR_TOTAL must be computed beforehand.
void RegrasItemPedido::calculaValorTotalPedido(data::DataSet &S)
{
    const QVariant produto = S.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value();
    double outros = 0;
    if (m_dm.Query_State == ModoEdicao) {
        // The order's other products as stored: this order counts nowhere
        // else (the credit query leaves it out).
        data::Query q(m_dm.connection(), SqlValorItensPedido);
        q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), valor(m_dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_PEDIDO")));
        q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
        q.exec();
        // SUM returns one row holding null when the order has no other product; numero turns that
        // into 0.
        outros = q.rowCount() > 0 ? numero(q.value(0, 0)) : 0;
    } else {
        reabre(m_dm.Q_ValorTotalPedido, {{QStringLiteral("SEQUENCIAL_PRODUTO"), produto}});
        outros = numero(m_dm.Q_ValorTotalPedido, QStringLiteral("VALOR_TOTAL"));
    }
    valor_total_pedido = (data::Decimal::fromDouble(outros)
                          + data::Decimal::fromDouble(numero(S, QStringLiteral("VALOR_TOTAL")))).toDouble();
}

// The tolerance is not applied here but handed to the limit query, so DISPONIVEL is compared as it
// comes. A refusal needs the blocking flag of both the client and the order category, and a charge
// kind other than "CT"; otherwise the limits are loaded but not enforced.
void RegrasItemPedido::verificaCredito(double tol)
{
    data::DataSet &H = m_dm.CDS_Pedido;
    const QVariant cliente = valor(H, QStringLiteral("CODIGO_CLIENTE"));
    const QVariant pedido = valor(H, QStringLiteral("SEQUENCIAL_PEDIDO"));

    reabre(m_dm.Q_LimiteCliente, {{QStringLiteral("CLIENTE"), cliente},
                                  {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido},
                                  {QStringLiteral("TOLERANCIA"), tol}});
    const double disponivel = numero(m_dm.Q_LimiteCliente, QStringLiteral("DISPONIVEL"));
    const double bloqueioLimite = numero(m_dm.Q_LimiteCliente, QStringLiteral("BLOQUEIO_LIMITE"));

    reabre(m_dm.Q_Categoria_Limite,
           {{QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), valor(H, QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))}});
    const double bloqueioPorLimite = numero(m_dm.Q_Categoria_Limite, QStringLiteral("BLOQUEIO_POR_LIMITE"));

    const QList<QPair<QString, QVariant>> credito = {{QStringLiteral("CODIGO_CLIENTE"), cliente},
                                                     {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido},
                                                     {QStringLiteral("CODIGO_EMPRESA"), valor(H, QStringLiteral("CODIGO_EMPRESA"))}};
    reabre(m_dm.CDS_Credito_Cliente, credito);
    reabre(m_dm.CDS_Credito_Rede, credito);
    double limitePedido = numero(m_dm.CDS_Credito_Cliente, QStringLiteral("LIMITE_PEDIDO"));
    // A client limit of 0 means none was set, so the network's is taken; if that is 0 too, the
    // limit per order is not checked.
    if (limitePedido == 0)
        limitePedido = numero(m_dm.CDS_Credito_Rede, QStringLiteral("LIMITE_PEDIDO"));

    if (bloqueioPorLimite != 1 || bloqueioLimite != 1
        || texto(m_dm.CDS_Cobranca, QStringLiteral("TIPO")) == u"CT")
        return;
    // Reaching a limit exactly is accepted. With 1000 available and 800 per order, an order of 900
    // passes this test and is refused by the next one; an order of 1001 is refused here.
    if (valor_total_pedido > disponivel) {
        Dialogs::aviso(MensagemLimiteCredito);
        Abort();
    }
    if (limitePedido > 0 && valor_total_pedido > limitePedido) {
        Dialogs::aviso(MensagemLimitePedido);
        Abort();
    }
}

// Asks the price function once and checks its answer in a fixed order: release, the item's FIFO
// floor, then one price regime. Expects a quantity above 0 and the key, line and xPeso already set
// by postaItem. If no regime applies, the price is accepted without a regime floor or ceiling.
void RegrasItemPedido::verificaPrecos(data::DataSet &S, bool temporario)
{
    data::DataSet &H = m_dm.CDS_Pedido;
    const QString Q = QStringLiteral("QUANTIDADE");

    // 1. Cash condition of a 'CA' or 'CO' table.
    double vista = 0;
    {
        data::Query q(m_dm.connection(), SqlTipoPreco);
        q.bind(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), valor(H, QStringLiteral("SEQUENCIAL_TABELA_PRECO")));
        q.exec();
        if (q.rowCount() > 0) {
            const QString tipo = q.value(0, QStringLiteral("TIPO_PRECO")).toString();
            const QVariant condicao = q.value(0, QStringLiteral("CONDICAO_PAGAMENTO_VISTA"));
            // vista stays 0 for other table types or an empty configuration, and 0 means that the
            // order's own payment condition goes to the price function.
            if ((tipo == u"CA" || tipo == u"CO") && !condicao.isNull())
                vista = condicao.toDouble();
        }
    }

    // 2. The price function for the item.
    const bool mix = vExibirQtdeNegociadaMixProduto && vExibirQtdeNegociadaMixProduto();
    // With the mix, the expected quantity goes to the price function and the weight is sent as 0;
    // without it, the reverse. For 10 units of net weight 0.5 the weight is 5, while an item of
    // type "P" already has its quantity as weight and sends 10.
    QVariant peso;
    QVariant quantidadePrevista;
    if (mix) {
        peso = 0.0;
        quantidadePrevista = temporario ? valor(H, QStringLiteral("QUANTIDADE_PREVISTA"))
                                        : S.field(QStringLiteral("TOTAL_QUANTIDADE_ITEM")).value();
    } else {
        quantidadePrevista = 0.0;
        const double quantidade = numero(S, Q);
        peso = texto(S, QStringLiteral("TIPO_UNIDADE_MEDIDA")) == u"P"
            ? quantidade
            : (data::Decimal::fromDouble(quantidade) * data::Decimal::fromDouble(xPeso)).toDouble();
    }
    data::DataSet &P = m_dm.Q_PPL_TABELA_PRECO;
    reabre(P, {
        {QStringLiteral("SEQ_TABELA_PRECO"), valor(H, QStringLiteral("SEQUENCIAL_TABELA_PRECO"))},
        {QStringLiteral("SEQ_PRODUTO"), S.field(QStringLiteral("SEQUENCIAL_PRODUTO")).value()},
        {QStringLiteral("CODIGO_EMPRESA"), m_codigoEmpresa},
        {QStringLiteral("CODIGO_CLIENTE"), valor(H, QStringLiteral("CODIGO_CLIENTE"))},
        {QStringLiteral("SEQ_CONDICAO_PAGAMENTO"),
         vista != 0 ? QVariant(vista) : valor(H, QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))},
        {QStringLiteral("DATA"), valor(H, QStringLiteral("DATA_EMISSAO"))},
        {QStringLiteral("SEQUENCIAL_LINHA"), S.field(QStringLiteral("SEQUENCIAL_LINHA")).value()},
        {QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), valor(H, QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))},
        {QStringLiteral("CODIGO_REPRESENTANTE"), valor(H, QStringLiteral("CODIGO_REPRESENTANTE"))},
        {QStringLiteral("SEQ_ESPECIE_COBRANCA"), valor(H, QStringLiteral("ID_ESPECIE_COBRANCA"))},
        {QStringLiteral("ID_SECAO_COMERCIAL"), valor(H, QStringLiteral("ID_SECAO_COMERCIAL"))},
        {QStringLiteral("PESO"), peso},
        {QStringLiteral("QUANTIDADE_PREVISTA"), quantidadePrevista},
        {QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), S.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).value()},
        {QStringLiteral("ID_CAMPANHA_FIFO"), S.field(QStringLiteral("ID_CAMPANHA_FIFO")).value()},
    });
    // A null column reads as 0, so the "> 0" tests below mean "the function gave such a price",
    // and a null VENDA_LIBERADA counts as not released.
    const auto preco = [&P](const char *coluna) { return numero(P, QString::fromLatin1(coluna)); };

    // 3. Released on the table.
    if (preco("VENDA_LIBERADA") != 1) {
        Dialogs::warning(MensagemNaoLiberado);
        Abort();
    }

    // 4. The item's own FIFO campaign price is a floor, campaign or not.
    const double unitario = numero(S, QStringLiteral("VALOR_UNITARIO"));
    // Both prices are cut to four decimals before comparing: a campaign price of 5.12349 accepts a
    // unit price of 5.1234.
    const double fifo = preco("PRECO_FIFO");
    if (texto(S, QStringLiteral("CODIGO_PRODUTO")).trimmed().toDouble() > 0
        && numero(S, QStringLiteral("ID_CAMPANHA_FIFO")) > 0 && fifo > 0 && r4(t4(fifo)) > r4(t4(unitario))) {
        Dialogs::warning(MensagemPisoFifo.arg(formata4(fifo)));
        Abort();
    }

    // 5. The first price regime that applies.
    const bool campanha = campanhaSelecionada();
    const double liberado = preco("PRECO_LIBERADO");
    const double minimo = preco("PRECO_MINIMO");
    const QVariant pesoMinimo = valor(P, QStringLiteral("PESO_MINIMO_NEGOCIADO"));
    // The regimes exclude one another and the order is their priority: permission to sell below
    // the table wins over the agreement condition, which wins over the price table rules.
    if (numero(m_dm.Q_ParametrosVendas, QStringLiteral("ITEM_PEDIDO_ABAIXO_TABELA")) != 0) {
        // Below the table: no floor, no ceiling.
        grava(S, QStringLiteral("VALOR_UNITARIO_TABELA"), valor(P, QStringLiteral("PRECO_MINIMO_TABELA")));
    } else if (numero(H, QStringLiteral("CONDICAO_DESCONTO_ACRESCER")) == 1) {
        const double u = r4(t4(unitario));
        double piso = preco("PRECO_ACORDO");
        // A released price replaces the agreement price as the floor, whichever is higher: with an
        // agreement of 10 and a release at 9, a unit price of 9.50 is accepted.
        if (liberado > 0) {
            grava(S, QStringLiteral("PESO_MINIMO_NEGOCIADO"), pesoMinimo);
            piso = liberado;
        }
        if (r4(piso) > u && !campanha) {
            Dialogs::warning(MensagemPisoCondicao.arg(formata4(piso)));
            Abort();
        }
    } else if (validaTabelaPreco()) {
        // Rounded and not cut, unlike the agreement regime: 9.99996 counts as 10.0000 here and as
        // 9.9999 there.
        const double u = r4(unitario);
        if (preco("TABELA_PRECO_BASE") != 0) {
            if (valor(P, QStringLiteral("SEQUENCIAL_PRODUTO_BASE")).isNull()) {
                Dialogs::warning(QStringLiteral("O Produto ") + texto(S, QStringLiteral("CODIGO_PRODUTO"))
                                 + QStringLiteral(" não está informado na Tabela Base ")
                                 + numeroTexto(preco("NUMERO_TABELA_BASE")) + QStringLiteral(" .Verifique!"));
                if (focaValorUnitario)
                    focaValorUnitario();
                Abort();
            }
            // A price at or above the base price needs no floor. Below it the floor is the
            // released price if there is one, else the promotional price, else the minimum. With
            // base 10, minimum 8 and neither of the others, 8.50 passes and 7.90 is refused with
            // "8,0000".
            if (r4(preco("PRECO_BASE")) > u) {
                const double promocao = preco("PRECO_PROMOCAO");
                double piso = 0;
                bool rompe = false;
                if (liberado <= 0 && promocao <= 0) {
                    piso = minimo;
                    rompe = r4(minimo) > u;
                } else if (liberado <= 0) {
                    // The promotional floor is compared as it comes.
                    piso = promocao;
                    rompe = u < promocao;
                } else {
                    grava(S, QStringLiteral("PESO_MINIMO_NEGOCIADO"), pesoMinimo);
                    piso = liberado;
                    rompe = r4(liberado) > u;
                }
                // The floor is worked out even with a campaign selected, which waives just the
                // refusal; PESO_MINIMO_NEGOCIADO is still recorded.
                if (rompe && !campanha)
                    recusaPiso(S, piso);
            }
        } else if (r4(minimo) > u && !campanha) {
            recusaPiso(S, minimo);
        }
        // Reached once the floor is met or waived. valor keeps a null from the price function as
        // null in the item instead of storing 0.
        grava(S, QStringLiteral("PESO_MINIMO_NEGOCIADO"), pesoMinimo);
        grava(S, QStringLiteral("VALOR_UNITARIO_MINIMO"), valor(P, QStringLiteral("PRECO_MINIMO")));
        verificaPrecoMaximo(S, u, r4(liberado), r4(preco("PRECO_MAXIMO")));
    }
}

// Does not return to the caller: the focus moves to the price before Abort, since nothing after
// Abort runs.
void RegrasItemPedido::recusaPiso(data::DataSet &S, double piso)
{
    Dialogs::warning(QStringLiteral("Valor unitário do produto (") + texto(S, QStringLiteral("CODIGO_PRODUTO"))
                     + QStringLiteral(" - ") + texto(S, QStringLiteral("DESCRICAO"))
                     + QStringLiteral(") não pode ser menor que ") + formata4(piso) + QStringLiteral(" !"));
    if (focaValorUnitario)
        focaValorUnitario();
    Abort();
}

// u is the unit price, l the released price and m the maximum. With m = 10 and l = 12, a price of
// 11 passes and 13 is refused quoting 12; with l = 0, a price of 11 is refused quoting 10. A zero
// price or a selected campaign skips the check.
void RegrasItemPedido::verificaPrecoMaximo(const data::DataSet &item, double u, double l, double m)
{
    if (u == 0 || r4(m) >= r4(u) || campanhaSelecionada())
        return;
    const QString produto = QStringLiteral("O valor máximo permitido do produto (") + texto(item, QStringLiteral("CODIGO_PRODUTO"))
        + QStringLiteral(" - ") + texto(item, QStringLiteral("DESCRICAO"));
    if (l > 0) {
        // A released price above the maximum lifts the ceiling.
        if (r4(l) >= r4(u))
            return;
        Dialogs::aviso(produto + QStringLiteral(") é de ") + moeda4(l));
        Abort();
    }
    Dialogs::aviso(produto + QStringLiteral(")  é de ") + moeda4(m));
    Abort();
}

// ---- Deleting a stored item

void RegrasItemPedido::CDS_ItemPedidoEdicaoBeforeDelete(data::DataSet &item)
{
    // Blocks an item whose whole quantity was cut, that is, a cut above 0 with nothing left; a
    // partly cut item can still be deleted.
    if (numero(item, QStringLiteral("QUANTIDADE_CORTE")) > 0 && numero(item, QStringLiteral("QUANTIDADE")) == 0) {
        Dialogs::aviso(MensagemCorteAutomatico);
        Abort();
    }
    segue([&](TelemarketingOwner &o) { o.CDS_ItemPedidoEdicaoBeforeDelete(item); });
}

// ---- The temporary set

void RegrasItemPedido::restanteMix()
{
    data::DataSet &H = m_dm.CDS_Pedido;
    // The header must already be in edit or insert mode because the result is written straight to
    // its field; otherwise the remainder is left as it was.
    if (!(vExibirQtdeNegociadaMixProduto && vExibirQtdeNegociadaMixProduto()) || !insercao() || !H.isEditing())
        return;
    const data::Decimal restante = data::Decimal::fromDouble(numero(H, QStringLiteral("QUANTIDADE_PREVISTA")))
        - data::Decimal::fromDouble(numero(m_dm.CDS_TempItemPedido, QStringLiteral("TOTAL_QUANTIDADE_ITEM")));
    // The remainder stops at 0: 100 expected with 30 in the items leaves 70, and with 120 in the
    // items leaves 0, not -20.
    H.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).setValue(restante < data::Decimal() ? 0.0 : restante.toDouble());
}

void RegrasItemPedido::CDS_TempItemPedidoAfterOpen(data::DataSet &itens)
{
    restanteMix();
    segue([&](TelemarketingOwner &o) { o.CDS_TempItemPedidoAfterOpen(itens); });
}

void RegrasItemPedido::CDS_TempItemPedidoAfterPost(data::DataSet &itens)
{
    // The posted item changes the total that the remainder is taken from, and the first item is
    // what locks the header, so both are refreshed before the event is passed on.
    restanteMix();
    bloqueiaCabecalho();
    segue([&](TelemarketingOwner &o) { o.CDS_TempItemPedidoAfterPost(itens); });
}

// True means the header field may still be changed, which holds while there are no temporary
// items. In "Edit" three of the fields stay locked even with an empty set; the fourth keeps
// following the items. The result is returned as well as given to the hook.
BloqueioCabecalho RegrasItemPedido::bloqueiaCabecalho()
{
    const data::DataSet &itens = m_dm.CDS_TempItemPedido;
    const bool livre = !itens.isActive() || itens.isEmpty();
    BloqueioCabecalho b{livre, livre, livre, livre};
    if (m_dm.Query_State == ModoEdicao) {
        // The order being altered keeps its agent, condition and category.
        b.agente = false;
        b.condicao = false;
        b.categoria = false;
    }
    if (aplicaBloqueioCabecalho)
        aplicaBloqueioCabecalho(b);
    return b;
}

void RegrasItemPedido::CDS_TempItemPedidoAfterScroll(data::DataSet &itens)
{
    // The buttons need a current row: an open set with no row to stand on disables them.
    if (habilitaBotoesItem)
        habilitaBotoesItem(itens.isActive() && itens.recNo() >= 0);
    segue([&](TelemarketingOwner &o) { o.CDS_TempItemPedidoAfterScroll(itens); });
}

void RegrasItemPedido::Q_TempItemPedidoBeforeOpen(data::DataSet &itens)
{
    const QVariant tabela = valor(m_dm.CDS_Pedido, QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
    // A missing price table is sent as a null that still has the type double, so the parameter
    // keeps its numeric type instead of becoming an untyped null.
    itens.setParam(QStringLiteral("SEQUENCIAL_TABELA_PRECO"),
                   tabela.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(tabela.toDouble()));
    segue([&](TelemarketingOwner &o) { o.Q_TempItemPedidoBeforeOpen(itens); });
}

void RegrasItemPedido::limpaTempItem()
{
    data::DataSet &itens = m_dm.CDS_TempItemPedido;
    if (!insercao() || !itens.isActive() || itens.isEmpty())
        return;
    itens.first();
    // The loop ends because each deleteRecord takes the current row out of the set; a delete that
    // kept the row without throwing would repeat forever.
    while (!itens.isEmpty())
        m_dm.deleteRecord(itens);
}

// ---- Passed on

void RegrasItemPedido::CDS_ConsultaPrecosAfterOpen(data::DataSet &ds)
{
    // This event and the ones below have no item rule of their own, but they must still be handed
    // on, or the next owner in the chain would not receive them.
    segue([&](TelemarketingOwner &o) { o.CDS_ConsultaPrecosAfterOpen(ds); });
}

void RegrasItemPedido::CDS_PedidoAfterInsert(data::DataSet &ds)
{
    segue([&](TelemarketingOwner &o) { o.CDS_PedidoAfterInsert(ds); });
}

void RegrasItemPedido::CDS_PedidoBeforePost(data::DataSet &ds)
{
    segue([&](TelemarketingOwner &o) { o.CDS_PedidoBeforePost(ds); });
}

void RegrasItemPedido::Q_TempItemPedidoAfterScroll(data::DataSet &ds)
{
    segue([&](TelemarketingOwner &o) { o.Q_TempItemPedidoAfterScroll(ds); });
}

void RegrasItemPedido::CDS_ItemDistribuicaoRedeBeforePost(data::DataSet &ds)
{
    segue([&](TelemarketingOwner &o) { o.CDS_ItemDistribuicaoRedeBeforePost(ds); });
}

} // namespace orvex::sales
