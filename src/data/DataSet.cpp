#include "DataSet.h"

#include "Connection.h"
#include "DataSetError.h"
#include "Decimal.h"
#include "DisplayFormat.h"
#include "FilterExpression.h"
#include "Provider.h"
#include "Query.h"
#include "ResultSet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace orvex::data {

namespace {

// A stored row: an index into the statement's result while it is as read, or
// its own values once it was posted (or inserted here).
struct Row {
    qint32 base = -1;
    quint32 id = 0;
    std::unique_ptr<QList<QVariant>> values;
};

constexpr size_t EventCount = size_t(DataSet::Event::CalcFields) + 1;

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

QString presentedName(const QString &serverName)
{
    // Unquoted identifiers come back folded to lower case; the screens know
    // them in upper case. A quoted spelling ("Padrão") is kept as it is.
    return serverName == serverName.toLower() ? serverName.toUpper() : serverName;
}

} // namespace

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
    std::vector<Row> rows;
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

    std::array<Handler, EventCount> handlers;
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

DataSet::DataSet(Connection &connection, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(connection))
{
}

DataSet::~DataSet() = default;

Connection &DataSet::connection() const
{
    return d->connection;
}

Query &DataSet::query()
{
    return d->query;
}

void DataSet::setSql(const QString &sql)
{
    d->query.setSql(sql);
}

QString DataSet::sql() const
{
    return d->query.sql();
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    d->query.bind(name, value);
}

QVariant DataSet::param(const QString &name) const
{
    return d->query.boundValue(name);
}

bool DataSet::hasParam(const QString &name) const
{
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return d->query.paramNames().contains(key);
}

void DataSet::setUpdateTable(const QString &table)
{
    if (!table.isEmpty())
        Provider::checkTableName(table);
    d->updateTable = table.trimmed();
}

const QString &DataSet::updateTable() const
{
    return d->updateTable;
}

// ---------------------------------------------------------------- fields

Field &DataSet::addCalculatedField(const QString &name, QMetaType type)
{
    if (d->active)
        throw DataSetError(QStringLiteral("Campos só podem ser criados com o conjunto de dados fechado."));
    if (findField(name))
        throw DataSetError(QStringLiteral("O campo '%1' já existe.").arg(name));
    d->fields.push_back(std::unique_ptr<Field>(new Field(this, name, type, true)));
    d->fields.back()->m_index = int(d->fields.size() - 1);
    return *d->fields.back();
}

Field &DataSet::addField(const QString &name, QMetaType type)
{
    if (d->active)
        throw DataSetError(QStringLiteral("Campos só podem ser criados com o conjunto de dados fechado."));
    if (findField(name))
        throw DataSetError(QStringLiteral("O campo '%1' já existe.").arg(name));
    d->fields.push_back(std::unique_ptr<Field>(new Field(this, name, type, false)));
    d->fields.back()->m_declared = true;
    d->fields.back()->m_index = int(d->fields.size() - 1);
    return *d->fields.back();
}

int DataSet::fieldCount() const
{
    return int(d->fields.size());
}

Field &DataSet::field(int index) const
{
    return *d->fields.at(size_t(index));
}

