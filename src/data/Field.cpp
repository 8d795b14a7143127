/*
 * Converts column values between the type a record stores and the type a caller asks for, and
 * renders them as plain, display or edit text. Reads and writes of the current value go through
 * the owning DataSet, which picks the record and holds the data. The typed getters fetch value(),
 * answer a fixed default for null and pass the rest through convert(), so a text column holding a
 * number can still be read as one. convert() and textOf() are static and depend on no field's
 * formats; displayTextOf() and editText() apply the formats first and fall back to textOf().
 */
#include "Field.h"

#include "DataSet.h"
#include "DataSetError.h"
#include "DisplayFormat.h"
#include "ResultSet.h"

#include <QTime>
#include <cmath>
#include <limits>

namespace orvex::data {

namespace {

// Cases of convert() end with this call and no break, so it must not return: control would run
// into the next case. Both texts go into one arg() call, which keeps a "%2" inside the value from
// being replaced by the field name.
[[noreturn]] void conversionError(const QVariant &value, const QString &fieldName)
{
    throw DataSetError(QStringLiteral("'%1' não é um valor válido para o campo '%2'.")
                           .arg(Field::textOf(value), fieldName));
}

bool isNumberType(int id)
{
    return ResultSet::kindOf(QMetaType(id)) == Cell::Number;
}

// Takes numbers, booleans and texts through double, then rounds and range-checks before narrowing
// to T. For qint8, 127.4 is stored as 127, while 127.5 rounds to 128 and throws.
template <typename T>
QVariant integral(const QVariant &value, const QString &fieldName)
{
    double v = 0;
    const int id = value.metaType().id();
    if (isNumberType(id) || id == QMetaType::Bool) {
        v = value.toDouble();
    } else if (id == QMetaType::QString) {
        bool ok = false;
        v = DisplayFormat::parseNumber(value.toString(), &ok);
        if (!ok)
            conversionError(value, fieldName);
    } else {
        conversionError(value, fieldName);
    }
    const double rounded = std::round(v); // half away from zero
    // The finite test is needed because both comparisons are false for NaN, which would otherwise
    // reach the cast.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<T>::min())
        || rounded > double(std::numeric_limits<T>::max()))
        throw DataSetError(QStringLiteral("O valor %1 está fora do intervalo permitido para o campo '%2'.")
                               .arg(DisplayFormat::numberText(v), fieldName));
    return QVariant::fromValue(T(rounded));
}

} // namespace

Field::Field(DataSet *dataSet, const QString &name, QMetaType type, bool calculated)
    : m_dataSet(dataSet)
    , m_name(name)
    , m_type(type)
    , m_calculated(calculated)
{
    // Drops the Update and Where flags that the header gives by default, since a calculated field
    // has no column in the statement's result.
    if (calculated)
        m_flags = {};
}

bool Field::isNumeric() const
{
    return ResultSet::kindOf(m_type) == Cell::Number;
}

bool Field::isDateTime() const
{
    return ResultSet::kindOf(m_type) == Cell::DateTime;
}

bool Field::isText() const
{
    return m_type.id() == QMetaType::QString;
}

void Field::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    m_dataSet->notifyReset(); // the visible columns of every grid change
}

void Field::setDisplayFormat(const QString &format)
{
    if (m_displayFormat == format)
        return;
    m_displayFormat = format;
    // With the dataset closed, in edit or with signals held back, the format is stored and no
    // signal is sent for it later from here.
    if (m_dataSet->isActive() && !m_dataSet->isEditing() && m_dataSet->signalsAllowed())
        Q_EMIT m_dataSet->fieldChanged(this);
}

QVariant Field::value() const
{
    return m_dataSet->activeValue(*this);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setActiveValue(*this, value);
}

bool Field::isNull() const
{
    return value().isNull();
}

QVariant Field::oldValue() const
{
    return m_dataSet->activeOldValue(*this);
}

