#pragma once

#include <QLineEdit>

namespace orvex::data {
class DataSet;
class Field;
} // namespace orvex::data

namespace orvex {

class FieldLink;

// A text edit bound to one field. Shows the field's display text, or its
// edit text while focused; typing puts the dataset into edit; the text is
// written to the field when the user leaves the edit or presses Enter, and
// Esc brings the field's value back. A value the field refuses is reported
// and the focus returns to the edit.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);

    void setDataSource(data::DataSet *dataSet, const QString &fieldName);
    data::DataSet *dataSet() const;
    QString fieldName() const;
    data::Field *field() const;

    // True while the edit holds text the field does not have yet.
    bool isModified() const { return m_modified; }
    // Writes pending text now (a post does this through FieldLink). Throws
    // what the field throws.
    void updateRecord();

protected:
    // Puts the edit's text into the field. Subclasses extend it (convert,
    // validate) and call the base to store.
    virtual void writeToField();
    // Shows the field again.
    virtual void readFromField();

    FieldLink *link() const { return m_link; }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void userEdited();
    void showValue();

    FieldLink *m_link;
    bool m_modified = false;
    bool m_loading = false;
};

} // namespace orvex
