/*
 * Turns gateway replies into one order update and one card history row. Each routine parses the
 * reply through RetornoApi, translates the status or the operation letter into the one-letter
 * codes the tables hold, and only then hands a lambda with the writes to emUmaTransacao. Parsing
 * errors therefore surface with their own text, while errors inside the lambda are wrapped in one
 * saying that the gateway has already acted. The statements at the top carry rules of their own,
 * such as defaults for null parameters and the protection of situation 'F', so a change to a
 * binding has to be checked against its SQL.
 */
#include "GravacaoRetorno.h"

#include "CheckoutError.h"
#include "RetornoApi.h"
#include "TCieloCheckout.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <functional>

namespace orvex::payment {

namespace {

using data::Query;

// Situation 'F' survives this update, and a null :SITUACAO keeps whatever the order has. The link
// columns and the card status have no such guard and take the bound values as they come.
const char kPedidoLink[] =
    "UPDATE ORVEX_VEN.PEDIDO SET ID_LINK = :ID_LINK ,URL_LINK = :URL_LINK"
    " ,SITUACAO = CASE WHEN SITUACAO = 'F' THEN SITUACAO ELSE COALESCE(:SITUACAO, SITUACAO) END"
    " ,CARTAO_SITUACAO = :CARTAO_SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// VIGENCIA: the link's own expiry, else 360 hours from now; none for a
// deletion.
const char kHistoricoLink[] =
    "INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    " OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)"
    " VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), :SEQUENCIAL_PEDIDO, CAST(:OPERACAO AS varchar(1)),"
    " orvex.sysdate(), orvex.sysdate(),"
    " CASE WHEN CAST(:OPERACAO AS varchar(1)) = 'C' THEN NULL"
    " ELSE COALESCE(CAST(:VIGENCIA_AUTORIZACAO AS timestamp(0)), orvex.sysdate() + interval '360 hours') END,"
    " :VALOR, :STATUS, :URL_LINK)";

const char kNotificacao[] =
    "SELECT ORVEX_VEN.PKG_PEDIDO__INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO)";

// An invoiced order keeps its situation whatever the card says.
const char kPedidoPagamento[] =
    "UPDATE ORVEX_VEN.PEDIDO SET ORDER_NUMBER_LINK = COALESCE(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK)"
    " ,SITUACAO = CASE WHEN SITUACAO = 'F' THEN SITUACAO ELSE :SITUACAO END"
    " ,CARTAO_SITUACAO = :CARTAO_SITUACAO ,DATA_ALTERACAO = orvex.sysdate()"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// A null event date falls back to the database clock. The validity runs 360 hours (15 days) from
// the moment of writing, not from the event date, so recording an old payment late still gives the
// full span.
const char kHistoricoPagamento[] =
    "INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    " OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)"
    " VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), :SEQUENCIAL_PEDIDO, :OPERACAO,"
    " orvex.sysdate(), COALESCE(CAST(:DATA_EVENTO AS timestamp(0)), orvex.sysdate()),"
    " orvex.sysdate() + interval '360 hours', :VALOR, :STATUS, NULL)";

// "<>" would skip an order that has no card status yet.
const char kPedidoCartao[] =
    "UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CARTAO_SITUACAO IS DISTINCT FROM :CARTAO_SITUACAO";

// Here the validity counts from the finishing date of the payment: finished on the 1st at 10:00,
// it ends on the 16th at 10:00. A null :FINALIZACAO makes the sum null, so the row then carries no
// validity.
const char kHistoricoFaturamento[] =
    "INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    " OPERACAO, DATA, DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS, BANDEIRA, CODIGO_AUTORIZACAO)"
    " VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), :SEQUENCIAL_PEDIDO, :OPERACAO,"
    " orvex.sysdate(), COALESCE(CAST(:DATA_EVENTO AS timestamp(0)), orvex.sysdate()),"
    " CAST(:FINALIZACAO AS timestamp(0)) + interval '360 hours', :VALOR, :STATUS, :BANDEIRA,"
    " :CODIGO_AUTORIZACAO)";

// Touches the card status alone; the order's situation is left as it is after a capture or a void.
const char kPedidoTransacao[] =
    "UPDATE ORVEX_VEN.PEDIDO SET CARTAO_SITUACAO = :CARTAO_SITUACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO";

// Both dates come from the database clock, and the row names no validity, because the statement
// leaves that column out.
const char kHistoricoTransacao[] =
    "INSERT INTO ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
    " OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS)"
    " VALUES (nextval('orvex_ven.sq_historico_transacao_cartao'), :SEQUENCIAL_PEDIDO, :OPERACAO,"
    " orvex.sysdate(), orvex.sysdate(), :VALOR, :STATUS)";

