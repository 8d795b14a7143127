#pragma once

#include "PesquisaDialog.h"

#include <QStringList>
#include <memory>

class QTableView;

namespace orvex::data {
class Connection;
class DataSet;
class DataSetModel;
} // namespace orvex::data

namespace orvex {

class PesquisaPageModel;

// The lookup dialog of the search button: a modal pick-one-row list over any
// SELECT. Double-quoted aliases of the statement become the column captions.
// With all rows (packet -1) the rows are read once and the search filters
// them in memory as the user types; with a packet size the server is asked
// for one packet at a time and searches and sorts run on the server, on
// "&Localizar" or Enter.
class TF_PesquisaGlobal_mv : public PesquisaDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal_mv(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal_mv() override;

    // The connection the rows come from; without one, the primary connection.
    void setConnection(data::Connection *connection) { m_connection = connection; }
    // Values of the statement's :name markers, bound on every statement run.
    void setParams(const lookup::Params &params) { m_params = params; }

    // Shows the rows of `sql` and lets the user pick one. `result` receives
    // column ResultField (1-based) of the chosen row, with its own type, or a
    // null QVariant when the user cancels; returns true for a choice.
    // OrderField (may be empty) orders the rows at first; PacketRecord is the
    // number of rows a fetch, -1 for all rows; DefaultOperator and
    // DefaultField (1-based) preselect the operator and the search column.
    // Throws DatabaseError when the statement cannot be opened.
    bool Open(const QString &sql, int ResultField, QVariant &result, const QString &OrderField = {},
              int PacketRecord = -1, TPesquisaStyle Style = pgWordSearch, int DefaultOperator = 1,
              int DefaultField = 1);

    // The caller's statement without its aliases, and the captions.
    QString Select;
    QStringList Campos;

    QTableView *cxGrid1DBTableView1;

    int packetRecords() const { return m_packetRecords; }
    // All-rows mode: the rows and their client filter (null in paged mode).
    data::DataSet *cdsPesquisa() const { return m_cdsPesquisa.get(); }
    // Paged mode: the query text, line by line, and the rows read so far.
    const QStringList &qryPesquisa() const { return m_qryPesquisa; }
    PesquisaPageModel *pageModel() const { return m_pageModel; }

protected:
    void search() override;
    void searchTextChanged() override;
    QVariantList currentRow() const override;
    void closeData() override;
    void sortBy(int column, Qt::SortOrder order) override;

private:
    data::Connection &connection() const;
    void openAllRows(const QString &orderField);
    void openPaged(const QString &sql, const QString &orderField);
    void applyClientFilter();
    void reopenPaged();

    data::Connection *m_connection = nullptr;
    lookup::Params m_params;
    int m_packetRecords = -1;
    std::unique_ptr<data::DataSet> m_cdsPesquisa;
    data::DataSetModel *m_dataModel = nullptr;
    PesquisaPageModel *m_pageModel = nullptr;
    QStringList m_qryPesquisa;
    bool m_valueRefused = false; // the typed value is no number for the number field
};

} // namespace orvex
