#pragma once

#include "PesquisaDialog.h"

#include <QStringList>
#include <memory>

namespace orvex::data {
class Connection;
class DataSet;
class Field;
} // namespace orvex::data

namespace orvex {

class DBGrid;

// The older lookup dialog, created once when the module loads and reused by
// every lookup until the module is released. It reads every row of the
// statement and searches and sorts on the server; its columns are titled
// with the dataset's field names. A search that finds exactly one row
// chooses it at once.
class TF_PesquisaGlobal7 : public PesquisaDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // The connection the rows come from; without one, the primary connection.
    void setConnection(data::Connection *connection) { m_connection = connection; }
    // Values of the statement's :name markers, bound on every statement run.
    void setParams(const lookup::Params &params) { m_params = params; }

    // As TF_PesquisaGlobal_mv::Open, without the packet size: `result` gets
    // column ResultField (1-based) of the chosen row or a null QVariant when
    // the user cancels; returns true for a choice. Throws DatabaseError when
    // the statement cannot be opened.
    bool Open(const QString &sql, int ResultField, QVariant &result, const QString &OrderField = {},
              TPesquisaStyle Style = pgWordSearch, int DefaultOperator = 1, int DefaultField = 1);

    DBGrid *DBGrid1;

    data::DataSet *cdsMain() const { return m_cdsMain.get(); }
    // The query text, line by line.
    const QStringList &querySql() const { return m_query; }

protected:
    void search() override;
    QVariantList currentRow() const override;
    void closeData() override;
    void sortBy(int column, Qt::SortOrder order) override;

private:
    data::Connection &connection() const;
    void reopen();
    // The server's spelling of a field's column.
    QString columnOf(const data::Field &field) const;

    data::Connection *m_connection = nullptr;
    lookup::Params m_params;
    std::unique_ptr<data::DataSet> m_cdsMain;
    QStringList m_query;
    QStringList m_columns; // as the server names them
};

} // namespace orvex
