/*
 * Moves the cursor and finds records, translating between the visible positions callers use and
 * the stored rows underneath. A move calls checkBrowseMode, then setCurrent, then sets bof and
 * eof. locate and lookup share findVisible, which compares stored cells directly where it can,
 * builds a hash index when one field is searched repeatedly, and otherwise compares QVariants.
 * Bookmarks hold a row's id rather than its position, so they survive sorting and filtering.
 */
#include "DataSetPrivate.h"

#include "DataSetError.h"
#include "Decimal.h"
#include "DisplayFormat.h"

#include <cstring>

namespace orvex::data {

using detail::Row;

// ---------------------------------------------------------------- cursor

int DataSet::rowOfVisible(int visible) const
{
    return d->filterActive ? d->visible[size_t(visible)] : visible;
}

int DataSet::visibleOfRow(int row) const
{
    if (!d->filterActive)
        return row;
    // Needs visible in ascending order. With {2, 5, 7}, row 5 gives position 1; row 4 also lands
    // on the 5, fails the equality test and gives -1.
    const auto it = std::lower_bound(d->visible.begin(), d->visible.end(), row);
    return (it != d->visible.end() && *it == row) ? int(it - d->visible.begin()) : -1;
}

int DataSet::recordCount() const
{
    return d->active ? d->count() : 0;
}

bool DataSet::isEmpty() const
{
    return recordCount() == 0;
}

int DataSet::recNo() const
{
    return d->current;
}

bool DataSet::eof() const
{
    return d->eof;
}

bool DataSet::bof() const
{
    return d->bof;
}

// Settles a pending edit: a changed record is posted, an untouched one cancelled. Callers run it
// before moving, so a throw stops the move.
void DataSet::checkBrowseMode()
{
    if (!d->active)
        throw DataSetError(QStringLiteral("O conjunto de dados está fechado."));
    if (!isEditing())
        return;
    if (d->modified)
        post();
    else
        cancel();
}

// BeforeScroll fires while current still names the old row, AfterScroll once it names the new one.
// Moving to the same position is silent. bof and eof are left to the callers.
void DataSet::setCurrent(int visible, bool scrolled)
{
    const bool moved = visible != d->current;
    if (moved)
        fire(Event::BeforeScroll);
    d->current = visible;
    if (moved && signalsAllowed())
        Q_EMIT currentChanged(visible);
    if (scrolled && moved)
        fire(Event::AfterScroll);
}

void DataSet::first()
{
    checkBrowseMode();
    setCurrent(d->count() > 0 ? 0 : -1, true);
    d->bof = true;
    d->eof = d->count() == 0;
}

void DataSet::last()
{
    checkBrowseMode();
    setCurrent(d->count() - 1, true);
    d->eof = true;
    d->bof = d->count() == 0;
}

// Reaching the last row does not set eof; the step beyond it does, without moving. From first()
// with 3 rows the third next() sets it, so a loop until eof handles the last row too.
void DataSet::next()
{
    checkBrowseMode();
    if (d->current + 1 < d->count()) {
        setCurrent(d->current + 1, true);
        d->bof = d->eof = false;
    } else {
        d->eof = true;
    }
}

// The mirror of next(): bof is set by the step before row 0, not by arriving on it.
void DataSet::prior()
{
    checkBrowseMode();
    if (d->current > 0) {
        setCurrent(d->current - 1, true);
        d->bof = d->eof = false;
    } else {
        d->bof = true;
    }
}

bool DataSet::moveTo(int row)
{
    checkBrowseMode();
    // Tested after checkBrowseMode, so the range is the one left by a post or cancel.
    if (row < 0 || row >= d->count())
        return false;
    setCurrent(row, true);
    d->bof = d->eof = false;
    return true;
}

namespace {

// The general comparison, on values already read as QVariant. A null or empty wanted value matches
// only nulls; PartialKey and CaseInsensitive affect texts only.
bool matches(const QVariant &value, const QVariant &wanted, DataSet::LocateOptions options)
{
    if (wanted.isNull() || (wanted.metaType().id() == QMetaType::QString && wanted.toString().isEmpty()))
        return value.isNull();
    if (value.isNull())
        return false;
    if (value.metaType().id() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = options.testFlag(DataSet::LocateOption::CaseInsensitive)
            ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = value.toString();
        const QString target = wanted.toString();
        return options.testFlag(DataSet::LocateOption::PartialKey) ? text.startsWith(target, cs)
                                                                   : text.compare(target, cs) == 0;
    }
    if (ResultSet::kindOf(value.metaType()) == Cell::Number) {
        bool ok = false;
        const double target = wanted.metaType().id() == QMetaType::QString
            ? DisplayFormat::parseNumber(wanted.toString(), &ok) : (ok = true, wanted.toDouble());
        return ok && value.toDouble() == target;
    }
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime target = wanted.metaType().id() == QMetaType::QString
            ? DisplayFormat::parseDateTime(wanted.toString()) : wanted.toDateTime();
        return value.toDateTime() == target;
    }
    return value == wanted;
}

// A wanted value in the stored form of one field, so stored rows compare
// without building a QVariant; anything else takes matches() row by row.
struct Wanted {
    // Slow, the default, sends the row to matches(). Never is for a wanted value that cannot be
    // converted to the field's type, so no row can equal it.
    enum Mode { Slow, Null, Never, Number, Stamp, Text, Prefix };
    Mode mode = Slow;
    double number = 0;
    qint64 stampMs = 0;
    QByteArray text;
    QVariant value;