// The statements are narrow literals, so they are decoded as UTF-8 before they reach Query.
QString sql(const char *text)
{
    return QString::fromUtf8(text);
}

// Blank text becomes a null QVariant, which is what lets the COALESCE defaults in the statements
// apply. Text that is present but is not a date throws from RetornoApi::data instead of turning
// into null.
QVariant dataOuNula(const QString &iso)
{
    return iso.trimmed().isEmpty() ? QVariant() : QVariant(RetornoApi::data(iso));
}

// Runs `escreve` in one transaction; a failure names what the gateway has
// already done, so the order can be put right by hand.
void emUmaTransacao(data::Connection &c, const QString &oQue, const std::function<void()> &escreve)
{
    // The commit stays inside the try, so a failing commit is reported just like a failing
    // statement. It is reached only when escreve returns normally.
    try {
        data::Transaction t(c);
        escreve();
        t.commit();
    } catch (const std::exception &e) {
        // Any exception becomes a CheckoutError with recusa left false, since the gateway has
        // acted and the order now lags behind. The two-argument arg fills both places in one pass,
        // so a percent sign in the database text is not taken for a placeholder.
        throw CheckoutError(QStringLiteral("%1 foi processado pela Cielo, mas o pedido não foi atualizado: %2")
                                .arg(oQue, CheckoutError::textOf(e)));
    }
}

QString oLink(const QString &id)
{
    return QStringLiteral("O link de pagamento %1").arg(id);
}

QString aTransacao(const QString &orderNumber)
{
    return QStringLiteral("O pagamento (Order Number %1)").arg(orderNumber);
}

} // namespace

// A deletion does not look at the reply at all; its values are fixed here. Any other letter takes
// the creation path, which needs id, shortUrl and price in the reply and treats the expiry date as
// optional.
void GravacaoRetorno::GravaRetornoLink(data::Connection &c, double sequencialPedido, const QString &resposta,
                                       const QString &letra, const QString &idLinkAtual)
{
    // Only the first character counts, and it is compared case-sensitively.
    const bool exclusao = letra.startsWith(u'D');
    QString idLink, urlLink;
    QVariant vigencia, valor;
    if (!exclusao) {
        const Json json = RetornoApi::objeto(resposta);
        idLink = RetornoApi::texto(json, "id", true);
        urlLink = RetornoApi::texto(json, "shortUrl", true);
        // The price arrives in cents: "12345" becomes the text "123.45".
        valor = RetornoApi::valorDeCentavos(RetornoApi::inteiro(RetornoApi::texto(json, "price", true)));
        vigencia = dataOuNula(RetornoApi::texto(json, "expirationDate", false));
        // The read of "id" above throws only when the field is absent. A JSON null or a blank
        // string gets past it, and storing that would leave the order without a usable link.
        if (idLink.trimmed().isEmpty())
            throw CheckoutError(QStringLiteral("Retorno da API sem o campo \"id\". Por favor verifique."));
    }
    // A deletion has no id from the reply, so the failure text falls back on the link the order
    // had.
    emUmaTransacao(c, oLink(exclusao ? idLinkAtual : idLink), [&] {
        Query pedido(c, sql(kPedidoLink));
        pedido.bind(QStringLiteral("ID_LINK"), idLink);
        pedido.bind(QStringLiteral("URL_LINK"), urlLink);
        // The null string stands for "no change of situation" in the COALESCE of the order
        // statement.
        pedido.bind(QStringLiteral("SITUACAO"), exclusao ? QString() : QStringLiteral("E"));
        pedido.bind(QStringLiteral("CARTAO_SITUACAO"), exclusao ? QStringLiteral("C") : QStringLiteral("P"));
        pedido.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        pedido.exec();

        Query historico(c, sql(kHistoricoLink));
        historico.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        // 'C' also steers the SQL: it makes the statement store a null validity, whereas with 'A'
        // a null expiry is replaced by 360 hours from now.
        historico.bind(QStringLiteral("OPERACAO"), exclusao ? QStringLiteral("C") : QStringLiteral("A"));
        historico.bind(QStringLiteral("VIGENCIA_AUTORIZACAO"), vigencia);
        historico.bind(QStringLiteral("VALOR"), valor);
        // The status is set by the kind of operation, not read from the reply.
        historico.bind(QStringLiteral("STATUS"), exclusao ? 5 : 1);
        historico.bind(QStringLiteral("URL_LINK"), urlLink);
        historico.exec();

        // Runs before the commit and in the same lambda, so a notification that fails also keeps
        // the link from being recorded.
        if (!exclusao) {
            Query notificacao(c, sql(kNotificacao));
            notificacao.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
            notificacao.exec();
        }
    });
}

