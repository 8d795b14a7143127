#pragma once

#include <QDate>
#include <QTimeEdit>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// A time edit in hours and minutes bound to a date-time field: it changes
// the time of day and keeps the date the field holds (a field without a
// value takes `dataBase`). Written when the edit is left or the record is
// posted.
class DBTimeEdit : public QTimeEdit {
    Q_OBJECT
public:
    explicit DBTimeEdit(QWidget *parent = nullptr);
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    // The date a field without a value gets with the time.
    QDate dataBase;
    void updateRecord();

private:
    void showValue();
    void userChanged();
    FieldLink *m_link;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace orvex
