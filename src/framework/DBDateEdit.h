#pragma once

#include <QDate>
#include <QDateEdit>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// A date edit ("dd/MM/yyyy", calendar pop-up) bound to one date-time field.
// An empty field shows blank; Delete over the whole text empties it. The
// date is written (at midnight) when the user leaves the edit or presses Enter.
class DBDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;

    // The shown date; invalid when blank.
    QDate value() const;
    bool isModified() const { return m_modified; }
    // Writes a pending change now; throws what the field throws.
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showValue();
    void userChanged();

    FieldLink *m_link;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace orvex
