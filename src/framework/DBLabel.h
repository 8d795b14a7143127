#pragma once

#include <QLabel>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// Shows one field's display text (the totals of a screen, say).
class DBLabel : public QLabel {
    Q_OBJECT
public:
    explicit DBLabel(QWidget *parent = nullptr);
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;

private:
    FieldLink *m_link;
};

} // namespace orvex
