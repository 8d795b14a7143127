#pragma once

#include <QPlainTextEdit>

namespace orvex::data {
class DataSet;
}

namespace orvex {

class FieldLink;

// A multi-line text bound to one field, written when the user leaves it.
// Enter moves on in the forms of the family; Ctrl+Enter breaks the line.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;
    bool isModified() const { return m_modified; }
    // Writes pending text now; throws what the field throws.
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();

    FieldLink *m_link;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace orvex
