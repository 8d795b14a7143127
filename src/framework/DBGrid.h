#pragma once

#include <QTableView>

namespace orvex::data {
class DataSet;
class DataSetModel;
} // namespace orvex::data

namespace orvex {

class GridCursorLink;

// The plain data grid: rows and columns of a dataset, the current row
// following the dataset's cursor. In a form of the family Enter moves the
// current column one to the right, wrapping from the last to the first
// column of the same row, and the grid still receives the key.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSet(data::DataSet *dataSet);
    data::DataSet *dataSet() const;
    data::DataSetModel *dataModel() const { return m_model; }

    // The column one to the right among the shown columns, from the last to the first.
    void nextColumnWrapping();

private:
    data::DataSetModel *m_model = nullptr;
    GridCursorLink *m_cursor;
};

} // namespace orvex
