/*
 * Runs the checkout operations of an order through one routine, executa, which the public
 * operations call with their own code. It loads the order, applies the checks, builds body and URL
 * parameter, sends the request over a TMarvettoCheckoutConn and hands the reply to
 * GravacaoRetorno. The outcome travels as text, "OK" or a message, and exceptions from the helpers
 * are turned into such text before they leave. The order of steps matters: the token is renewed
 * before the request reads it from the database, and storing starts only while the result is still
 * "OK".
 */
#include "TCieloCheckout.h"

#include "CheckoutError.h"
#include "GravacaoRetorno.h"
#include "RetornoApi.h"
#include "TMarvettoCheckoutConn.h"
#include "TPedido.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <cmath>

namespace orvex::payment {

namespace {

using data::Query;

// Called for its effect; the result of the SELECT is not read.
const char kAtualizaPercPreAutorizacao[] =
    "SELECT orvex_ven.pkg_pedido__atualiza_perc_pre_autorizacao(:p_sequencial_pedido)";

// Whether the API's token still holds, by the server's clock.
const char kValidadeToken[] =
    "SELECT api.id_integracao_api, api.validade_token,"
    " CASE WHEN orvex.sysdate() < api.validade_token THEN 1 ELSE 0 END vigente"
    " FROM orvex_mat.integracao_api api WHERE api.id_integracao_api = :id_integracao_api";

// Token and expiry go in one statement, so that they change together.
const char kGravaToken[] =
    "UPDATE ORVEX_MAT.INTEGRACAO_API SET TOKEN = :TOKEN ,VALIDADE_TOKEN = :VALIDADE_TOKEN"
    " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API";

// Gives a row only while the authorization holds. The latest VIGENCIA_AUTORIZACAO of the 'A' rows
// decides, or the delivery date when those rows have no date. An order without any 'A' row forms
// no group and so gives no row, whatever its delivery date.
const char kAutorizacaoVigente[] =
    "SELECT COALESCE(MAX(date_trunc('day', H.VIGENCIA_AUTORIZACAO)), P.DATA_ENTREGA) VIGENCIA_AUTORIZACAO"
    " FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO H"
    " JOIN ORVEX_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO"
    " WHERE H.SEQUENCIAL_PEDIDO = :p_sequencial_pedido AND H.OPERACAO = 'A'"
    " GROUP BY P.DATA_ENTREGA"
    " HAVING COALESCE(MAX(H.VIGENCIA_AUTORIZACAO), P.DATA_ENTREGA) >= orvex.sysdate()";

const char kServerNow[] = "SELECT orvex.sysdate()";

// What distinguishes one operation from another before the order is looked at.
struct Definicao {
    // Looked up without regard to case among the API's resources, and also the name the request is
    // logged under.
    const char *recurso;
    // Read by TipoMetodo: "I" sends a POST, "U" a PUT, "G" a GET and "D" a DELETE. For the link
    // operations it is also handed to the storing step.
    const char *letra;
    // When true, executa refuses an order whose ID_LINK is blank.
    bool precisaIdLink;
};

Definicao definicao(int operacao)
{
    // The index is the integer value of Operacao, so the rows must keep the order of that enum:
    // PagamentoIDLink is 4 and finds ConsultarPagamentoIDLink. A new enumerator needs its row at
    // the same position.
    static const Definicao tabela[] = {
        {"CriarLinkPagamento", "I", false},
        {"AtualizarLinkPagamento", "U", true},
        {"ConsultarLinkPagamento", "G", true},
        {"ExcluirLinkPagamento", "D", true},
        {"ConsultarPagamentoIDLink", "G", true},
        {"ConsultarPagamentoCheckoutOrderNumber", "G", false},
        {"CapturarTransacao", "U", false},
        {"CancelarTransacao", "U", false},
    };
    return tabela[operacao];
}

// The order key as a number; 0 (no order) when the text is not one.
double chaveDoPedido(const QString &AIdPedido)
{
    bool ok = false;
    const double chave = AIdPedido.trimmed().toDouble(&ok);
    return ok && std::isfinite(chave) ? chave : 0.0;
}

// The body for creating or updating a link. Order number 1234 gives the name "Pedido (1234)" and
// the SoftDescriptor "Pedido1234".
Json corpoDoLink(const TPedido &pedido, bool criacao)
{
    const QString numero = pedido.campo(QStringLiteral("NUMERO_PEDIDO"));
    Json corpo = Json::object();
    corpo["Type"] = "Asset";
    corpo["name"] = (QStringLiteral("Pedido (") + numero + u')').toStdString();
    corpo["description"] = pedido.campo(QStringLiteral("DESCRICAO_PRODUTOS")).toStdString();
    // Sent on creation only, and as the string "true", not as a JSON boolean.
    if (criacao)
        corpo["showDescription"] = "true";
    // Price and weight go as JSON strings, in the text the order gives, with no conversion here.
    corpo["price"] = pedido.campo(QStringLiteral("VALOR_TOTAL")).toStdString();
    corpo["weight"] = pedido.campo(QStringLiteral("PESO")).toStdString();
    corpo["shipping"] = Json::object({{"type", "Free"}});
    corpo["SoftDescriptor"] = (QStringLiteral("Pedido") + numero).toStdString();
    return corpo;
}

// Returns a pointer into `no`, valid only while that document lives and is not changed. A key is
// tested before its value is entered, and a value is searched to the bottom before the next key:
// in {"a":{"status":1},"status":2} the search for "status" finds 1.
const Json *procuraCampo(const Json &no, const QString &nome)
{
    if (no.is_object()) {
        for (auto it = no.begin(); it != no.end(); ++it) {
            if (QString::fromStdString(it.key()).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
                return &it.value();
            if (const Json *achado = procuraCampo(it.value(), nome))
                return achado;
        }
    } else if (no.is_array() && !no.empty()) {
        // Only the first element is searched. The test for an empty array above is needed because
        // front() on one is undefined.
        return procuraCampo(no.front(), nome);
    }
    return nullptr;
}

} // namespace

QString TCieloCheckout::getCamposJsonString(const QString &json, const QString &value)
{
    const Json doc = Json::parse(json.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return QString();
    const Json *achado = procuraCampo(doc, value.trimmed());
    // The text is made while `doc` is still alive, since `achado` points into it.
    return achado ? RetornoApi::textoDoValor(*achado) : QString();
}

int TCieloCheckout::RetornaStatusPagamento(const QString &status)
{
    const QString s = status.trimmed().toUpper();
    static const struct {
        const char *palavra;
        int numero;
    } tabela[] = {
        {"PENDENTE", 1}, {"PENDING", 1},
        {"PAGO", 2}, {"PAID", 2},
        {"NEGADO", 3}, {"DENIED", 3},
        {"EXPIRADO", 4}, {"EXPIRED", 4},
        {"CANCELADO", 5}, {"CANCELED", 5}, {"ANULADO", 5}, {"VOIDED", 5},
        {"NÃO FINALIZADO", 6}, {"NOT FINISHED", 6},
        {"AUTORIZADO", 7}, {"AUTHORIZED", 7},
        {"CHARGEBACK", 8},
    };
    // Whole words are compared, so "PAID" gives 2 but "PAID OUT" gives 0. The table is read as
    // UTF-8 because of the accent in "NÃO FINALIZADO".
    for (const auto &linha : tabela)
        if (s == QString::fromUtf8(linha.palavra))
            return linha.numero;
    return 0;
}

void TCieloCheckout::AtualizaPercPreAutorizacao(TMarvettoCheckoutConn &conn, double sequencialPedido)
{
    // Committed at once, like every write of the integration session outside
    // the storing blocks.
    Query q(conn.connection(), QString::fromUtf8(kAtualizaPercPreAutorizacao));
    q.bind(QStringLiteral("p_sequencial_pedido"), sequencialPedido);
    q.exec();
}

bool TCieloCheckout::AutorizacaoVigente(TMarvettoCheckoutConn &conn, double sequencialPedido)
{
    Query q(conn.connection(), QString::fromUtf8(kAutorizacaoVigente));
    q.bind(QStringLiteral("p_sequencial_pedido"), sequencialPedido);
    q.exec();
    // The query's HAVING has already dropped expired authorizations, so the presence of a row is
    // the answer and the date itself is not read.
    return q.rowCount() > 0;
}

void TCieloCheckout::ValidaToken(TMarvettoCheckoutConn &conn, const QString &idApi, const QString &AIdPedido)
{
    Query q(conn.connection(), QString::fromUtf8(kValidadeToken));
    q.bind(QStringLiteral("id_integracao_api"), idApi);
    q.exec();
    // A missing row leads to a new token, and so does an empty VALIDADE_TOKEN: the comparison with
    // null is not true, and the CASE yields 0.
    if (q.rowCount() > 0 && q.value(0, QStringLiteral("vigente")).toInt() == 1)
        return;
    try {
        GeraToken(conn, idApi, AIdPedido);
    } catch (const std::exception &) {
        // The reason stays out of the message: it may quote the token reply.
        throw CheckoutError(QStringLiteral("Falha ao gerar novo token."));
    }
}

// Requests a token with the API's user and password and stores it with its expiry. Every failure
// leaves as an exception, which ValidaToken replaces with its own message.
void TCieloCheckout::GeraToken(TMarvettoCheckoutConn &conn, const QString &idApi, const QString &AIdPedido)
{
    const QString falha = QStringLiteral("Falha ao gerar o Token de Autenticação.");
    if (!conn.RecursoHabilitado(idApi, QStringLiteral("Token")))
        throw CheckoutError(falha);

    // The clock is read before the request goes out, so the time the request takes shortens the
    // stored validity instead of overstating it.
    Query agora(conn.connection(), QString::fromUtf8(kServerNow));
    agora.exec();
    const QDateTime inicio = agora.scalar().toDateTime();

    // A session of its own, as the token request is no part of the
    // operation's log. No resource name: the reply carries the token and
    // must not be written anywhere but INTEGRACAO_API.
    TMarvettoCheckoutConn tokenConn;
    const QString servico = tokenConn.RetornaNomeServico(idApi, QStringLiteral("Token"));
    int status = 0;
    QString resposta;
    // This is a POST with the body {} and basic authentication. The last two arguments keep the
    // substitute reply for expired authorizations switched off.
    const QString resultado = tokenConn.RequestJson(idApi, QStringLiteral("I"), servico, QString(), AIdPedido,
                                                    Json::object(), QString(), status, resposta,
                                                    QStringLiteral("I"), TAutenticacao::BASIC, false, true);
    // RequestJson reports failure from status 300 up; this range also refuses a reply below 200.
    if (resultado != QLatin1String("OK") || status < 200 || status > 299)
        throw CheckoutError(falha);

    const Json json = RetornoApi::objeto(resposta);
    const QString token = RetornoApi::texto(json, "access_token", true).trimmed();
    const qint64 expiraEm = RetornoApi::inteiro(RetornoApi::texto(json, "expires_in", true));
    if (token.isEmpty())
        throw CheckoutError(falha);
    // The server's wall clock is labelled UTC so that addSecs is plain arithmetic, with no
    // daylight-saving jump: 23:50:00 plus 1200 seconds is 00:10:00 of the next day.
    const QDateTime validade = QDateTime(inicio.date(), inicio.time(), Qt::UTC).addSecs(expiraEm);

    // Written through the operation's own session, the one whose next RequestJson reads the token
    // back.
    Query grava(conn.connection(), QString::fromUtf8(kGravaToken));
    grava.bind(QStringLiteral("TOKEN"), token);
    grava.bind(QStringLiteral("VALIDADE_TOKEN"), validade);
    grava.bind(QStringLiteral("ID_INTEGRACAO_API"), idApi);
    grava.exec();
}

QString TCieloCheckout::executa(Operacao operacao, const QString &AIdPedido, QString &AJsonRetorno)
{
    // Cleared before any check, so that an early return leaves no reply from an earlier call.
    AJsonRetorno.clear();
    const Definicao def = definicao(int(operacao));
    const QString recurso = QString::fromUtf8(def.recurso);
    const QString letra = QString::fromUtf8(def.letra);
    try {
        TMarvettoCheckoutConn conn;
        const double chave = chaveDoPedido(AIdPedido);
        // Runs before the order is opened below, so that the order is loaded after the update. The
        // update stays even when a later check refuses the order.
        if (operacao == Operacao::CriarLink && chave != 0)
            AtualizaPercPreAutorizacao(conn, chave);

        TPedido pedido(conn.connection());
        // A key that was not a number arrives here as 0; it is still passed to abrir, after the
        // update above has been skipped.
        if (!pedido.abrir(chave))
            return QStringLiteral("Pedido não foi encontrado, Verifique.");
        if (pedido.campo(QStringLiteral("TIPO_INTEGRACAO_API")) != QLatin1String("1"))
            return QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.");

        const QString idLink = pedido.campo(QStringLiteral("ID_LINK")).trimmed();
        const QString orderNumber = pedido.campo(QStringLiteral("ORDER_NUMBER_LINK")).trimmed();
        const QString valorEnviado = pedido.campo(QStringLiteral("VALOR_ENVIADO"));
        const QString valorNota = pedido.campo(QStringLiteral("VALOR_TOTAL_NOTA"));
        const bool transacao = operacao == Operacao::Captura || operacao == Operacao::Cancelamento;

        if (def.precisaIdLink && idLink.isEmpty())
            return QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
        if (operacao == Operacao::PagamentoOrderNumber && orderNumber.isEmpty())
            return QStringLiteral("Order Number Link não gerado para o pedido, Verifique.");
        if (operacao == Operacao::Cancelamento && pedido.campo(QStringLiteral("CARTAO_SITUACAO")) == QLatin1String("C"))
            return QStringLiteral("A Transação já está cancelado no sistema Cielo, Verifique.");
        // Kept outside the block because the storing step needs the invoice amount too.
        qint64 centavosNota = 0;
        if (transacao) {
            // inteiro throws on a text that is not a whole number, which ends the operation with
            // its message before anything is sent. With 10000 sent, an invoice of 9500 passes and
            // one of 10500 is refused.
            const qint64 enviado = RetornoApi::inteiro(valorEnviado);
            centavosNota = RetornoApi::inteiro(valorNota);
            if (enviado < centavosNota)
                return QStringLiteral("O Valor Total da Nota Fiscal é maior que o Valor enviado para "
                                      "Pagamento Cartão de Crédito, Verifique.");
        }

        // Stays {} for every operation except creating and updating a link.
        Json corpo = Json::object();
        QString parametro;
        switch (operacao) {
        case Operacao::CriarLink:
            corpo = corpoDoLink(pedido, true);
            break;
        case Operacao::AtualizarLink:
            corpo = corpoDoLink(pedido, false);
            parametro = idLink;
            break;
        case Operacao::ConsultarLink:
        case Operacao::ExcluirLink:
            parametro = idLink;
            break;
        case Operacao::PagamentoIDLink:
            parametro = idLink + QStringLiteral("/payments");
            break;
        case Operacao::PagamentoOrderNumber:
            parametro = orderNumber;
            break;
        case Operacao::Captura:
        case Operacao::Cancelamento:
            parametro = orderNumber + (operacao == Operacao::Captura ? QStringLiteral("/capture")
                                                                      : QStringLiteral("/void"));
            // A partial amount only when the invoice differs from what was
            // pre-authorized.
            if (valorEnviado != valorNota)
                parametro += QStringLiteral("?amount=") + valorNota;
            break;
        }

        const QString idApi = pedido.campo(QStringLiteral("ID_INTEGRACAO_API"));
        // Starts as "OK": when the resource is not enabled no request goes out, `enviado` stays
        // false, and the storing step receives an empty reply.
        QString resultado = QStringLiteral("OK");
        bool enviado = false;
        if (conn.RecursoHabilitado(idApi, recurso)) {
            try {
                const bool pagamentos = operacao == Operacao::PagamentoIDLink;
                // Matters only for payments by link ID, where RequestJson may answer an empty 404
                // with an EXPIRED reply once the authorization has lapsed.
                const bool vigente = pagamentos ? AutorizacaoVigente(conn, chave) : true;
                // Must come before RequestJson, which reads the bearer token from the database
                // itself.
                ValidaToken(conn, idApi, AIdPedido);
                const QString servico = conn.RetornaNomeServico(idApi, recurso);
                int status = 0;
                resultado = conn.RequestJson(idApi, letra, servico, recurso, AIdPedido, corpo, parametro, status,
                                             AJsonRetorno, letra, TAutenticacao::OAUTH2, pagamentos, vigente);
                // Set once RequestJson has returned, even with an error text. Such a text leaves
                // just below, so in the storing step true means that the request succeeded.
                enviado = true;
            } catch (const std::exception &e) {
                resultado = CheckoutError::textOf(e);
            }
        }
        if (resultado != QLatin1String("OK"))
            return resultado;

        try {
            switch (operacao) {
            case Operacao::CriarLink:
            case Operacao::AtualizarLink:
            case Operacao::ConsultarLink:
            case Operacao::ExcluirLink:
                GravacaoRetorno::GravaRetornoLink(conn.connection(), chave, AJsonRetorno, letra, idLink);
                break;
            case Operacao::PagamentoIDLink:
                GravacaoRetorno::GravaRetornoPagamentoIDLink(conn.connection(), chave, AJsonRetorno, idLink);
                break;
            case Operacao::PagamentoOrderNumber:
                GravacaoRetorno::GravaRetornoPagamentoOrderNumber(conn.connection(), chave, AJsonRetorno,
                                                                  orderNumber);
                break;
            case Operacao::Captura:
            case Operacao::Cancelamento:
                // Both requests go out with the letter "U", but the void is stored with "D", which
                // tells it from a capture.
                GravacaoRetorno::GravaRetornoTransacao(conn.connection(), chave, AJsonRetorno,
                                                       operacao == Operacao::Captura ? QStringLiteral("U")
                                                                                      : QStringLiteral("D"),
                                                       orderNumber, centavosNota);
                break;
            }
        } catch (const std::exception &e) {
            // The gateway answered and may have acted; what it did is not in
            // the order, so the request's log row is left for someone to
            // reconcile.
            const auto *c = dynamic_cast<const CheckoutError *>(&e);
            // A CheckoutError whose recusa() is true leaves the log row as it is. Any other
            // exception type gives a null `c` and does mark the row.
            if (enviado && !(c && c->recusa()))
                conn.marcaUltimoLogPendente();
            return CheckoutError::textOf(e);
        }
        return resultado;
    } catch (const std::exception &e) {
        return CheckoutError::textOf(e);
    } catch (...) {
        // Catches what does not derive from std::exception, which the handlers above let through;
        // without it such an exception would reach the caller.
        return QStringLiteral("Erro inesperado na operação do Checkout Cielo.");
    }
}

// The only operation that refreshes the order's pre-authorization percentage first.
QString TCieloCheckout::CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::CriarLink, AIdPedido, AJsonRetorno);
}

// Sends the whole link body again, without showDescription, to the stored ID link.
QString TCieloCheckout::AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::AtualizarLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::ConsultarLink, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::ExcluirLink, AIdPedido, AJsonRetorno);
}

// The one operation that looks at the authorization's validity, so its reply may be the EXPIRED
// one built locally instead of the gateway's.
QString TCieloCheckout::ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::PagamentoIDLink, AIdPedido, AJsonRetorno);
}

// Depends on ORDER_NUMBER_LINK, not on ID_LINK: a blank order number is refused before any
// request.
QString TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::PagamentoOrderNumber, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::Captura, AIdPedido, AJsonRetorno);
}

// Refused without a request when CARTAO_SITUACAO is already "C". The amount check is the same as
// for a capture.
QString TCieloCheckout::CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    return executa(Operacao::Cancelamento, AIdPedido, AJsonRetorno);
}

} // namespace orvex::payment
