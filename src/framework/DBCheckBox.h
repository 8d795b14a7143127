#pragma once

#include <QCheckBox>
#include <QVariant>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// A check box bound to one field that stores ValueChecked or ValueUnchecked
// (1 and 0 unless told otherwise). Any other value shows unchecked. A click
// writes at once.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget *parent = nullptr);
    DBCheckBox(const QString &text, QWidget *parent = nullptr);

    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;

    QVariant ValueChecked() const { return m_checked; }
    QVariant ValueUnchecked() const { return m_unchecked; }
    void setValueChecked(const QVariant &value);
    void setValueUnchecked(const QVariant &value);

protected:
    void nextCheckState() override;

private:
    void showValue();
    bool matches(const QVariant &stored, const QVariant &wanted) const;

    FieldLink *m_link;
    QVariant m_checked = 1;
    QVariant m_unchecked = 0;
    bool m_clicking = false;
};

} // namespace orvex
