#pragma once

#include <QString>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

// The card transaction history of one order (Q_HistoricoTransacaoPagamento),
// with the operation, status and reason decoded: every status outside 1 to 7
// reads "Chargeback", an unknown operation letter reads empty, the reason
// comes from the acquirer's answer table when the row's code matches. The
// rows have no explicit order.
extern const QString SqlHistoricoTransacaoPagamento;

// Closes `ds`, gives it the statement (when it has none), the order key and
// opens it, with the grid's captions on its fields.
void abreHistoricoTransacaoPagamento(data::DataSet &ds, double sequencialPedido);

} // namespace orvex::sales
