#pragma once
// The inside of DataSet, shared by the files that implement it (DataSet.cpp:
// set-up, fields, values and opening; DataSetNavigation.cpp: the cursor,
// locate, lookup and bookmarks; DataSetEditing.cpp: insert, edit, post and the
// write-back; DataSetFilter.cpp: filters, sort order, aggregates and the
// observers). Nothing outside src/data includes it.

#include "DataSet.h"
#include "Field.h"
#include "FilterExpression.h"
#include "Query.h"
#include "ResultSet.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::data {

namespace detail {

// A stored row: an index into the statement's result while it is as read, or
// its own values once it was posted (or inserted here).
struct Row {
    qint32 base = -1;
    quint32 id = 0;
    std::unique_ptr<QList<QVariant>> values;
};

constexpr size_t EventCount = size_t(DataSet::Event::CalcFields) + 1;

} // namespace detail

struct DataSet::Private {
    explicit Private(Connection &c) : connection(c), query(c) {}

    Connection &connection;
    Query query;
    QString updateTable;
    std::vector<std::unique_ptr<Field>> fields;
    std::shared_ptr<const ResultSet> result;
    // The rows of the last close, kept until the event loop runs again: an
    // open() before that (a screen reloading its dataset) reads into their
    // block (see ResultSet::BlockReuse).
    std::shared_ptr<const ResultSet> closedResult;
    std::vector<detail::Row> rows;
    quint32 nextId = 0;
    bool active = false;
    State state = State::Inactive;
    int current = -1; // visible position
    bool bof = true;
    bool eof = true;

    QString filterText;
    bool filtered = false;
    std::unique_ptr<FilterExpression> filter;
    std::function<bool(DataSet &)> filterRecord;
    bool filterActive = false;
    std::vector<int> visible; // stored rows shown, ascending, while filterActive

    QList<QPair<QString, Qt::SortOrder>> sortOrder;

    QList<QVariant> buffer;
    QList<QVariant> original;
    bool modified = false;
    int editRow = -1;

    mutable std::unordered_map<quint32, QList<QVariant>> calcCache;
    mutable int peekRow = -1;                   // stored row read by handlers (calc, filter)
    mutable QList<QVariant> *calcValues = nullptr;
    bool calcBuffer = false;

    std::array<Handler, detail::EventCount> handlers;
    int disabled = 0;

    // Built on the second locate or lookup on one field since the rows last
    // changed: the stored rows of each value, chained in row order.
    struct LocateIndex {
        int field = -1;
        int uses = 0;
        bool built = false;
        std::unordered_map<qint64, int> firstByNumber; // numbers (bit pattern) and date-times
        std::unordered_map<std::string_view, int> firstByText;
        std::vector<int> next;   // stored row -> next stored row of the same value, -1
        std::vector<int> others; // rows with values of their own, compared one by one
    };
    mutable LocateIndex locateIndex;
    void dropLocateIndex() { locateIndex = LocateIndex(); }

    int count() const { return filterActive ? int(visible.size()) : int(rows.size()); }
    bool hasCalculated() const
    {
        return std::any_of(fields.begin(), fields.end(), [](const auto &f) { return f->isCalculated(); });
    }
};

} // namespace orvex::data
