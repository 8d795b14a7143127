/*
 * Binds a statement's result columns to fields, serves their values and runs the dataset from open
 * to close. open() and refresh() execute the query, then call bindFields(), resetRows(),
 * applySort() and rebuildVisible() in that order, since each step works on what the one before it
 * set up. Reads go to the edit buffer, to a row's own values, to the result's columns or to the
 * calculated-value cache, depending on the dataset's state and the row. Stored row indexes and
 * visible positions are different numbers, and rowOfVisible() turns the second into the first.
 */
#include "DataSetPrivate.h"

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

using detail::Row;

namespace {

QString presentedName(const QString &serverName)
{
    // Unquoted identifiers come back folded to lower case; the screens know
    // them in upper case. A quoted spelling ("Padrão") is kept as it is.
    return serverName == serverName.toLower() ? serverName.toUpper() : serverName;
}

} // namespace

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
    // The lookup uses names in upper case without the colon, so ":codigo", "codigo" and "CODIGO"
    // all ask for "CODIGO". One leading colon is removed.
    QString key = name.toUpper();
    if (key.startsWith(u':'))
        key.remove(0, 1);
    return d->query.paramNames().contains(key);
}

// Set the table before opening: bindFields() is where fields are matched to its columns. An empty
// name skips the check, and posts and deletes then build no statement.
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
    // Each field is allocated on its own, so the reference returned here stays good when the
    // vector grows.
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
    // The mark lets bindFields() keep this field when no result column carries its name. Without
    // it the field would be dropped, and createDataSet() would start with no data fields.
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
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and is
    // caught the same way.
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

// Rebuilds the field list from the result's columns, reusing Field objects by name so that
// settings and handlers put on them outlast a reopen. Result columns come first, in statement
// order, followed by calculated and declared fields that matched none. Any other old field is
// destroyed here, so pointers to it must not be kept across a rebind.
void DataSet::bindFields()
{
    std::vector<std::unique_ptr<Field>> ordered;
    std::vector<std::unique_ptr<Field>> old = std::move(d->fields);
    std::vector<bool> created;
    // Hands over ownership and leaves a null in the old list, so a field is taken at most once and
    // the loop after the columns sees just the leftovers. Calculated fields are passed over: a
    // column of the same name does not take their place.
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
        // Runs parallel to the ordered list, so it is filled only after the duplicate test; an
        // entry added for a skipped column would shift all later ones.
        created.push_back(!f);
        if (!f)
            f.reset(new Field(this, name, col.metaType, false));
        // The statement decides the type, even for a field declared with another one.
        f->m_type = col.metaType;
        f->m_column = c;
        // The server's own spelling is kept beside the presented name, because matching against
        // the update table starts with an exact comparison.
        f->m_columnName = col.name;
        ordered.push_back(std::move(f));
    }
    for (auto &f : old) {
        if (f && (f->isCalculated() || f->m_declared)) {
            // With no column behind it, a declared field must not read through a column number
            // left from an earlier result. rowValue() tests for this -1.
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
        // An exact match is tried first, so a table holding both "Nome" and "nome" gives each
        // field its own column. Ignoring case is the fallback.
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
        // Only fields made in this call take the required mark from the table; a reused field
        // keeps whatever was set on it. A NOT NULL column with a default is not required, since
        // the server can fill it.
        if (created[i])
            f.m_required = match->notNull && !match->hasDefault;
    }
}

// ---------------------------------------------------------------- values

QVariant DataSet::rowValue(int row, int field) const
{
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(row)];
    // Calculated values come from the cache even when the row holds values of its own, so the
    // calculated slots copied into a posted row are not read here.
    if (f.isCalculated()) {
        calculate(row);
        return d->calcCache[r.id][field];
    }
    // An edited or inserted row holds a full list of values, which takes precedence over what the
    // server sent.
    if (r.values)
        return (*r.values)[field];
    if (r.base >= 0 && f.m_column >= 0)
        return d->result->value(r.base, f.m_column);
    // A row with neither its own values nor a column to read gives a null that still carries the
    // field's type.
    return QVariant(f.dataType());
}

Cell DataSet::rowCell(int row, int field, QByteArray &scratch) const
{
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(row)];
    // Plain rows are handed out straight from the result's column storage, without building a
    // QVariant. Other values are converted with the caller's scratch buffer.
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

