#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

namespace orvex::data {
class DataSet;
}

namespace orvex {
class DBGrid;
}

namespace orvex::order {

// "Histórico Transação Pagamento": the card transaction history of one
// order in a read-only grid. The only command is the base window's exit.
class TF_HistoricoTransacaoPagamentoCRM : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_HistoricoTransacaoPagamentoCRM(QWidget *parent = nullptr);
    ~TF_HistoricoTransacaoPagamentoCRM() override;

    // The order whose history the window shows when it opens.
    void SetSequencialPedido(double ASequencialPedido) { VSequencialPedido = ASequencialPedido; }

    data::DataSet &Q_HistoricoTransacaoPagamento() const { return *m_historico; }
    DBGrid *cxGrid1DBTableView1;

protected:
    void FormShow() override;

private:
    double VSequencialPedido = 0;
    std::unique_ptr<data::DataSet> m_historico;
};

} // namespace orvex::order
