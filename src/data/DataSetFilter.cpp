/*
 * Decides which stored rows are shown and in what order, and computes totals over the shown ones.
 * On an open dataset a change of filter or sort order settles a pending edit through
 * checkBrowseMode, takes a bookmark, rebuilds and then calls restoreCurrent, because the old
 * cursor position means nothing in between. An expression and a handler can filter together, and a
 * row must pass both. The aggregates read through rowOfVisible, so they follow the active filter.
 */
#include "DataSetPrivate.h"

#include "DataSetError.h"
#include "Decimal.h"

#include <cstring>
#include <numeric>

namespace orvex::data {

using detail::Row;

namespace {

// A null against a value gives 0 - 1 = -1, two nulls give 0. When one text begins the other, the
// shorter comes first: "casa" and "casaco" agree on 4 bytes, then 4 < 6 gives -1.
int compareForSort(const Cell &a, const Cell &b)
{
    // Nulls first, then by value; texts byte by byte (UTF-8 keeps code point order).
    if (a.kind == Cell::Null || b.kind == Cell::Null)
        return (a.kind == Cell::Null ? 0 : 1) - (b.kind == Cell::Null ? 0 : 1);
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (a.kind == Cell::DateTime && b.kind == Cell::DateTime)
        return cmp(a.stamp, b.stamp);
    if ((a.kind == Cell::Number || a.kind == Cell::Bool) && (b.kind == Cell::Number || b.kind == Cell::Bool))
        return cmp(a.number, b.number);
    const qsizetype n = qMin(a.text.size(), b.text.size());
    const int c = n ? std::memcmp(a.text.data(), b.text.data(), size_t(n)) : 0;
    return c != 0 ? c : cmp(a.text.size(), b.text.size());
}

} // namespace

// ---------------------------------------------------------------- filter and sort

bool DataSet::acceptRow(int row)
{
    if (d->filter && !d->filter->evaluate(*this, row))
        return false;
    if (d->filterRecord) {
        // The handler reads fields through the dataset itself, so peekRow points it at the
        // candidate row while the cursor stays put. A throw must restore it too, or later reads
        // would still land on this row.
        const int saved = d->peekRow;
        d->peekRow = row;
        bool accepted = false;
        try {
            accepted = d->filterRecord(*this);
        } catch (...) {
            d->peekRow = saved;
            throw;
        }
        d->peekRow = saved;
        return accepted;
    }
    return true;
}

void DataSet::rebuildVisible()
{
    d->visible.clear();
    d->filterActive = d->active && d->filtered && (d->filter || d->filterRecord);
    if (!d->filterActive)
        return;
    // A filter parsed while the dataset was closed is not bound to its fields yet.
    if (d->filter && !d->filter->isBound())
        d->filter->bind(*this);
    d->visible.reserve(d->rows.size());
    const int n = int(d->rows.size());
    const int keep = isEditing() ? d->editRow : -1; // a record being edited stays in view
    // Ascending order matters: visibleOfRow does a binary search on this list.
    for (int r = 0; r < n; ++r)
        if (r == keep || acceptRow(r))
            d->visible.push_back(r);
}

// Parses and binds into a local first, so an expression that throws leaves the old text and filter
// in place. A blank expression ends with no filter.
void DataSet::applyFilterText(const QString &expression)
{
    std::unique_ptr<FilterExpression> parsed;
    if (!expression.trimmed().isEmpty()) {
        parsed = FilterExpression::parse(expression);
        if (d->active)
            parsed->bind(*this);
    }
    d->filterText = expression;
    d->filter = std::move(parsed);
}

void DataSet::setFilter(const QString &expression)
{
    if (!d->filtered) {
        // Parsed when it takes effect.
        d->filterText = expression;
        // A null filter beside a text is what makes setFiltered(true) parse it.
        d->filter.reset();
        return;
    }
    if (d->active)
        checkBrowseMode();
    applyFilterText(expression);
    if (!d->active)
        return;
    // Taken before the rebuild, as bookmark() translates the cursor through the list about to
    // change.
    const Bookmark mark = bookmark();
    rebuildVisible();
    restoreCurrent(mark, true);
}

const QString &DataSet::filter() const
{
    return d->filterText;
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == d->filtered)
        return;
    if (d->active)
        checkBrowseMode();
    if (filtered && !d->filter && !d->filterText.trimmed().isEmpty())
        applyFilterText(d->filterText); // throws before anything changes
    d->filtered = filtered;
    if (!d->active)
        return;
    const Bookmark mark = bookmark();
    rebuildVisible();
    restoreCurrent(mark, true);
}

bool DataSet::isFiltered() const
{
    return d->filtered;
}

void DataSet::setFilterRecord(std::function<bool(DataSet &)> accept)
{
    d->filterRecord = std::move(accept);
    if (d->active && d->filtered) {
        checkBrowseMode();
        const Bookmark mark = bookmark();
        rebuildVisible();
        restoreCurrent(mark, true);
    }
}