    Wanted(const Field &field, const QVariant &wanted, DataSet::LocateOptions options)
        : value(wanted)
    {
        if (wanted.isNull() || (wanted.metaType().id() == QMetaType::QString && wanted.toString().isEmpty())) {
            mode = Null;
            return;
        }
        const int type = field.dataType().id();
        if (type == QMetaType::QString) {
            // A byte comparison cannot ignore case, so the mode stays Slow.
            if (options.testFlag(DataSet::LocateOption::CaseInsensitive))
                return;
            text = wanted.toString().toUtf8();
            mode = options.testFlag(DataSet::LocateOption::PartialKey) ? Prefix : Text;
        } else if (ResultSet::kindOf(field.dataType()) == Cell::Number) {
            bool ok = false;
            number = wanted.metaType().id() == QMetaType::QString
                ? DisplayFormat::parseNumber(wanted.toString(), &ok) : (ok = true, wanted.toDouble());
            mode = ok ? Number : Never;
        } else if (type == QMetaType::QDateTime) {
            const QDateTime target = wanted.metaType().id() == QMetaType::QString
                ? DisplayFormat::parseDateTime(wanted.toString()) : wanted.toDateTime();
            if (!target.isValid()) {
                mode = Never;
                return;
            }
            // Stored date-times are local wall clocks: compare the same instant's.
            const QDateTime local = target.timeSpec() == Qt::LocalTime ? target : target.toLocalTime();
            // Milliseconds counted from Julian day 0. 1 January 2000 is day 2451545, so 01:00 that
            // day is 2451545 * 86400000 + 3600000 = 211813491600000, which needs 64 bits.
            stampMs = local.date().toJulianDay() * 86400000 + local.time().msecsSinceStartOfDay();
            mode = Stamp;
        }
    }

    // A row kept in the statement's result, at (row, column) of `result`.
    bool matchesStored(const ResultSet &result, int row, int column) const
    {
        if (mode == Null)
            return result.isNull(row, column);
        if (mode == Never || result.isNull(row, column))
            return false;
        switch (mode) {
        case Number:
            return result.cell(row, column).number == number;
        case Stamp:
            return result.stampMs(row, column) == stampMs;
        case Text:
            return result.cell(row, column).text == QByteArrayView(text);
        case Prefix:
            return result.cell(row, column).text.startsWith(QByteArrayView(text));
        default:
            return false;
        }
    }
};

// Gives the hash map an integer key that is equal when the numbers are, once the two zeros are
// merged. NaN breaks that rule, so the callers exclude it.
qint64 numberKey(double number)
{
    if (number == 0)
        number = 0; // -0 and 0 are one key
    qint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

} // namespace

int DataSet::findVisible(const QList<int> &indexes, const QVariantList &values, LocateOptions options) const
{
    const int n = d->count();
    if (n == 0 || indexes.isEmpty())
        return -1;
    std::vector<Wanted> wanted;
    wanted.reserve(size_t(indexes.size()));
    // A list of values shorter than the fields yields an invalid QVariant for the rest, so those
    // fields must be null to match.
    for (qsizetype k = 0; k < indexes.size(); ++k)
        wanted.emplace_back(*d->fields[size_t(indexes[k])], values.value(k), options);
    const ResultSet *result = d->result.get();
    auto rowMatches = [&](int row) {
        const Row &r = d->rows[size_t(row)];
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const Field &f = *d->fields[size_t(indexes[k])];
            const Wanted &w = wanted[size_t(k)];
            // Only a row still as read, in a column that came from the statement, can be compared
            // in the result; posted rows and calculated fields go through rowValue.
            const bool stored = result && !r.values && r.base >= 0 && f.m_column >= 0 && !f.isCalculated();
            const bool ok = (stored && w.mode != Wanted::Slow)
                ? w.matchesStored(*result, r.base, f.m_column)
                : matches(rowValue(row, indexes[k]), w.value, options);
            if (!ok)
                return false;
        }
        return true;
    };

