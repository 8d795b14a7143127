#pragma once

#include "PesquisaSql.h"

#include <QAbstractTableModel>
#include <QMetaType>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orvex::data {
class Connection;
class ResultSet;
} // namespace orvex::data

namespace orvex {

// The rows of a lookup statement read from the server a packet at a time:
// opening reads the first packet, and a view asks for the next one
// (canFetchMore/fetchMore) as it scrolls to the end. Each packet is the
// statement with LIMIT/OFFSET. For consecutive packets to neither repeat nor
// skip rows the order must be total: every orderable column, by position,
// follows the statement's last-line ORDER BY as a tie-breaker, or orders an
// unordered statement; a statement that orders its rows inside keeps its
// own order. Sorting is the owner's business (it rewrites the statement):
// sort() only reports the request.
class PesquisaPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PesquisaPageModel(QObject *parent = nullptr);
    ~PesquisaPageModel() override;

    void setConnection(data::Connection *connection) { m_connection = connection; }
    void setParams(const lookup::Params &params) { m_params = params; }
    // Rows a packet (> 0).
    void setPacketRecords(int rows) { m_packet = rows > 0 ? rows : 1; }
    int packetRecords() const { return m_packet; }
    // Column titles by position; columns beyond them show their names.
    void setCaptions(const QStringList &captions);

    // Learns the statement's columns (names, types) without reading a row;
    // open() does it when no statement was described yet. Throws DatabaseError.
    void describe(const QString &sql);
    // Runs `sql` and reads its first packet; the model is empty and closed
    // when it throws (DatabaseError).
    void open(const QString &sql);
    void close();
    bool isActive() const { return m_active; }

    QStringList columnNames() const { return m_names; }
    QMetaType columnType(int column) const;
    int columnOf(const QString &name) const; // resolveColumn's rule; -1 when absent
    // Rows read from the server so far.
    int rowsRead() const { return m_rows; }
    bool atEnd() const { return m_atEnd; }
    QVariant value(int row, int column) const;
    QVariantList rowValues(int row) const;
    // The statement of the last packet read, as sent.
    const QString &lastStatement() const { return m_lastStatement; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order) override;

Q_SIGNALS:
    void sortRequested(int column, Qt::SortOrder order);

private:
    std::shared_ptr<const data::ResultSet> run(const QString &statement);
    QString packetStatement(int offset) const;
    void readPacket();

    data::Connection *m_connection = nullptr;
    lookup::Params m_params;
    int m_packet = 100;
    QString m_sql;
    QStringList m_captions;
    QStringList m_names;
    std::vector<QMetaType> m_types;
    std::vector<unsigned> m_oids;
    std::vector<std::shared_ptr<const data::ResultSet>> m_pages;
    int m_rows = 0;
    bool m_atEnd = true;
    bool m_active = false;
    QString m_lastStatement;
};

} // namespace orvex