Field *DataSet::findField(const QString &name) const
{
    for (const auto &f : d->fields)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::field(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DataSetError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return *f;
}

QList<Field *> DataSet::fields() const
{
    QList<Field *> list;
    for (const auto &f : d->fields)
        list.append(f.get());
    return list;
}

void DataSet::bindFields()
{
    std::vector<std::unique_ptr<Field>> ordered;
    std::vector<std::unique_ptr<Field>> old = std::move(d->fields);
    std::vector<bool> created;
    auto takeExisting = [&](const QString &name) -> std::unique_ptr<Field> {
        for (auto &f : old)
            if (f && !f->isCalculated() && f->name().compare(name, Qt::CaseInsensitive) == 0)
                return std::move(f);
        return nullptr;
    };
    const int columns = d->result ? d->result->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const ResultSet::Column &col = d->result->column(c);
        const QString name = presentedName(col.name);
        std::unique_ptr<Field> f = takeExisting(name);
        if (std::any_of(ordered.begin(), ordered.end(), [&](const auto &o) { return o->name().compare(name, Qt::CaseInsensitive) == 0; }))
            continue; // a repeated column name: the first one wins, as a name lookup would
        created.push_back(!f);
        if (!f)
            f.reset(new Field(this, name, col.metaType, false));
        f->m_type = col.metaType;
        f->m_column = c;
        f->m_columnName = col.name;
        ordered.push_back(std::move(f));
    }
    for (auto &f : old) {
        if (f && (f->isCalculated() || f->m_declared)) {
            if (!f->isCalculated())
                f->m_column = -1;
            created.push_back(false);
            ordered.push_back(std::move(f));
        }
    }
    d->fields = std::move(ordered);
    for (size_t i = 0; i < d->fields.size(); ++i)
        d->fields[i]->m_index = int(i);
    if (d->filter)
        d->filter->unbind(); // field indexes may have changed

    if (d->updateTable.isEmpty())
        return;
    const QList<Connection::TableColumn> &tableColumns = d->connection.tableColumns(d->updateTable);
    for (size_t i = 0; i < d->fields.size(); ++i) {
        Field &f = *d->fields[i];
        f.m_inUpdateTable = false;
        if (f.isCalculated() || f.m_column < 0)
            continue;
        const Connection::TableColumn *match = nullptr;
        for (const auto &tc : tableColumns)
            if (tc.name == f.m_columnName)
                match = &tc;
        if (!match)
            for (const auto &tc : tableColumns)
                if (tc.name.compare(f.m_columnName, Qt::CaseInsensitive) == 0)
                    match = &tc;
        if (!match)
            continue;
        f.m_inUpdateTable = true;
        f.m_columnName = match->name;
        f.m_columnHasDefault = match->hasDefault;
        if (created[i])
            f.m_required = match->notNull && !match->hasDefault;
    }
}

// ---------------------------------------------------------------- values

QVariant DataSet::rowValue(int row, int field) const
{
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(row)];
    if (f.isCalculated()) {
        calculate(row);
        return d->calcCache[r.id][field];
    }
    if (r.values)
        return (*r.values)[field];
    if (r.base >= 0 && f.m_column >= 0)
        return d->result->value(r.base, f.m_column);
    return QVariant(f.dataType());
}

Cell DataSet::rowCell(int row, int field, QByteArray &scratch) const
{
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(row)];
    if (!f.isCalculated() && !r.values && r.base >= 0 && f.m_column >= 0)
        return d->result->cell(r.base, f.m_column);
    return ResultSet::cellOf(rowValue(row, field), scratch);
}

QList<QVariant> DataSet::rowValues(int row) const
{
    QList<QVariant> values;
    values.reserve(fieldCount());
    for (int f = 0; f < fieldCount(); ++f)
        values.append(rowValue(row, f));
    return values;
}

void DataSet::calculate(int row) const
{
    const Row &r = d->rows[size_t(row)];
    if (d->calcCache.count(r.id))
        return;
    QList<QVariant> values;
    values.reserve(fieldCount());
    for (const auto &f : d->fields)
        values.append(QVariant(f->dataType()));
    const Handler &handler = d->handlers[size_t(Event::CalcFields)];
    if (handler) {
        const int savedPeek = d->peekRow;
        QList<QVariant> *savedValues = d->calcValues;
        d->peekRow = row;
        d->calcValues = &values;
        try {
            handler(const_cast<DataSet &>(*this));
        } catch (...) {
            d->peekRow = savedPeek;
            d->calcValues = savedValues;
            throw;
        }
        d->peekRow = savedPeek;
        d->calcValues = savedValues;
    }
    d->calcCache[r.id] = std::move(values);
}

void DataSet::calculateBuffer()
{
    const Handler &handler = d->handlers[size_t(Event::CalcFields)];
    if (!handler || !d->hasCalculated())
        return;
    for (const auto &f : d->fields)
        if (f->isCalculated())
            d->buffer[f->index()] = QVariant(f->dataType());
    d->calcBuffer = true;
    try {
        handler(*this);
    } catch (...) {
        d->calcBuffer = false;
        throw;
    }
    d->calcBuffer = false;
}

QVariant DataSet::activeValue(const Field &field) const
{
    const int i = field.index();
    if (d->peekRow >= 0) {
        if (field.isCalculated() && d->calcValues)
            return (*d->calcValues)[i];
        return rowValue(d->peekRow, i);
    }
    if (isEditing())
        return d->buffer[i];
    if (d->current < 0)
        return QVariant(field.dataType());
    return rowValue(rowOfVisible(d->current), i);
}