// Looks at the first entry of "orders" only. Price and status are both read before the status is
// judged, so a payment without a price is an error even while it is still pending.
void GravacaoRetorno::GravaRetornoPagamentoIDLink(data::Connection &c, double sequencialPedido,
                                                  const QString &resposta, const QString &idLink)
{
    const Json json = RetornoApi::objeto(resposta);
    const Json *orders = RetornoApi::membro(json, "orders", true);
    // membro accepts an object as well as an array, and front() below needs the array.
    if (!orders->is_array())
        throw CheckoutError(QStringLiteral("Retorno da API sem o campo \"orders\". Por favor verifique."));
    // No payment yet is a normal answer: nothing is written and nothing is thrown.
    if (orders->empty())
        return;
    const Json &order = orders->front();
    const QString orderNumber = RetornoApi::texto(order, "orderNumber", false).trimmed();
    const Json *payment = RetornoApi::membro(order, "payment", true);
    const QVariant dataEvento = dataOuNula(RetornoApi::texto(*payment, "createdDate", false));
    const int status = TCieloCheckout::RetornaStatusPagamento(RetornoApi::texto(*payment, "status", true));
    const QString valor = RetornoApi::valorDeCentavos(RetornoApi::inteiro(RetornoApi::texto(*payment, "price", true)));

    QString situacao, cartao, operacao;
    // One status decides three codes. Statuses 2 and 7 approve both order and card; 3 cancels the
    // order with the card as 'R'; 4, 5 and 8 cancel both. For example, status 3 gives situation
    // 'C', card 'R' and operation 'C'.
    switch (status) {
    case 2: case 7:
        situacao = QStringLiteral("A"); cartao = QStringLiteral("A"); operacao = QStringLiteral("P");
        break;
    case 3:
        situacao = QStringLiteral("C"); cartao = QStringLiteral("R"); operacao = QStringLiteral("C");
        break;
    case 4: case 5: case 8:
        situacao = QStringLiteral("C"); cartao = QStringLiteral("C"); operacao = QStringLiteral("C");
        break;
    default:
        return; // pending, not finished or unknown: nothing final to record yet
    }
    // Failure texts prefer the order number, which identifies the payment itself, and use the link
    // id when the reply brings none.
    const QString nome = orderNumber.isEmpty() ? oLink(idLink) : aTransacao(orderNumber);
    emUmaTransacao(c, nome, [&] {
        // Changes that come from the gateway are not ours to replicate.
        c.execute(QStringLiteral("SELECT ORVEX.PKG_RPL__ENABLE_REPLICATION_MODE()"));
        Query pedido(c, sql(kPedidoPagamento));
        // The statement keeps the number already stored when this parameter is null.
        pedido.bind(QStringLiteral("ORDER_NUMBER_LINK"), orderNumber);
        pedido.bind(QStringLiteral("SITUACAO"), situacao);
        pedido.bind(QStringLiteral("CARTAO_SITUACAO"), cartao);
        pedido.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        pedido.exec();

        Query historico(c, sql(kHistoricoPagamento));
        historico.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        historico.bind(QStringLiteral("OPERACAO"), operacao);
        historico.bind(QStringLiteral("DATA_EVENTO"), dataEvento);
        historico.bind(QStringLiteral("VALOR"), valor);
        historico.bind(QStringLiteral("STATUS"), status);
        historico.exec();
        // Placed after both writes so that the order update and the history row fall within
        // replication mode.
        c.execute(QStringLiteral("SELECT ORVEX.PKG_RPL__DISABLE_REPLICATION_MODE()"));
    });
}

