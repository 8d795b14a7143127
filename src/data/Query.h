#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace orvex::data {

class Connection;
class ResultSet;

// One statement with :name parameters, rewritten once to $n (a name used twice
// is one parameter). Values travel apart from the text with their types:
// double, integer, text, date-time, null. An empty text is sent as NULL; a
// date-time as a wall-clock timestamp without time zone, truncated to the
// second. Results are read whole into memory.
class Query {
public:
    Query(Connection &connection, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setSql(const QString &sql);
    const QString &sql() const;
    // Names in the order of first appearance, without the colon, upper-cased.
    QStringList paramNames() const;

    // Name without the colon, matched without regard to case. A null QVariant
    // (or one of the right type but null) is sent as NULL; a QVariant with a
    // type but no value (QVariant(QMetaType::fromType<double>())) too.
    Query &bind(const QString &name, const QVariant &value);
    QVariant boundValue(const QString &name) const;

    // Runs the statement; the result rows (if any) stay until the next exec.
    // Throws DatabaseError.
    void exec();

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;   // as the server names it (lower case unless quoted)
    int columnIndex(const QString &name) const; // without regard to case; -1 if absent
    // The value converted by the type mapping of the dataset layer.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    // First column of the first row, or a null QVariant when no row came back.
    QVariant scalar() const;
    // Rows changed by an INSERT/UPDATE/DELETE.
    long long affectedRows() const;

    // The rows of the last exec, shared with the datasets that keep them.
    std::shared_ptr<const ResultSet> result() const;
    Connection &connection() const;
    // Forgets every bound value.
    void clearBindings();
    // Lets go of the rows of the last exec (a dataset that took them keeps its share).
    void clearResult();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace orvex::data