QVariant DataSet::activeOldValue(const Field &field) const
{
    if (isEditing())
        return d->original[field.index()];
    return activeValue(field);
}

void DataSet::setActiveValue(Field &field, const QVariant &value)
{
    const int i = field.index();
    if (field.isCalculated()) {
        const QVariant v = Field::convert(value, field.dataType(), field.name());
        if (d->peekRow >= 0 && d->calcValues) {
            (*d->calcValues)[i] = v;
            return;
        }
        if (d->calcBuffer) {
            d->buffer[i] = v;
            return;
        }
        throw DataSetError(QStringLiteral("O campo calculado '%1' só recebe valor no cálculo dos campos.").arg(field.name()));
    }
    if (d->peekRow >= 0 || d->calcBuffer)
        throw DataSetError(QStringLiteral("O campo '%1' não pode ser alterado no cálculo dos campos.").arg(field.name()));
    if (!isEditing())
        throw DataSetError(QStringLiteral("O conjunto de dados não está em edição (campo '%1').").arg(field.name()));
    if (field.isReadOnly())
        throw DataSetError(QStringLiteral("O campo '%1' não pode ser modificado.").arg(field.name()));
    const QVariant converted = Field::convert(value, field.dataType(), field.name());
    const QVariant previous = d->buffer[i];
    d->buffer[i] = converted;
    if (field.m_onValidate) {
        try {
            field.m_onValidate(field);
        } catch (...) {
            d->buffer[i] = previous;
            throw;
        }
    }
    d->modified = true;
    if (field.m_onChange)
        field.m_onChange(field);
    calculateBuffer();
    if (signalsAllowed()) {
        Q_EMIT fieldChanged(&field);
        Q_EMIT rowChanged(d->current);
    }
}

QVariant DataSet::valueAt(int row, int field) const
{
    const int stored = d->filterActive ? d->visible[size_t(row)] : row;
    // The grid's path: a row as read, straight from the stored columns.
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(stored)];
    if (!r.values && f.m_column >= 0 && r.base >= 0 && d->state == State::Browse && !f.isCalculated())
        return d->result->value(r.base, f.m_column);
    if (isEditing() && stored == d->editRow)
        return d->buffer[field];
    return rowValue(stored, field);
}

QString DataSet::displayTextAt(int row, int field) const
{
    return d->fields[size_t(field)]->displayTextOf(valueAt(row, field));
}

Cell DataSet::cellAt(int row, int field, QByteArray &scratch) const
{
    const int stored = rowOfVisible(row);
    if (isEditing() && stored == d->editRow)
        return ResultSet::cellOf(d->buffer[field], scratch);
    return rowCell(stored, field, scratch);
}

// ---------------------------------------------------------------- lifecycle

void DataSet::fire(Event event)
{
    const Handler &handler = d->handlers[size_t(event)];
    if (handler)
        handler(*this);
}

void DataSet::setHandler(Event event, Handler handler)
{
    d->handlers[size_t(event)] = std::move(handler);
}

bool DataSet::signalsAllowed() const
{
    return d->disabled == 0;
}

void DataSet::notifyReset()
{
    if (signalsAllowed())
        Q_EMIT rowsReset();
}

void DataSet::emitStateChanged()
{
    if (signalsAllowed())
        Q_EMIT stateChanged();
}

void DataSet::resetRows()
{
    d->rows.clear();
    const int n = d->result ? d->result->rowCount() : 0;
    d->rows.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        d->rows[size_t(i)].base = i;
        d->rows[size_t(i)].id = quint32(i);
    }
    d->nextId = quint32(n);
    d->dropLocateIndex();
    d->calcCache.clear();
    d->editRow = -1;
    d->buffer.clear();
    d->original.clear();
    d->modified = false;
}

void DataSet::open()
{
    if (d->active)
        return;
    fire(Event::BeforeOpen);
    {
        ResultSet::BlockReuse reuse(std::move(d->closedResult));
        d->query.exec();
    }
    d->result = d->query.result();
    d->query.clearResult(); // the dataset alone holds the rows, and lets them go on close
    bindFields();
    resetRows();
    d->active = true;
    d->state = State::Browse;
    try {
        applySort();
        rebuildVisible();
    } catch (...) {
        close();
        throw;
    }
    d->current = d->count() > 0 ? 0 : -1;
    d->bof = true;
    d->eof = d->count() == 0;
    notifyReset();
    emitStateChanged();
    if (signalsAllowed())
        Q_EMIT currentChanged(d->current);
    fire(Event::AfterOpen);
    fire(Event::AfterScroll);
}

