#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace orvex::data {

class DataSet;

// The table of a DataSet for Qt's views: one column per visible field (in
// field order), one row per visible row. DisplayRole is the field's display
// text, EditRole its value, the horizontal header its display label. Data is
// read on demand for the rows a view asks for; the model follows the
// dataset's notifications. setData puts the dataset in edit on that row and
// sets the value; posting is left to whoever drives the editing.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *dataSet, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    // Field index of a model column, -1 when out of range.
    int fieldIndex(int column) const;
    int columnOfField(int fieldIndex) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Sorts the dataset in memory by the column's field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void rebuildColumns();

    QPointer<DataSet> m_dataSet;
    QVector<int> m_columns; // field index of each column
};

} // namespace orvex::data
