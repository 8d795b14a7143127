#pragma once

#include <QString>

namespace orvex::payment {

class TMarvettoCheckoutConn;

// Card payment links of a sales order through the Cielo Checkout API:
// create, update, query and delete the link, query its payments or a
// payment by order number, capture and void the card transaction.
//
// Every operation takes the order's SEQUENCIAL_PEDIDO as text, works on an
// integration session of its own (TMarvettoCheckoutConn), stores the outcome
// in the order and its card history, and returns "OK" or the message of
// what went wrong (possibly the error JSON of the request). AJsonRetorno
// receives the API's reply. No operation throws.
class TCieloCheckout {
public:
    QString CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString AtualizarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno);
    QString ConsultarPagamentoCheckoutOrderNumber(const QString &AIdPedido, QString &AJsonRetorno);
    QString CapturarTransacao(const QString &AIdPedido, QString &AJsonRetorno);
    QString CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno);

    // The value, as text, of the first pair named `value` (case and blanks
    // around the name ignored), searched depth-first in document order
    // through nested objects and the first element of arrays. Numbers and
    // strings both read as text. "" when absent or when `json` is not a JSON
    // object.
    static QString getCamposJsonString(const QString &json, const QString &value);

    // The gateway's payment status word (Portuguese or English, any case) as
    // its number: 1 pending, 2 paid, 3 denied, 4 expired, 5 cancelled, 6 not
    // finished, 7 authorized, 8 charged back, 0 anything else.
    static int RetornaStatusPagamento(const QString &status);

private:
    enum class Operacao {
        CriarLink, AtualizarLink, ConsultarLink, ExcluirLink,
        PagamentoIDLink, PagamentoOrderNumber, Captura, Cancelamento
    };
    QString executa(Operacao operacao, const QString &AIdPedido, QString &AJsonRetorno);

    // Refreshes the API's bearer token when it has expired. Throws
    // "Falha ao gerar novo token." when that fails.
    void ValidaToken(TMarvettoCheckoutConn &conn, const QString &idApi, const QString &AIdPedido);
    void GeraToken(TMarvettoCheckoutConn &conn, const QString &idApi, const QString &AIdPedido);
    bool AutorizacaoVigente(TMarvettoCheckoutConn &conn, double sequencialPedido);
    void AtualizaPercPreAutorizacao(TMarvettoCheckoutConn &conn, double sequencialPedido);
};

} // namespace orvex::payment