void DataSet::createDataSet()
{
    if (d->active)
        close();
    d->result.reset();
    bindFields();
    resetRows();
    d->active = true;
    d->state = State::Browse;
    d->filterActive = false;
    d->visible.clear();
    d->current = -1;
    d->bof = d->eof = true;
    notifyReset();
    emitStateChanged();
}

void DataSet::close()
{
    if (!d->active)
        return;
    if (isEditing())
        cancel();
    fire(Event::BeforeClose);
    d->active = false;
    d->state = State::Inactive;
    std::vector<Row>().swap(d->rows);
    d->dropLocateIndex();
    if (d->result && d->result.use_count() == 1) {
        const bool pending = d->closedResult != nullptr;
        d->closedResult = std::move(d->result);
        if (!pending)
            QMetaObject::invokeMethod(this, [this] { d->closedResult.reset(); }, Qt::QueuedConnection);
    }
    d->result.reset();
    d->visible.clear();
    d->filterActive = false;
    d->current = -1;
    d->bof = d->eof = true;
    d->calcCache.clear();
    notifyReset();
    emitStateChanged();
    fire(Event::AfterClose);
}

void DataSet::refresh()
{
    if (!d->active) {
        open();
        return;
    }
    checkBrowseMode();
    fire(Event::BeforeRefresh);
    // The current row is found again by its key fields, else by position.
    QList<int> keys;
    QList<QVariant> keyValues;
    const int oldPosition = d->current;
    if (d->current >= 0) {
        for (const auto &f : d->fields)
            if (f->providerFlags().testFlag(ProviderFlag::Key) && !f->isCalculated()) {
                keys.append(f->index());
                keyValues.append(rowValue(rowOfVisible(d->current), f->index()));
            }
    }
    d->query.exec();
    d->result = d->query.result();
    d->query.clearResult();
    bindFields();
    resetRows();
    applySort();
    rebuildVisible();
    int position = qMin(oldPosition, d->count() - 1);
    if (!keys.isEmpty()) {
        for (int v = 0; v < d->count(); ++v) {
            bool all = true;
            for (qsizetype k = 0; k < keys.size() && all; ++k)
                all = Provider::sameValue(rowValue(rowOfVisible(v), keys[k]), keyValues[k]);
            if (all) {
                position = v;
                break;
            }
        }
    }
    d->current = d->count() > 0 ? qMax(position, 0) : -1;
    d->bof = d->current <= 0;
    d->eof = d->count() == 0;
    notifyReset();
    if (signalsAllowed())
        Q_EMIT currentChanged(d->current);
    fire(Event::AfterRefresh);
    fire(Event::AfterScroll);
}

bool DataSet::isActive() const
{
    return d->active;
}

DataSet::State DataSet::state() const
{
    return d->state;
}

bool DataSet::isEditing() const
{
    return d->state == State::Edit || d->state == State::Insert;
}

// ---------------------------------------------------------------- cursor

int DataSet::rowOfVisible(int visible) const
{
    return d->filterActive ? d->visible[size_t(visible)] : visible;
}

int DataSet::visibleOfRow(int row) const
{
    if (!d->filterActive)
        return row;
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
    if (row < 0 || row >= d->count())
        return false;
    setCurrent(row, true);
    d->bof = d->eof = false;
    return true;
}

