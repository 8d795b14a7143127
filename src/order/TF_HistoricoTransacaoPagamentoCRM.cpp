/*
 * Shows the payment transactions of one order in a grid that cannot be edited. The constructor
 * prepares the data set and the grid, and FormShow opens the history for VSequencialPedido, so
 * SetSequencialPedido has to be called before the window is shown; otherwise the order number is
 * 0.
 */
#include "TF_HistoricoTransacaoPagamentoCRM.h"

#include "data/DataSet.h"
#include "db/Database.h"
#include "framework/DBGrid.h"
#include "sales/order/HistoricoTransacaoPagamento.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace orvex::order {

TF_HistoricoTransacaoPagamentoCRM::TF_HistoricoTransacaoPagamentoCRM(QWidget *parent)
    : TCF_Single_Form7(parent)
    , m_historico(std::make_unique<data::DataSet>(db::connection()))
{
    setObjectName(QStringLiteral("F_HistoricoTransacaoPagamentoCRM"));
    setWindowTitle(QStringLiteral("Histórico Transação Pagamento"));
    resize(900, 400);
    m_historico->setObjectName(QStringLiteral("Q_HistoricoTransacaoPagamento"));
    m_historico->setSql(sales::SqlHistoricoTransacaoPagamento);

    cxGrid1DBTableView1 = new DBGrid(clientArea());
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    cxGrid1DBTableView1->setWordWrap(true);
    (new QVBoxLayout(clientArea()))->addWidget(cxGrid1DBTableView1);
}

// Defined here, where DataSet is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
TF_HistoricoTransacaoPagamentoCRM::~TF_HistoricoTransacaoPagamentoCRM() = default;

void TF_HistoricoTransacaoPagamentoCRM::FormShow()
{
    sales::abreHistoricoTransacaoPagamento(*m_historico, VSequencialPedido);
    cxGrid1DBTableView1->setDataSet(m_historico.get());
    // Word wrap makes row heights depend on the text, so they are measured once the rows are in
    // the grid.
    cxGrid1DBTableView1->resizeRowsToContents();
}

} // namespace orvex::order