QVariant Field::convert(const QVariant &value, QMetaType type, const QString &fieldName)
{
    // The null keeps the target type, so the result is of type `type` even when there is no value.
    if (value.isNull())
        return QVariant(type);
    const int from = value.metaType().id();
    if (from == QMetaType::QString && value.toString().isEmpty())
        return QVariant(type); // an empty text is no value, as on the original database
    if (value.metaType() == type)
        return value;
    // Nulls, empty texts and values already of the right type are gone by now, so each case
    // handles a real conversion.
    switch (type.id()) {
    case QMetaType::Double: {
        if (isNumberType(from) || from == QMetaType::Bool)
            return QVariant(value.toDouble());
        if (from == QMetaType::QString) {
            bool ok = false;
            const double v = DisplayFormat::parseNumber(value.toString(), &ok);
            if (!ok)
                conversionError(value, fieldName);
            return QVariant(v);
        }
        conversionError(value, fieldName);
    }
    case QMetaType::SChar:
        return integral<qint8>(value, fieldName);
    case QMetaType::Short:
        return integral<qint16>(value, fieldName);
    case QMetaType::Int:
        return integral<qint32>(value, fieldName);
    case QMetaType::LongLong:
        return integral<qint64>(value, fieldName);
    // A plain date becomes midnight of that day, which textOf() shows without a time.
    case QMetaType::QDateTime: {
        if (from == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (from == QMetaType::QDateTime)
            return value;
        if (from == QMetaType::QString) {
            const QDateTime dt = DisplayFormat::parseDateTime(value.toString());
            if (!dt.isValid())
                conversionError(value, fieldName);
            return dt;
        }
        conversionError(value, fieldName);
    }
    // Numbers and dates use textOf() rather than QVariant's own text, so 1.5 is stored in a text
    // column with a decimal comma, as asString() shows it.
    case QMetaType::QString:
        if (from == QMetaType::QDateTime || from == QMetaType::QDate || isNumberType(from))
            return textOf(value);
        if (!value.canConvert<QString>())
            conversionError(value, fieldName);
        return value.toString();
    // Texts are trimmed and compared in upper case: " s " is true, "n" is false, and a word
    // outside both lists throws.
    case QMetaType::Bool: {
        if (isNumberType(from))
            return QVariant(value.toDouble() != 0);
        if (from == QMetaType::QString) {
            const QString s = value.toString().trimmed().toUpper();
            if (s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("S") || s == QLatin1String("1"))
                return QVariant(true);
            if (s == QLatin1String("FALSE") || s == QLatin1String("F") || s == QLatin1String("N") || s == QLatin1String("0"))
                return QVariant(false);
        }
        conversionError(value, fieldName);
    }
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::QTime:
        if (from == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (from == QMetaType::QString) {
            // Minutes and seconds are both required: "7:05:00" is read, "7:05" throws.
            const QTime t = QTime::fromString(value.toString(), QStringLiteral("H:mm:ss"));
            if (!t.isValid())
                conversionError(value, fieldName);
            return t;
        }
        conversionError(value, fieldName);
    default: {
        // QVariant::convert() changes the variant in place, even when it fails, so it works on a
        // copy and the error can still quote the original value.
        QVariant v = value;
        if (!v.convert(type))
            conversionError(value, fieldName);
        return v;
    }
    }
}

QString Field::textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    const int id = value.metaType().id();
    // Must come before the integer branch, where toLongLong() would lose the fraction.
    if (id == QMetaType::Double || id == QMetaType::Float)
        return DisplayFormat::numberText(value.toDouble());
    if (isNumberType(id))
        return QString::number(value.toLongLong());
    if (id == QMetaType::QDateTime)
        return DisplayFormat::dateTimeText(value.toDateTime());
    if (id == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (id == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

QString Field::asString() const
{
    return textOf(value());
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return convert(v, QMetaType::fromType<double>(), m_name).toDouble();
}

int Field::asInteger() const
{
    // Going through qint32 means a fraction is rounded half away from zero (2.5 gives 3) and a
    // value beyond 32 bits throws instead of wrapping.
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return convert(v, QMetaType::fromType<qint32>(), m_name).toInt();
}

qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    return convert(v, QMetaType::fromType<qint64>(), m_name).toLongLong();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    return convert(v, QMetaType::fromType<QDateTime>(), m_name).toDateTime();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.isNull())
        return false;
    return convert(v, QMetaType::fromType<bool>(), m_name).toBool();
}

// Chooses the format by the type of the value passed in, not by the field's type, so a value of
// another type than the column gets the format that suits it.
QString Field::displayTextOf(const QVariant &value) const
{
    if (value.isNull())
        return {};
    const int id = value.metaType().id();
    if (isNumberType(id) && !m_displayFormat.isEmpty())
        return DisplayFormat::formatNumber(value.toDouble(), m_displayFormat);
    if ((id == QMetaType::QDateTime || id == QMetaType::QDate) && !m_displayFormat.isEmpty())
        return DisplayFormat::formatDateTime(value.toDateTime(), m_displayFormat);
    if (id == QMetaType::QString && !m_editMask.isEmpty())
        return DisplayFormat::formatMaskText(m_editMask, value.toString());
    return textOf(value);
}

QString Field::displayText() const
{
    return displayTextOf(value());
}

// Without an edit format this falls back to textOf(), not to the display format, so the grouping
// and symbols of a display mask stay out of the text being edited.
QString Field::editText() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (isNumeric() && !m_editFormat.isEmpty())
        return DisplayFormat::formatNumber(v.toDouble(), m_editFormat);
    if (isDateTime() && !m_editFormat.isEmpty())
        return DisplayFormat::formatDateTime(v.toDateTime(), m_editFormat);
    return textOf(v);
}

} // namespace orvex::data