    // One field compared exactly and again and again (the desk's counters
    // locate each day of the week): index the stored rows once.
    const Field &first = *d->fields[size_t(indexes[0])];
    const Wanted &w = wanted[0];
    const bool indexable = indexes.size() == 1 && result && first.m_column >= 0 && !first.isCalculated()
        && (w.mode == Wanted::Number || w.mode == Wanted::Stamp || w.mode == Wanted::Text);
    Private::LocateIndex &index = d->locateIndex;
    // The index serves one field at a time. Searching two fields in turn resets uses each time, so
    // it stays at 1 and no index is built.
    if (indexable && index.field != first.index()) {
        index = Private::LocateIndex();
        index.field = first.index();
    }
    // The first search scans, the second builds. Hidden rows are indexed too, so a new filter does
    // not make the index stale.
    if (indexable && !index.built && ++index.uses >= 2) {
        const int column = first.m_column;
        const int rows = int(d->rows.size());
        index.next.assign(size_t(rows), -1);
        for (int row = rows - 1; row >= 0; --row) { // backwards, so each new head links to the old one
            const Row &r = d->rows[size_t(row)];
            if (r.values || r.base < 0) {
                index.others.push_back(row);
                continue;
            }
            // The three indexable modes never look for a null.
            if (result->isNull(r.base, column))
                continue;
            const Cell c = result->cell(r.base, column);
            int *head = nullptr;
            if (w.mode == Wanted::Text) {
                // try_emplace gives the present head, or -1 for a new value. The string_view key
                // owns no bytes, so the index must not outlive the result's text.
                head = &index.firstByText.try_emplace(std::string_view(c.text.data(), size_t(c.text.size())), -1).first->second;
            } else if (w.mode == Wanted::Stamp) {
                head = &index.firstByNumber.try_emplace(result->stampMs(r.base, column), -1).first->second;
            } else {
                if (c.number != c.number)
                    continue; // NaN equals nothing
                head = &index.firstByNumber.try_emplace(numberKey(c.number), -1).first->second;
            }
            // For equal values in rows 0, 2 and 4, row 4 gets -1, row 2 gets 4 and row 0 gets 2,
            // so the chain runs 0, 2, 4.
            index.next[size_t(row)] = *head;
            *head = row;
        }
        std::reverse(index.others.begin(), index.others.end());
        index.built = true;
    }
    if (indexable && index.built) {
        int chain = -1;
        if (w.mode == Wanted::Text) {
            const auto it = index.firstByText.find(std::string_view(w.text.constData(), size_t(w.text.size())));
            chain = it == index.firstByText.end() ? -1 : it->second;
        } else {
            const auto it = index.firstByNumber.find(w.mode == Wanted::Stamp ? w.stampMs : numberKey(w.number));
            chain = (it == index.firstByNumber.end() || w.number != w.number) ? -1 : it->second;
        }
        int found = -1;
        for (int row = chain; row >= 0; row = index.next[size_t(row)])
            if (visibleOfRow(row) >= 0) {
                found = row;
                break;
            }
        // Rows with values of their own are tried too, and the lowest row wins, as in a plain
        // scan. With found = 6 and others {3, 8}, row 3 is tested and, if it fails, 8 ends the
        // loop.
        for (int row : index.others) {
            if (found >= 0 && row > found)
                break;
            if (visibleOfRow(row) >= 0 && rowMatches(row)) {
                found = row;
                break;
            }
        }
        return found < 0 ? -1 : visibleOfRow(found);
    }

    for (int v = 0; v < n; ++v)
        if (rowMatches(rowOfVisible(v)))
            return v;
    return -1;
}

// On failure the cursor stays put, though a pending edit has already been settled. On success both
// flags are cleared, even on the first row.
bool DataSet::locate(const QStringList &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    QList<int> indexes;
    for (const QString &name : fieldNames)
        indexes.append(field(name).index());
    const int v = findVisible(indexes, values, options);
    if (v < 0)
        return false;
    setCurrent(v, true);
    d->bof = d->eof = false;
    return true;
}

bool DataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{fieldName}, QVariantList{value}, options);
}

// Unlike locate, leaves the cursor and any pending edit alone, and compares exactly. An invalid
// QVariant comes back when no row matches.
QVariant DataSet::lookup(const QStringList &fieldNames, const QVariantList &values, const QString &resultField) const
{
    QList<int> indexes;
    for (const QString &name : fieldNames)
        indexes.append(field(name).index());
    const int result = field(resultField).index();
    const int v = findVisible(indexes, values, {});
    return v < 0 ? QVariant() : rowValue(rowOfVisible(v), result);
}

DataSet::Bookmark DataSet::bookmark() const
{
    if (d->current < 0)
        return {};
    return Bookmark{d->rows[size_t(rowOfVisible(d->current))].id, true};
}

// A row that the filter hides counts as not valid, though it is still stored.
bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (!bookmark.valid)
        return false;
    for (int v = 0; v < d->count(); ++v)
        if (d->rows[size_t(rowOfVisible(v))].id == bookmark.id)
            return true;
    return false;
}

// An invalid bookmark returns before checkBrowseMode and leaves a pending edit open; a valid one
// settles it even if the row is not found.
bool DataSet::gotoBookmark(const Bookmark &bookmark)
{
    if (!bookmark.valid)
        return false;
    checkBrowseMode();
    for (int v = 0; v < d->count(); ++v) {
        if (d->rows[size_t(rowOfVisible(v))].id == bookmark.id) {
            setCurrent(v, true);
            d->bof = d->eof = false;
            return true;
        }
    }
    return false;
}

} // namespace orvex::data