namespace {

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
    for (qsizetype k = 0; k < indexes.size(); ++k)
        wanted.emplace_back(*d->fields[size_t(indexes[k])], values.value(k), options);
    const ResultSet *result = d->result.get();
    auto rowMatches = [&](int row) {
        const Row &r = d->rows[size_t(row)];
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const Field &f = *d->fields[size_t(indexes[k])];
            const Wanted &w = wanted[size_t(k)];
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
    if (indexable && index.field != first.index()) {
        index = Private::LocateIndex();
        index.field = first.index();
    }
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
            if (result->isNull(r.base, column))
                continue;
            const Cell c = result->cell(r.base, column);
            int *head = nullptr;
            if (w.mode == Wanted::Text) {
                head = &index.firstByText.try_emplace(std::string_view(c.text.data(), size_t(c.text.size())), -1).first->second;
            } else if (w.mode == Wanted::Stamp) {
                head = &index.firstByNumber.try_emplace(result->stampMs(r.base, column), -1).first->second;
            } else {
                if (c.number != c.number)
                    continue; // NaN equals nothing
                head = &index.firstByNumber.try_emplace(numberKey(c.number), -1).first->second;
            }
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

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (!bookmark.valid)
        return false;
    for (int v = 0; v < d->count(); ++v)
        if (d->rows[size_t(rowOfVisible(v))].id == bookmark.id)
            return true;
    return false;
}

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

// ---------------------------------------------------------------- editing

void DataSet::insert()
{
    beginInsertRecord(false);
}

void DataSet::append()
{
    beginInsertRecord(true);
}

void DataSet::beginInsertRecord(bool append)
{
    checkBrowseMode();
    fire(Event::BeforeInsert);
    int rowPos, visPos;
    if (append || d->current < 0) {
        rowPos = int(d->rows.size());
        visPos = d->count();
    } else {
        rowPos = rowOfVisible(d->current);
        visPos = d->current;
    }
    if (signalsAllowed())
        Q_EMIT rowAboutToBeInserted(visPos);
    Row row;
    row.id = d->nextId++;
    d->dropLocateIndex();
    d->rows.insert(d->rows.begin() + rowPos, std::move(row));
    if (d->filterActive) {
        for (int &v : d->visible)
            if (v >= rowPos)
                ++v;
        d->visible.insert(d->visible.begin() + visPos, rowPos);
    }
    d->editRow = rowPos;
    d->buffer.clear();
    for (const auto &f : d->fields)
        d->buffer.append(QVariant(f->dataType()));
    d->original = d->buffer;
    d->state = State::Insert;
    d->current = visPos;
    d->bof = d->eof = false;
    if (signalsAllowed()) {
        Q_EMIT rowInserted(visPos);
        Q_EMIT currentChanged(visPos);
    }
    emitStateChanged();
    try {
        fire(Event::NewRecord);
        calculateBuffer();
    } catch (...) {
        // The new record never came to be.
        d->modified = false;
        cancel();
        throw;
    }
    d->modified = false; // values of the new-record handler alone do not make it worth posting
    fire(Event::AfterInsert);
    fire(Event::AfterScroll);
}

void DataSet::edit()
{
    if (!d->active)
        throw DataSetError(QStringLiteral("O conjunto de dados está fechado."));
    if (isEditing())
        return;
    if (d->count() == 0) {
        insert();
        return;
    }
    fire(Event::BeforeEdit);
    d->editRow = rowOfVisible(d->current);
    d->buffer = rowValues(d->editRow);
    d->original = d->buffer;
    d->modified = false;
    d->state = State::Edit;
    emitStateChanged();
    fire(Event::AfterEdit);
}

namespace {
std::function<void(DataSet &)> &updateRecordHook()
{
    static std::function<void(DataSet &)> hook;
    return hook;
}
} // namespace

void DataSet::setUpdateRecordHook(std::function<void(DataSet &)> hook)
{
    updateRecordHook() = std::move(hook);
}

void DataSet::post()
{
    if (!isEditing())
        return;
    if (updateRecordHook())
        updateRecordHook()(*this);
    if (!isEditing())
        return;
    fire(Event::BeforePost);
    for (const auto &f : d->fields) {
        if (f->isRequired() && !f->isCalculated() && d->buffer[f->index()].isNull())
            throw DataSetError(QStringLiteral("O campo '%1' deve ser preenchido.").arg(f->displayLabel()));
    }
    const bool inserting = d->state == State::Insert;
    if (!d->updateTable.isEmpty()) {
        std::vector<Provider::Column> columns;
        for (const auto &f : d->fields) {
            if (f->isCalculated())
                continue;
            Provider::Column c;
            c.name = f->m_columnName;
            c.flags = f->providerFlags();
            c.writable = f->inUpdateTable();
            c.hasDefault = f->m_columnHasDefault;
            c.oldValue = d->original[f->index()];
            c.newValue = d->buffer[f->index()];
            columns.push_back(std::move(c));
        }
        const Provider::Statement st = inserting ? Provider::insertStatement(d->updateTable, columns)
                                                 : Provider::updateStatement(d->updateTable, columns);
        Provider::apply(d->connection, st, !inserting);
    }
    const int posted = d->editRow;
    Row &row = d->rows[size_t(posted)];
    row.values = std::make_unique<QList<QVariant>>(d->buffer);
    d->dropLocateIndex();
    d->calcCache.erase(row.id);
    d->state = State::Browse;
    d->modified = false;
    d->editRow = -1;
    d->buffer.clear();
    d->original.clear();
    const int visPos = visibleOfRow(posted);
    if (d->filterActive && !acceptRow(posted)) {
        // The posted row no longer meets the filter: it leaves the view.
        if (signalsAllowed())
            Q_EMIT rowAboutToBeRemoved(visPos);
        d->visible.erase(d->visible.begin() + visPos);
        if (signalsAllowed())
            Q_EMIT rowRemoved(visPos);
        d->current = qMin(visPos, d->count() - 1);
        if (signalsAllowed())
            Q_EMIT currentChanged(d->current);
    } else if (signalsAllowed()) {
        Q_EMIT rowChanged(visPos);
    }
    emitStateChanged();
    fire(Event::AfterPost);
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    fire(Event::BeforeCancel);
    const bool inserting = d->state == State::Insert;
    const int row = d->editRow;
    d->state = State::Browse;
    d->modified = false;
    d->editRow = -1;
    d->buffer.clear();
    d->original.clear();
    if (inserting) {
        removeRow(row, visibleOfRow(row));
        d->eof = d->count() == 0;
        if (signalsAllowed())
            Q_EMIT currentChanged(d->current);
    } else if (signalsAllowed()) {
        Q_EMIT rowChanged(d->current);
    }
    emitStateChanged();
    fire(Event::AfterCancel);
}

void DataSet::deleteRecord()
{
    if (!d->active)
        throw DataSetError(QStringLiteral("O conjunto de dados está fechado."));
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->count() == 0)
        throw DataSetError(QStringLiteral("Não há registro para excluir."));
    if (d->state == State::Edit)
        cancel();
    fire(Event::BeforeDelete);
    const int visPos = d->current;
    const int row = rowOfVisible(visPos);
    if (!d->updateTable.isEmpty()) {
        std::vector<Provider::Column> columns;
        for (const auto &f : d->fields) {
            if (f->isCalculated())
                continue;
            Provider::Column c;
            c.name = f->m_columnName;
            c.flags = f->providerFlags();
            c.writable = f->inUpdateTable();
            c.oldValue = rowValue(row, f->index());
            columns.push_back(std::move(c));
        }
        Provider::apply(d->connection, Provider::deleteStatement(d->updateTable, columns), true);
    }
    removeRow(row, visPos);
    d->eof = d->count() == 0 || visPos >= d->count();
    d->bof = d->count() == 0;
    if (signalsAllowed())
        Q_EMIT currentChanged(d->current);
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
}