// Reorders the stored rows themselves, so rebuildVisible must follow. Indexes are sorted first
// because rowCell reads by position and the rows must stay put while they are compared. With
// values B, A, B for ids 0, 1, 2, ascending gives ids 1, 0, 2: the equal Bs keep id order.
void DataSet::applySort()
{
    if (d->rows.empty())
        return;
    const auto byId = [](const Row &a, const Row &b) { return a.id < b.id; };
    if (d->sortOrder.isEmpty() && std::is_sorted(d->rows.begin(), d->rows.end(), byId))
        return; // as read: nothing to move
    std::vector<int> order(d->rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Always from the statement's order (rows added here follow in their
    // order), so a sort does not depend on the sorts before it.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return d->rows[size_t(a)].id < d->rows[size_t(b)].id; });
    if (!d->sortOrder.isEmpty()) {
        QList<QPair<int, bool>> keys;
        for (const auto &[name, direction] : d->sortOrder) {
            keys.append({field(name).index(), direction == Qt::DescendingOrder});
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            QByteArray sa, sb;
            for (const auto &[f, descending] : keys) {
                const int c = compareForSort(rowCell(a, f, sa), rowCell(b, f, sb));
                // Reversing the test also puts nulls last in a descending sort.
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    // The index stores row positions, which the move below changes.
    d->dropLocateIndex();
    std::vector<Row> sorted;
    sorted.reserve(d->rows.size());
    for (int i : order)
        sorted.push_back(std::move(d->rows[size_t(i)]));
    d->rows = std::move(sorted);
}

void DataSet::setSortOrder(const QList<QPair<QString, Qt::SortOrder>> &order)
{
    for (const auto &entry : order)
        field(entry.first); // unknown names fail before anything changes
    d->sortOrder = order;
    if (!d->active)
        return;
    checkBrowseMode();
    const Bookmark mark = bookmark();
    applySort();
    rebuildVisible();
    restoreCurrent(mark, false);
}

// Returns to the marked row, or to the first visible row when the mark is not found, or to -1 when
// nothing is shown. currentChanged goes out even for an unchanged number, since another row may
// now stand there. Sorting passes scrolled as false because the record itself stays current.
void DataSet::restoreCurrent(const Bookmark &mark, bool scrolled)
{
    int position = d->count() > 0 ? 0 : -1;
    if (mark.valid)
        for (int v = 0; v < d->count(); ++v)
            if (d->rows[size_t(rowOfVisible(v))].id == mark.id)
                position = v;
    // The cursor is valid for the new visible rows before anyone hears of
    // them: observers of the reset read the current row.
    d->current = position;
    d->bof = position <= 0;
    d->eof = d->count() == 0;
    notifyReset();
    if (signalsAllowed())
        Q_EMIT currentChanged(position);
    if (scrolled)
        fire(Event::AfterScroll);
}

QList<QPair<QString, Qt::SortOrder>> DataSet::sortOrder() const
{
    return d->sortOrder;
}

// ---------------------------------------------------------------- aggregates

double DataSet::sum(const QString &fieldName) const
{
    // Accumulated as exact decimals: 2.915 + 1.207 + 1.863 is 5.985 (shown
    // "5,99"), where adding the doubles gives 5.98499… ("5,98").
    const int f = field(fieldName).index();
    Decimal total;
    QByteArray scratch;
    for (int v = 0; v < recordCount(); ++v) {
        const Cell c = rowCell(rowOfVisible(v), f, scratch);
        if (c.kind == Cell::Number || c.kind == Cell::Bool)
            total += Decimal::fromDouble(c.number);
    }
    return total.toDouble();
}

int DataSet::count() const
{
    return recordCount();
}

int DataSet::count(const QString &fieldName) const
{
    const int f = field(fieldName).index();
    int n = 0;
    QByteArray scratch;
    for (int v = 0; v < recordCount(); ++v)
        if (rowCell(rowOfVisible(v), f, scratch).kind != Cell::Null)
            ++n;
    return n;
}

// Nulls count in neither part: 10, null and 20 give 30 / 2 = 15. With no values the result is 0.
double DataSet::average(const QString &fieldName) const
{
    const int n = count(fieldName);
    return n == 0 ? 0 : sum(fieldName) / n;
}

// ---------------------------------------------------------------- observers

void DataSet::disableControls()
{
    ++d->disabled;
}

// Calls nest: after two disables only the second enable notifies, and an enable too many is
// ignored. Changes made meanwhile are not replayed; observers get one full refresh, rows before
// cursor.
void DataSet::enableControls()
{
    if (d->disabled == 0)
        return;
    if (--d->disabled == 0) {
        Q_EMIT rowsReset();
        Q_EMIT currentChanged(d->current);
        Q_EMIT stateChanged();
    }
}

bool DataSet::controlsDisabled() const
{
    return d->disabled > 0;
}

} // namespace orvex::data
