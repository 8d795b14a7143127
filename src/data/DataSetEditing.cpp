/*
 * Changes the cached rows one record at a time and writes each change to the update table.
 * insert(), append() and edit() fill an edit buffer and a copy of the original values; post()
 * sends the difference through Provider and stores the buffer in the row, while cancel() throws
 * both away. The database is written before the cache, so a failed statement leaves the cached
 * rows as they were. Adding or removing a stored row shifts the indexes after it, so the visible
 * list, the locate index and the cursor are brought up to date in the same step.
 */
#include "DataSetPrivate.h"

#include "Connection.h"
#include "DataSetError.h"
#include "Provider.h"

namespace orvex::data {

using detail::Row;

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
    // An empty view is treated like an append. Otherwise the new record takes the current row's
    // place and pushes that row down.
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
        // The visible list holds stored indexes, so those at or after the insertion point move up
        // by one. Inserting before stored row 4 in {1, 4, 6} gives {1, 5, 7}, then {1, 4, 5, 7}.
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
    // The row is already in the cache and announced, so a throwing NewRecord or CalcFields handler
    // has to be undone through cancel(), which removes it and tells observers.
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
    // With no row to edit, an edit starts a new record.
    if (d->count() == 0) {
        insert();
        return;
    }
    // Runs before the buffer and state are touched, so a handler that throws leaves the dataset in
    // Browse.
    fire(Event::BeforeEdit);
    d->editRow = rowOfVisible(d->current);
    d->buffer = rowValues(d->editRow);
    // Kept unchanged during the edit, to give the provider the old values next to the new ones.
    d->original = d->buffer;
    d->modified = false;
    d->state = State::Edit;
    emitStateChanged();
    fire(Event::AfterEdit);
}

namespace {
// One hook shared by all datasets. As a function-local static it exists from the first call, even
// one made while other statics are being initialised.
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
    // The hook receives the dataset and may itself have ended the edit, leaving nothing to post.
    if (!isEditing())
        return;
    fire(Event::BeforePost);
    // Checked after BeforePost, so that handler can still fill a required field. A throw keeps the
    // record in edit.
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
        // A throw leaves the buffer and state untouched, so the user can correct the record and
        // post again.
        Provider::apply(d->connection, st, !inserting);
    }
    const int posted = d->editRow;
    Row &row = d->rows[size_t(posted)];
    // From now on the row is read from its own values instead of the result's columns. Its cached
    // calculated values are dropped below, as they were computed from the old ones.
    row.values = std::make_unique<QList<QVariant>>(d->buffer);
    d->dropLocateIndex();
    d->calcCache.erase(row.id);
    d->state = State::Browse;
    d->modified = false;
    d->editRow = -1;
    d->buffer.clear();
    d->original.clear();
    // Looked up before the filter test, while the row still has a place in the view.
    const int visPos = visibleOfRow(posted);
    if (d->filterActive && !acceptRow(posted)) {
        // The posted row no longer meets the filter: it leaves the view.
        if (signalsAllowed())
            Q_EMIT rowAboutToBeRemoved(visPos);
        // Only the view loses the row; it stays stored, so no other index needs shifting. The
        // cursor takes the row that moved into its place, or the new last one.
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
    // Copied because the edit fields are reset before the row is removed.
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
    // A record still being inserted was never written, so dropping it needs no statement.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    if (d->count() == 0)
        throw DataSetError(QStringLiteral("Não há registro para excluir."));
    if (d->state == State::Edit)
        cancel();
    fire(Event::BeforeDelete);
    // Read after BeforeDelete, because that handler can move the cursor.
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
        // If the database refuses, the throw comes before removeRow() and the row stays in view.
        Provider::apply(d->connection, Provider::deleteStatement(d->updateTable, columns), true);
    }
    removeRow(row, visPos);
    // Deleting the last of three rows leaves two, and position 2 is past them: eof is set while
    // the cursor steps back to 1. A loop that deletes until eof therefore ends. Deleting an
    // earlier row leaves the cursor on its successor with eof false.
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
    // Needs the row's id, so it comes before the erase.
    d->calcCache.erase(d->rows[size_t(row)].id);
    d->dropLocateIndex();
    d->rows.erase(d->rows.begin() + row);
    if (d->filterActive) {
        d->visible.erase(d->visible.begin() + visPos);
        // Stored indexes above the removed row move down by one: removing stored row 4 from {1, 4,
        // 6} leaves {1, 5}.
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
    // Ends the edit first, so refresh() starts with no pending record to deal with.
    cancel();
    refresh();
}

} // namespace orvex::data