void DataSet::removeRow(int row, int visPos)
{
    if (signalsAllowed())
        Q_EMIT rowAboutToBeRemoved(visPos);
    d->calcCache.erase(d->rows[size_t(row)].id);
    d->dropLocateIndex();
    d->rows.erase(d->rows.begin() + row);
    if (d->filterActive) {
        d->visible.erase(d->visible.begin() + visPos);
        for (int &v : d->visible)
            if (v > row)
                --v;
    }
    if (signalsAllowed())
        Q_EMIT rowRemoved(visPos);
    d->current = qMin(visPos, d->count() - 1);
}

bool DataSet::isModified() const
{
    return d->modified;
}

void DataSet::revertRecord()
{
    cancel();
}

void DataSet::cancelUpdates()
{
    if (!d->active)
        return;
    cancel();
    refresh();
}

// ---------------------------------------------------------------- filter and sort

bool DataSet::acceptRow(int row)
{
    if (d->filter && !d->filter->evaluate(*this, row))
        return false;
    if (d->filterRecord) {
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
    if (d->filter && !d->filter->isBound())
        d->filter->bind(*this);
    d->visible.reserve(d->rows.size());
    const int n = int(d->rows.size());
    const int keep = isEditing() ? d->editRow : -1; // a record being edited stays in view
    for (int r = 0; r < n; ++r)
        if (r == keep || acceptRow(r))
            d->visible.push_back(r);
}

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
        d->filter.reset();
        return;
    }
    if (d->active)
        checkBrowseMode();
    applyFilterText(expression);
    if (!d->active)
        return;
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
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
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