// Unlike the routine by link, this one does not touch the order's situation, and a successful
// payment is recorded as operation 'F' instead of 'P'.
void GravacaoRetorno::GravaRetornoPagamentoOrderNumber(data::Connection &c, double sequencialPedido,
                                                       const QString &resposta, const QString &orderNumber)
{
    const Json json = RetornoApi::objeto(resposta);
    // An empty list of items leaves the amount unknown; the status is still
    // worth recording, so the value is stored empty.
    QVariant valor;
    if (const Json *cart = RetornoApi::membro(json, "cart", false)) {
        const Json *items = RetornoApi::membro(*cart, "items", false);
        if (items && items->is_array() && !items->empty()) {
            // A unit price that is absent or JSON null comes back as a null string and counts as
            // "0", stored as "0.00". Text that is present but not a whole number still throws in
            // inteiro. The amount is that of the first item, not a sum over the cart.
            QString unitPrice = RetornoApi::texto(items->front(), "unitPrice", false);
            if (unitPrice.isNull())
                unitPrice = QStringLiteral("0");
            valor = RetornoApi::valorDeCentavos(RetornoApi::inteiro(unitPrice));
        }
    }
    const Json *payment = RetornoApi::membro(json, "payment", true);
    const QVariant dataEvento = dataOuNula(RetornoApi::texto(*payment, "createdDate", false));
    const QVariant finalizacao = dataOuNula(RetornoApi::texto(*payment, "finishedDate", false));
    const int status = TCieloCheckout::RetornaStatusPagamento(RetornoApi::texto(*payment, "status", true));
    const QString autorizacao = RetornoApi::texto(*payment, "authorizationCode", false);
    const QString bandeira = RetornoApi::texto(*payment, "brand", false);

    QString cartao, operacao;
    // Other statuses return without writing, so a pending payment can be queried repeatedly
    // without leaving history rows.
    switch (status) {
    case 2: case 7:
        cartao = QStringLiteral("A"); operacao = QStringLiteral("F");
        break;
    case 3:
        cartao = QStringLiteral("R"); operacao = QStringLiteral("C");
        break;
    case 4: case 5: case 8:
        cartao = QStringLiteral("C"); operacao = QStringLiteral("C");
        break;
    default:
        return;
    }
    emUmaTransacao(c, aTransacao(orderNumber), [&] {
        // This update matches no row when the card status is already the same, but the history
        // insert below runs regardless; each call with a final status adds a row.
        Query pedido(c, sql(kPedidoCartao));
        pedido.bind(QStringLiteral("CARTAO_SITUACAO"), cartao);
        pedido.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        pedido.exec();

        Query historico(c, sql(kHistoricoFaturamento));
        historico.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        historico.bind(QStringLiteral("OPERACAO"), operacao);
        historico.bind(QStringLiteral("DATA_EVENTO"), dataEvento);
        historico.bind(QStringLiteral("FINALIZACAO"), finalizacao);
        historico.bind(QStringLiteral("VALOR"), valor);
        historico.bind(QStringLiteral("STATUS"), status);
        historico.bind(QStringLiteral("BANDEIRA"), bandeira);
        historico.bind(QStringLiteral("CODIGO_AUTORIZACAO"), autorizacao);
        historico.exec();
    });
}

// The reply supplies only the status; the amount written comes from the caller. The status is read
// straight as a number here, without the translation that the payment routines use.
void GravacaoRetorno::GravaRetornoTransacao(data::Connection &c, double sequencialPedido, const QString &resposta,
                                            const QString &letra, const QString &orderNumber, qint64 centavos)
{
    const bool captura = letra.startsWith(u'U');
    const Json json = RetornoApi::objeto(resposta);
    const qint64 status = RetornoApi::inteiro(RetornoApi::texto(json, "status", true));

    // For a capture, only 2 and 7 get past both this switch and the range test below. The refusal
    // is thrown outside emUmaTransacao, so its text does not claim that the gateway processed
    // anything.
    if (captura) {
        const char *motivo = nullptr;
        switch (status) {
        case 1: case 6: motivo = "Transação em processamento"; break;
        case 3: motivo = "Transação não autorizada"; break;
        case 4: motivo = "Transação expirada"; break;
        case 5: motivo = "Transação cancelada pelo logista"; break;
        case 8: motivo = "Transação cancelada pelo cliente"; break;
        default: break;
        }
        if (motivo)
            throw CheckoutError(QStringLiteral("Erro ao capturar a transação: ") + QString::fromUtf8(motivo), true);
    }
    // A status the gateway does not define says nothing about the money: it
    // must not read as success, or the order would be cancelled (or
    // shipped) while the card transaction may still stand as it was.
    if (status < 1 || status > 8)
        throw CheckoutError(QStringLiteral("A Cielo respondeu %1 da transação (Order Number %2) com o status "
                                           "desconhecido %3; nada foi gravado. Verifique a transação na Cielo.")
                                .arg(captura ? QStringLiteral("a captura") : QStringLiteral("o cancelamento"),
                                     orderNumber)
                                .arg(status));

    emUmaTransacao(c, aTransacao(orderNumber), [&] {
        Query pedido(c, sql(kPedidoTransacao));
        pedido.bind(QStringLiteral("CARTAO_SITUACAO"), captura ? QStringLiteral("A") : QStringLiteral("C"));
        pedido.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        pedido.exec();

        Query historico(c, sql(kHistoricoTransacao));
        historico.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        historico.bind(QStringLiteral("OPERACAO"), captura ? QStringLiteral("V") : QStringLiteral("C"));
        historico.bind(QStringLiteral("VALOR"), RetornoApi::valorDeCentavos(centavos));
        // The range test above limits the status to 1 through 8, so narrowing it to int loses
        // nothing.
        historico.bind(QStringLiteral("STATUS"), int(status));
        historico.exec();
    });
}

} // namespace orvex::payment
