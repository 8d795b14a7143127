#pragma once

#include "Cell.h"
#include "Field.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace orvex::data {

class Connection;
class FilterExpression;
class Query;
class ResultSet;

// A cached dataset: the rows of one statement held in memory, browsed with a
// cursor, edited a record at a time, and written back to one update table at
// once on every post and delete (one INSERT, UPDATE or DELETE with bound
// values; see Provider). Without an update table, posts change only the cache.
//
// Rows read from the server live in the typed column storage of a ResultSet
// (libpq's result is freed once read); only rows that were edited or inserted
// hold values of their own.
//
// Handlers (setHandler) may throw to refuse: a Before* handler that throws
// leaves the state as it was. Observers follow through the signals; while
// controls are disabled no signal is sent, and one rowsReset() follows the
// last enableControls().
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class Event {
        BeforeOpen, AfterOpen, BeforeClose, AfterClose,
        BeforeInsert, AfterInsert, NewRecord,
        BeforeEdit, AfterEdit, BeforePost, AfterPost,
        BeforeCancel, AfterCancel, BeforeDelete, AfterDelete,
        BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh,
        CalcFields
    };
    using Handler = std::function<void(DataSet &)>;
    enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)
    // Names one row for as long as the dataset stays open.
    struct Bookmark {
        quint32 id = 0;
        bool valid = false;
        bool operator==(const Bookmark &) const = default;
    };

    explicit DataSet(Connection &connection, QObject *parent = nullptr);
    ~DataSet() override;

    Connection &connection() const;
    // The statement and its parameters.
    Query &query();
    void setSql(const QString &sql);
    QString sql() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const;
    // The table that posts and deletes write to, named as in SQL ("ORVEX_VEN.PEDIDO").
    void setUpdateTable(const QString &table);
    const QString &updateTable() const;

    // Fields. Calculated fields are declared before open and filled by the
    // CalcFields handler, which sets them on the record being computed.
    Field &addCalculatedField(const QString &name, QMetaType type);
    // Fields of an in-memory dataset (createDataSet), declared before it.
    Field &addField(const QString &name, QMetaType type);
    int fieldCount() const;
    Field &field(int index) const;
    // Without regard to case; throws DataSetError naming the field when absent.
    Field &field(const QString &name) const;
    Field *findField(const QString &name) const;
    QList<Field *> fields() const;

    // Lifecycle. open() runs the statement (throws DatabaseError); refresh()
    // runs it again and keeps the current row when its key fields find it.
    void open();
    // Opens an empty dataset with the declared fields and no statement.
    void createDataSet();
    // Lets the rows go; their memory once the event loop runs again, so an
    // open() right after (a screen reloading its rows) reads into it.
    void close();
    void refresh();
    bool isActive() const;
    State state() const;
    bool isEditing() const; // Edit or Insert

    // Cursor over the visible rows (filtered, sorted). recNo() is 0-based, -1 when empty.
    int recordCount() const;
    bool isEmpty() const;
    int recNo() const;
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);
    bool eof() const;
    bool bof() const;
    // Moves to the first visible row whose fields equal the values; false
    // (cursor unchanged) when none does. Texts compare case-sensitively unless asked.
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});
    // The value of resultField in the first row that matches, without moving.
    QVariant lookup(const QStringList &fields, const QVariantList &values, const QString &resultField) const;
    Bookmark bookmark() const;
    bool gotoBookmark(const Bookmark &bookmark);
    bool bookmarkValid(const Bookmark &bookmark) const;

    // Editing. Moving the cursor while editing posts a modified record and
    // cancels an unmodified one. post() writes at once through the provider and
    // throws (DatabaseError, DataSetError) with the record still in edit; a
    // row that another user changed or deleted is reported, never dropped.
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    bool isModified() const;
    // Discards the record being edited.
    void revertRecord();
    // Discards the record being edited and reads every row again, so the cache
    // shows what the database holds (after a rolled back transaction, say).
    void cancelUpdates();

    void setHandler(Event event, Handler handler);

    // Runs at the start of every post(), before its BeforePost handler, for
    // every dataset: data-aware controls write the text they still hold, so
    // a post started from code or a button that never took the focus loses
    // nothing the user typed. May throw to refuse the post.
    static void setUpdateRecordHook(std::function<void(DataSet &)> hook);

    // Client-side filter: comparisons (= <> < > <= >=), LIKE with % and _,
    // IN (...), IS [NOT] NULL, AND/OR/NOT, parentheses, quoted texts, numbers,
    // dates as quoted 'dd/mm/yyyy'. Parsed when it takes effect (setFiltered
    // (true), or a new text while filtered); throws DataSetError with the
    // position of a malformed expression, leaving the previous filter in place.
    void setFilter(const QString &expression);
    const QString &filter() const;
    void setFiltered(bool filtered);
    bool isFiltered() const;
    // An additional row test in code; an empty function removes it.
    void setFilterRecord(std::function<bool(DataSet &)> accept);

    // Stable in-memory sort of the rows; an empty list keeps the statement's order.
    void setSortOrder(const QList<QPair<QString, Qt::SortOrder>> &order);
    QList<QPair<QString, Qt::SortOrder>> sortOrder() const;

    // Footer aggregates over the visible rows; nulls are skipped.
    double sum(const QString &field) const;
    int count() const;
    int count(const QString &field) const;
    double average(const QString &field) const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Access by visible row, for models and grids; the row being edited shows
    // its edit buffer.
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    Cell cellAt(int row, int field, QByteArray &scratch) const;

Q_SIGNALS:
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    void fieldChanged(orvex::data::Field *field);

private:
    friend class Field;
    friend class FilterExpression;
    struct Private;
    std::unique_ptr<Private> d;

    // Field access to the active record.
    QVariant activeValue(const Field &field) const;
    void setActiveValue(Field &field, const QVariant &value);
    QVariant activeOldValue(const Field &field) const;

    // Row storage (row = index into the stored rows, not the visible position).
    QVariant rowValue(int row, int field) const;
    Cell rowCell(int row, int field, QByteArray &scratch) const;
    int rowOfVisible(int visible) const;
    int visibleOfRow(int row) const;
    void calculate(int row) const;
    void calculateBuffer();
    void fire(Event event);
    void checkBrowseMode();
    void setCurrent(int visible, bool scrolled);
    void rebuildVisible();
    // Drops a stored row (and its place among the visible rows) from the cache.
    void removeRow(int row, int visPos);
    bool acceptRow(int row);
    void applySort();
    void restoreCurrent(const Bookmark &mark, bool scrolled);
    // Visible position of the first row whose fields match (see locate), -1 if none.
    int findVisible(const QList<int> &fields, const QVariantList &values, LocateOptions options) const;
    void applyFilterText(const QString &expression);
    void resetRows();
    void bindFields();
    void beginInsertRecord(bool append);
    void notifyReset();
    void emitStateChanged();
    bool signalsAllowed() const;
    QVector<QVariant> rowValues(int row) const;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

} // namespace orvex::data
