// The card transaction history window of an order: its seven columns, the
// decoded operations, statuses and reasons, and an order without history.
#include "ConnectedTest.h"

#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "framework/DBGrid.h"
#include "order/TF_HistoricoTransacaoPagamentoCRM.h"

#include <QAbstractItemView>
#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;

namespace {

class TF_HistoricoTransacaoPagamentoCRMTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        // Order 900 gets three rows and 901 one that must stay out. Row 3 uses the letter 'Z' and
        // the reason '99', for which no reason is stored, to reach the undecoded cases; row 1 has
        // no reason at all.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.motivo_autorizacao_pagamento VALUES ('05', 'Nao autorizada');
INSERT INTO orvex_ven.historico_transacao_cartao (id_historico_transacao_cartao, sequencial_pedido, operacao, data,
  data_evento, vigencia_autorizacao, valor, status, motivo) VALUES
  (1, 900, 'A', '2024-05-15 10:00', '2024-05-15 10:01', '2024-05-22', 150.5, 2, NULL),
  (2, 900, 'C', '2024-05-16 09:00', NULL, NULL, 150.5, 8, '05'),
  (3, 900, 'Z', '2024-05-16 09:30', NULL, NULL, 10, 0, '99'),
  (4, 901, 'V', '2024-05-16 09:30', NULL, NULL, 10, 7, NULL);
)SQL"));
    }

    // Rows of the window's grid as "OPERACAO|STATUS|MOTIVO", sorted (the query has no order).
    static QStringList linhas(const data::DataSet &ds)
    {
        // Fields are looked up by name, so the result does not depend on the column order of the
        // query.
        QStringList r;
        for (int i = 0; i < ds.recordCount(); ++i)
            r << ds.valueAt(i, ds.field(QStringLiteral("OPERACAO")).index()).toString() + u'|'
                    + ds.valueAt(i, ds.field(QStringLiteral("STATUS")).index()).toString() + u'|'
                    + ds.valueAt(i, ds.field(QStringLiteral("MOTIVO")).index()).toString();
        // Sorting is by character code, where '|' comes after the letters. The row with an empty
        // operation is therefore expected last.
        r.sort();
        return r;
    }
};

TEST_F(TF_HistoricoTransacaoPagamentoCRMTest, ListsTheOrdersTransactionsDecoded)
{
    order::TF_HistoricoTransacaoPagamentoCRM janela;
    // The order number is set before show(), so the window already knows its order when it
    // appears.
    janela.SetSequencialPedido(900);
    janela.show();
    EXPECT_EQ(janela.windowTitle(), u"Histórico Transação Pagamento");

    data::DataSet &ds = janela.Q_HistoricoTransacaoPagamento();
    // Statuses 0 and 8 read "Chargeback"; an unknown operation letter and an
    // unknown reason read empty.
    EXPECT_EQ(linhas(ds), (QStringList{QStringLiteral("Cancelamento|Chargeback|Nao autorizada"),
                                       QStringLiteral("Pré-Autorização Crédito|Pago|"), QStringLiteral("|Chargeback|")}));

    auto *grade = janela.findChild<DBGrid *>(QStringLiteral("cxGrid1DBTableView1"));
    // findChild gives null when no grid has that object name, and the lines below would
    // dereference it.
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList colunas;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        colunas << grade->model()->headerData(c, Qt::Horizontal).toString();
    // Compares the captions as one list, so a missing, added or moved column fails as well as a
    // renamed one.
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("Operação"), QStringLiteral("Data"), QStringLiteral("Data Evento"),
                                    QStringLiteral("Vigência"), QStringLiteral("Valor"), QStringLiteral("Status"),
                                    QStringLiteral("Motivo")}));
    janela.close();
}

TEST_F(TF_HistoricoTransacaoPagamentoCRMTest, AnOrderWithoutHistoryShowsAnEmptyGrid)
{
    order::TF_HistoricoTransacaoPagamentoCRM janela;
    janela.SetSequencialPedido(777);
    janela.show();
    // Tells a query that ran and found nothing from one that was never opened, which a row count
    // of 0 alone could not do.
    EXPECT_TRUE(janela.Q_HistoricoTransacaoPagamento().isActive());
    EXPECT_EQ(janela.Q_HistoricoTransacaoPagamento().recordCount(), 0);
    janela.close();
}

} // namespace
