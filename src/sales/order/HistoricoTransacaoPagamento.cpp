/*
 * Loads the card transactions of one order into a dataset the caller owns, then gives its columns
 * their captions and the amount its number format.
 */
#include "sales/order/HistoricoTransacaoPagamento.h"

#include "sales/module/FormatosExibicao.h"

#include "data/DataSet.h"
#include "data/Field.h"

#include <utility>

namespace orvex::sales {

// The LEFT JOIN keeps transactions whose reason code has no match. A null status matches no WHEN
// and so also falls into the ELSE branch.
const QString SqlHistoricoTransacaoPagamento = QStringLiteral(
    "SELECT CASE HTC.OPERACAO WHEN 'A' THEN 'Pré-Autorização Crédito' WHEN 'C' THEN 'Cancelamento'"
    " WHEN 'P' THEN 'Consulta Pré-Autorização' WHEN 'F' THEN 'Consulta Faturamento' WHEN 'V' THEN 'Captura de Valor'"
    " END OPERACAO ,HTC.DATA ,HTC.DATA_EVENTO ,HTC.VIGENCIA_AUTORIZACAO ,HTC.VALOR"
    " ,CASE HTC.STATUS WHEN 1 THEN 'Pendente' WHEN 2 THEN 'Pago' WHEN 3 THEN 'Negado' WHEN 4 THEN 'Expirado'"
    " WHEN 5 THEN 'Cancelado' WHEN 6 THEN 'Não Finalizado' WHEN 7 THEN 'Autorizado' ELSE 'Chargeback' END STATUS"
    " ,M.SIGNIFICADO MOTIVO"
    " FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO HTC"
    " LEFT JOIN ORVEX_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M ON HTC.MOTIVO = M.CODIGO_RESPOSTA"
    " WHERE HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

void abreHistoricoTransacaoPagamento(data::DataSet &ds, double sequencialPedido)
{
    ds.close();
    // A statement already on the dataset is kept, so it must take SEQUENCIAL_PEDIDO and return the
    // columns captioned below.
    if (ds.sql().isEmpty())
        ds.setSql(SqlHistoricoTransacaoPagamento);
    ds.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    ds.open();
    const std::pair<const char *, const char *> legendas[] = {
        {"OPERACAO", "Operação"}, {"DATA", "Data"}, {"DATA_EVENTO", "Data Evento"},
        {"VIGENCIA_AUTORIZACAO", "Vigência"}, {"VALOR", "Valor"}, {"STATUS", "Status"}, {"MOTIVO", "Motivo"},
    };
    // Captions contain accents and are decoded as UTF-8; the field names are plain ASCII, so
    // Latin-1 is enough.
    for (const auto &[campo, legenda] : legendas)
        ds.field(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    formatos(ds, {QStringLiteral("VALOR")}, QStringLiteral("#,###,###,##0.00"));
}

} // namespace orvex::sales
