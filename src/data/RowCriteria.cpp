/*
 * Prepares each condition once and then tests rows against the list. set() does the costly part:
 * it converts the value to the field's type, or sorts a Like text into a plain search or a regular
 * expression. accepts() then finds the field, reads the cell and compares. The field's position is
 * cached in the criterion and may be rewritten during a const accepts() call, so even read-only
 * use changes shared state.
 */
#include "RowCriteria.h"

#include "Cell.h"
#include "DataSet.h"
#include "Field.h"

namespace orvex::data {

namespace {

// Characters other than the two wildcards are escaped and match themselves: "a.b%" becomes
// "a\.b.*".
QRegularExpression likePattern(const QString &pattern)
{
    QString rx;
    for (const QChar c : pattern) {
        if (c == u'%')
            rx += QStringLiteral(".*");
        else if (c == u'_')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole text, not a part of it, and the dot option lets
    // % run across line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

void RowCriteria::set(const DataSet *dataSet, const QString &fieldName, Operator op, const QVariant &value)
{
    Criterion c;
    c.field = fieldName;
    c.op = op;
    const Field *f = dataSet ? dataSet->findField(fieldName) : nullptr;
    c.fieldIndex = f ? f->index() : -1;
    if (op == Operator::Like) {
        const QString text = value.toString();
        QString inner = text;
        const bool lead = inner.startsWith(u'%');
        if (lead)
            inner.remove(0, 1);
        // Tested after the leading % is gone, so a lone "%" counts once: it becomes a Suffix
        // search with an empty needle.
        const bool trail = inner.endsWith(u'%');
        if (trail)
            inner.chop(1);
        // "%ana%" is searched as Contains "ana". In "a%b" a wildcard remains inside, so the full
        // original text is compiled and like keeps its default, Pattern.
        if (!inner.contains(u'%') && !inner.contains(u'_')) {
            c.needle = inner;
            c.like = lead && trail ? Criterion::Like::Contains
                : lead             ? Criterion::Like::Suffix
                : trail            ? Criterion::Like::Prefix
                                   : Criterion::Like::Exact;
        } else {
            c.pattern = likePattern(text);
        }
    } else if (f) {
        try {
            c.value = Field::convert(value, f->dataType(), f->name());
        } catch (...) {
            // The failure is remembered instead of thrown, and it rejects rows for every operator,
            // NotEqual included.
            c.matchesNothing = true;
        }
    } else {
        c.value = value;
    }
    // Dropping the earlier condition here keeps one per field; the new one goes to the end of the
    // list.
    remove(fieldName);
    m_criteria.append(c);
}

bool RowCriteria::remove(const QString &fieldName)
{
    for (qsizetype i = 0; i < m_criteria.size(); ++i) {
        if (m_criteria[i].field.compare(fieldName, Qt::CaseInsensitive) == 0) {
            m_criteria.removeAt(i);
            return true;
        }
    }
    return false;
}

bool RowCriteria::accepts(const DataSet &dataSet, int row) const
{
    // An empty list accepts every row, and the first failed condition ends the test.
    for (const Criterion &c : m_criteria)
        if (!accepts(c, dataSet, row))
            return false;
    return true;
}

bool RowCriteria::accepts(const Criterion &c, const DataSet &dataSet, int row) const
{
    if (c.matchesNothing)
        return false;
    // Fields outlive a reopen of the same statement; a new statement may renumber them.
    if (c.fieldIndex < 0 || c.fieldIndex >= dataSet.fieldCount()
        || dataSet.field(c.fieldIndex).name().compare(c.field, Qt::CaseInsensitive) != 0) {
        // Looked up again by name and stored, so the following rows pass the check above without a
        // search.
        const Field *f = dataSet.findField(c.field);
        if (!f)
            return false;
        c.fieldIndex = f->index();
    }
    if (c.op == Operator::Like) {
        QByteArray scratch;
        const Cell cell = dataSet.cellAt(row, c.fieldIndex, scratch);
        // Null fails every Like, even "%".
        if (cell.kind == Cell::Null)
            return false;
        const QString text = cell.kind == Cell::Text ? QString::fromUtf8(cell.text)
                                                     : Field::textOf(dataSet.valueAt(row, c.fieldIndex));
        switch (c.like) {
        case Criterion::Like::Contains: return text.contains(c.needle, Qt::CaseInsensitive);
        case Criterion::Like::Prefix: return text.startsWith(c.needle, Qt::CaseInsensitive);
        case Criterion::Like::Suffix: return text.endsWith(c.needle, Qt::CaseInsensitive);
        case Criterion::Like::Exact: return text.compare(c.needle, Qt::CaseInsensitive) == 0;
        case Criterion::Like::Pattern: return c.pattern.match(text).hasMatch();
        }
        return false;
    }
    const QVariant v = dataSet.valueAt(row, c.fieldIndex);
    // With a null on one side only, NotEqual holds and the rest fail; with nulls on both sides
    // nothing holds. NotEqual against null therefore keeps exactly the rows whose field is filled.
    if (v.isNull() || c.value.isNull())
        return c.op == Operator::NotEqual && !(v.isNull() && c.value.isNull());
    // Values that cannot be ordered, such as a NaN, compare as Unordered: NotEqual accepts them
    // and the other operators do not.
    const QPartialOrdering order = QVariant::compare(v, c.value);
    switch (c.op) {
    case Operator::Equal: return order == QPartialOrdering::Equivalent;
    case Operator::NotEqual: return order != QPartialOrdering::Equivalent;
    case Operator::Less: return order == QPartialOrdering::Less;
    case Operator::LessOrEqual: return order == QPartialOrdering::Less || order == QPartialOrdering::Equivalent;
    case Operator::Greater: return order == QPartialOrdering::Greater;
    case Operator::GreaterOrEqual: return order == QPartialOrdering::Greater || order == QPartialOrdering::Equivalent;
    case Operator::Like: break;
    }
    return false;
}

} // namespace orvex::data
