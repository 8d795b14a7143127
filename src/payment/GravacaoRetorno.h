#pragma once

#include <QString>

namespace orvex::data {
class Connection;
}

namespace orvex::payment {

// Stores what the gateway answered into the order (ORVEX_VEN.PEDIDO) and
// its card history (ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO). Each routine
// reads the whole reply first and then writes in one transaction of its
// own on the integration session, so a reply it cannot read, or a write
// that fails, leaves the order and the history as they were. Failures throw
// CheckoutError; a failed write names the link or transaction concerned,
// since the gateway has already acted on it.
class GravacaoRetorno {
public:
    // Link created, updated or queried ("I", "U", "G"): the link's id,
    // address, amount and validity; order awaiting approval. Link deleted
    // ("D"): link cleared, card status cancelled. `idLinkAtual` names the
    // link in a failure of the deletion.
    static void GravaRetornoLink(data::Connection &c, double sequencialPedido, const QString &resposta,
                                 const QString &letra, const QString &idLinkAtual);

    // Payments made through the link (or the stand-in reply for an expired
    // one): the first order's payment status, when it is a final one.
    static void GravaRetornoPagamentoIDLink(data::Connection &c, double sequencialPedido,
                                            const QString &resposta, const QString &idLink);

    // A payment by its order number: card status, brand and authorization.
    static void GravaRetornoPagamentoOrderNumber(data::Connection &c, double sequencialPedido,
                                                 const QString &resposta, const QString &orderNumber);

    // Capture ("U") or void ("D") of the transaction `orderNumber`, for
    // `centavos` of the invoice total.
    static void GravaRetornoTransacao(data::Connection &c, double sequencialPedido, const QString &resposta,
                                      const QString &letra, const QString &orderNumber, qint64 centavos);
};

} // namespace orvex::payment
