#pragma once

#include <QString>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The card payment link of an order, made once when the order is finalized.
//
// The charge kind and the card situation are read from the stored order, not
// from a cached header: after a link was made and the closing failed, the
// cached situation is stale and a retry would make a second link. The
// checkout client works on a session of its own, so the caller must not hold
// a lock on the order on its connection while this runs.
class LinkPagamentoCartao {
public:
    explicit LinkPagamentoCartao(data::Connection &connection);

    // Makes the link when the order's charge kind is a card ("CT") that
    // integrates with the checkout service (TIPO_INTEGRACAO_API 1) and the
    // order has no card situation yet; returns whether it asked for one.
    // An order whose link is still waiting for payment (situation "P") gets
    // it updated instead when its total is no longer the amount the link was
    // made for (a closing that failed after the link, then items changed).
    // A failure raises "Erro ao comunicar com a Cielo ", a carriage return and
    // the reason.
    bool criaLinkPagamento(double sequencialPedido);

    enum class Acao { Nenhuma, Criar, Atualizar };
    // What the order's link needs (the conditions above).
    Acao acaoLink(double sequencialPedido);
    bool precisaLink(double sequencialPedido) { return acaoLink(sequencialPedido) == Acao::Criar; }

    static const QString SqlEspeciePedido;
    static QString mensagemFalha(const QString &motivo);

private:
    data::Connection &m_connection;
};

} // namespace orvex::sales
