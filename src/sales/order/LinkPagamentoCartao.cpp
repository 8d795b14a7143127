/*
 * Decides from the stored order whether its card payment link has to be created, updated or left
 * alone, then asks the checkout client for that one thing. criaLinkPagamento takes the decision
 * from acaoLink and turns an answer other than "OK", or a std::exception, into a single
 * runtime_error. No state is kept between calls, so a retry reads the order again and decides
 * afresh.
 */
#include "sales/order/LinkPagamentoCartao.h"

#include "data/Connection.h"
#include "data/Query.h"
#include "payment/TCieloCheckout.h"
#include "payment/TPedido.h"

#include <stdexcept>

namespace orvex::sales {

// The charge kind of the stored order and its card situation; no row for an
// order that is not stored.
const QString LinkPagamentoCartao::SqlEspeciePedido = QStringLiteral(
    " SELECT COALESCE(E.TIPO, 'X') TIPO, E.ID_INTEGRACAO_API, COALESCE(E.TIPO_INTEGRACAO_API, 0) TIPO_INTEGRACAO_API,"
    " E.ID_AUTO_TEXTO_INTEGRACAO, NULLIF(TRIM(P.CARTAO_SITUACAO), '') CARTAO_SITUACAO"
    " FROM ORVEX_VEN.PEDIDO P LEFT JOIN ORVEX_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
    " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

LinkPagamentoCartao::LinkPagamentoCartao(data::Connection &connection) : m_connection(connection) {}

QString LinkPagamentoCartao::mensagemFalha(const QString &motivo)
{
    return QStringLiteral("Erro ao comunicar com a Cielo \r") + motivo;
}

LinkPagamentoCartao::Acao LinkPagamentoCartao::acaoLink(double sequencialPedido)
{
    data::Query q(m_connection, SqlEspeciePedido);
    q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    q.exec();
    if (q.rowCount() == 0 || q.value(0, QStringLiteral("TIPO")).toString() != QStringLiteral("CT")
        || q.value(0, QStringLiteral("TIPO_INTEGRACAO_API")).toDouble() != 1)
        return Acao::Nenhuma;
    // The query turns a blank situation into NULL, so a column holding just spaces also counts as
    // "no link yet" and leads to Criar.
    const QVariant situacao = q.value(0, QStringLiteral("CARTAO_SITUACAO"));
    if (situacao.isNull())
        return Acao::Criar;
    if (situacao.toString() != QStringLiteral("P"))
        return Acao::Nenhuma;
    // Both in whole cents, as the checkout client sends and records them.
    payment::TPedido pedido(m_connection);
    if (!pedido.abrir(sequencialPedido))
        return Acao::Nenhuma;
    // With a total of 17550 and 15000 sent the link is updated; with 15000 in both it is left as
    // it is.
    return pedido.campo(QStringLiteral("VALOR_TOTAL")) != pedido.campo(QStringLiteral("VALOR_ENVIADO")) ? Acao::Atualizar
                                                                                                        : Acao::Nenhuma;
}

bool LinkPagamentoCartao::criaLinkPagamento(double sequencialPedido)
{
    const Acao acao = acaoLink(sequencialPedido);
    if (acao == Acao::Nenhuma)
        return false;
    QString resultado;
    try {
        payment::TCieloCheckout checkout;
        QString json;
        // Goes through qint64 because QString::number on the double would spell 1234567 as
        // "1.23457e+06".
        const QString chave = QString::number(qint64(sequencialPedido));
        resultado = acao == Acao::Criar ? checkout.CriarLinkPagamento(chave, json)
                                        : checkout.AtualizarLinkPagamento(chave, json);
    } catch (const std::exception &e) {
        // An exception's text takes the same path as a refusal returned by the client, so the
        // caller sees one kind of error for both.
        resultado = QString::fromUtf8(e.what());
    }
    if (resultado != QStringLiteral("OK"))
        throw std::runtime_error(mensagemFalha(resultado).toStdString());
    return true;
}

} // namespace orvex::sales
