#pragma once

#include "ProviderFlags.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::data {

class DataSet;

// One column of a DataSet. Reads and writes the dataset's active record: the
// edit buffer while editing or inserting, the current row otherwise (or the
// row being computed inside the calculated-fields handler). Field objects
// belong to their dataset and live as long as it does, across close and
// reopen of the same statement.
class Field {
public:
    using Handler = std::function<void(Field &)>;

    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    DataSet &dataSet() const { return *m_dataSet; }
    const QString &name() const { return m_name; }
    int index() const { return m_index; }
    // The mapped type of the column (see ResultSet).
    QMetaType dataType() const { return m_type; }
    bool isNumeric() const;
    bool isDateTime() const;
    bool isText() const;

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    // Masks as "#,###,###,##0.00" or "dd/mm/yyyy" (see DisplayFormat). A new
    // format is shown at once by the controls bound to the field (formats
    // are given in AfterOpen, after the controls read the opened rows).
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    const QString &editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    // A text field's mask as "99.999.999/9999-99;0;_", shown by displayText().
    const QString &editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isCalculated() const { return m_calculated; }
    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }
    // True when the dataset's update table has a column of this name; only
    // such fields are ever written, whatever their flags.
    bool inUpdateTable() const { return m_inUpdateTable; }

    QVariant value() const;
    // Converts to the field's type; throws DataSetError naming the field when
    // the value does not convert, when the dataset is not editing or when the
    // field is read-only. An empty text is stored as null.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;
    // The value the row had before the current edit (null for a new row).
    QVariant oldValue() const;

    // Plain texts: numbers with "," as decimal separator and no grouping, dates
    // as dd/mm/yyyy plus hh:nn:ss when the time is not midnight, "" for null.
    QString asString() const;
    // 0 (or an invalid date-time) for null; throw DataSetError when the value
    // cannot be read as asked.
    double asDouble() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    // The value as shown: through the display format (or the edit mask for texts).
    QString displayText() const;
    // The value as edited: through the edit format, else as asString().
    QString editText() const;

    // Validate runs after a new value is placed in the record and may throw to
    // refuse it (the old value comes back); Change runs after it was accepted.
    void setOnValidate(Handler handler) { m_onValidate = std::move(handler); }
    void setOnChange(Handler handler) { m_onChange = std::move(handler); }

    // Converts a value to `type` the way setValue does; throws DataSetError
    // naming `fieldName`.
    static QVariant convert(const QVariant &value, QMetaType type, const QString &fieldName);
    // Text of a value as asString() gives it.
    static QString textOf(const QVariant &value);
    // Text of a value as displayText() gives it for this field's formats.
    QString displayTextOf(const QVariant &value) const;

private:
    friend class DataSet;
    Field(DataSet *dataSet, const QString &name, QMetaType type, bool calculated);

    DataSet *m_dataSet;
    QString m_name;
    int m_index = 0;
    int m_column = -1; // column of the statement's result, -1 for calculated fields
    QMetaType m_type;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_editMask;
    bool m_visible = true;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_calculated = false;
    bool m_inUpdateTable = false;
    bool m_columnHasDefault = false;
    bool m_declared = false;  // added by addField(), kept across reopen
    QString m_columnName;     // the update table's spelling of the column
    ProviderFlags m_flags = ProviderFlag::Update | ProviderFlag::Where;
    Handler m_onValidate;
    Handler m_onChange;
};

} // namespace orvex::data