// Fills the calculated values of a stored row on first use and caches them by row id. The id stays
// the same when inserts and deletes shift the row's index, so cached entries need no renumbering.
void DataSet::calculate(int row) const
{
    const Row &r = d->rows[size_t(row)];
    if (d->calcCache.count(r.id))
        return;
    QList<QVariant> values;
    values.reserve(fieldCount());
    // The list has a slot for each field, so it can be indexed by field number. Without a handler
    // the typed nulls are cached as they are.
    for (const auto &f : d->fields)
        values.append(QVariant(f->dataType()));
    const Handler &handler = d->handlers[size_t(Event::CalcFields)];
    if (handler) {
        // While peekRow is set, field reads inside the handler go to this row instead of the
        // current one, and calculated fields write into the local list. The former values are
        // saved because computing one row can start from within work on another; they are put back
        // on a throw too, or later reads would stay on the wrong row.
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

// Recomputes the calculated fields of the record being edited, writing into the edit buffer rather
// than the cache.
void DataSet::calculateBuffer()
{
    const Handler &handler = d->handlers[size_t(Event::CalcFields)];
    if (!handler || !d->hasCalculated())
        return;
    // Cleared first, so a field the handler leaves unset shows null instead of its result from the
    // previous run.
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

// Picks the record a field reads from. A peeked row comes first, then the edit buffer, then the
// current row; with no current row the result is a typed null. Calculated fields under computation
// read the list being filled, because going through rowValue() would start the same calculation
// again.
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
        // Converted before any slot is written, so a value that cannot be converted changes
        // nothing.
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
    // The CalcFields handler may set calculated fields only. Changing a data field there would
    // call calculateBuffer() from inside its own run.
    if (d->peekRow >= 0 || d->calcBuffer)
        throw DataSetError(QStringLiteral("O campo '%1' não pode ser alterado no cálculo dos campos.").arg(field.name()));
    if (!isEditing())
        throw DataSetError(QStringLiteral("O conjunto de dados não está em edição (campo '%1').").arg(field.name()));
    if (field.isReadOnly())
        throw DataSetError(QStringLiteral("O campo '%1' não pode ser modificado.").arg(field.name()));
    const QVariant converted = Field::convert(value, field.dataType(), field.name());
    const QVariant previous = d->buffer[i];
    // Stored before validation, so that the validate handler reads the new value through the
    // field. A throw puts the old one back and leaves the modified mark as it was.
    d->buffer[i] = converted;
    if (field.m_onValidate) {
        try {
            field.m_onValidate(field);
        } catch (...) {
            d->buffer[i] = previous;
            throw;
        }
    }
    // Set before the change handler runs, so the handler already finds the record modified.
    // Calculated fields follow it and so take in whatever it changed in other fields.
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
    // With stored rows 1, 4 and 6 passing the filter, visible row 1 is stored row 4. Without a
    // filter both numbers are the same.
    const int stored = d->filterActive ? d->visible[size_t(row)] : row;
    // The grid's path: a row as read, straight from the stored columns.
    const Field &f = *d->fields[size_t(field)];
    const Row &r = d->rows[size_t(stored)];
    if (!r.values && f.m_column >= 0 && r.base >= 0 && d->state == State::Browse && !f.isCalculated())
        return d->result->value(r.base, f.m_column);
    // The shortcut above is limited to Browse, so during an edit each read reaches this test and
    // the edited row shows its unsaved values.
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

// One handler per event: a new one replaces the old, and an empty function removes it.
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

// Makes one row entry per result row, each pointing to its source through base, with no values
// copied. Ids start equal to the index and new rows continue from there: three rows get 0, 1 and
// 2, and the first insert gets 3.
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
    // Fired before anything changes; a throw here or from the query leaves the dataset closed.
    fire(Event::BeforeOpen);
    {
        // A result kept by a recent close() is offered for reuse for just the duration of exec(),
        // so a quick reopen can read into its memory.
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
        // The dataset already counts as active here, so a failing sort or filter has to be undone
        // by a full close. The BeforeClose and AfterClose handlers run in that case, though
        // AfterOpen never did.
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
    // With no result there are no columns to bind, so just the declared and calculated fields
    // remain.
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
    // Done while the rows still exist, since cancelling an insert removes its row from them.
    if (isEditing())
        cancel();
    fire(Event::BeforeClose);
    d->active = false;
    d->state = State::Inactive;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Row>().swap(d->rows);
    d->dropLocateIndex();
    // The result is held for a possible reopen only when nobody else shares it. One queued call is
    // enough to free it, so none is added while an earlier result is still waiting. Qt drops the
    // call if the dataset is destroyed first.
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
    // The values are read before the query runs, because the rows they come from are replaced
    // afterwards.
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
    // The fallback when no key matches: position 7 with five rows left becomes 4. An empty result
    // gives -1, and a dataset that was empty but now has rows starts at 0.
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


} // namespace orvex::data
