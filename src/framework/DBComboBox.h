#pragma once

#include <QComboBox>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// An editable combo box bound to a text field: the list offers values, the
// text (typed or chosen) is what is written.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget *parent = nullptr);
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    // Replaces the offered values, keeping the field's text shown.
    void setItems(const QStringList &items);
    void updateRecord();

private:
    void showValue();
    void userChanged();
    FieldLink *m_link;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace orvex
