/*
 * Feeds a table view with the rows of a lookup statement, reading them from the server in packets
 * of m_packet rows. open() clears the model, learns the columns through describe() if none are
 * known, and reads the first packet. The view then drives fetchMore(), which reads on from offset
 * m_rows until a short packet sets m_atEnd. Both paths meet in readPacket(), which sends the text
 * from packetStatement() through run() and keeps each non-empty result as one entry of m_pages.
 * value() finds a cell by dividing the row number by the packet size, so m_packet has to stay the
 * same while pages are held.
 */
#include "PesquisaPageModel.h"

#include "Guard.h"
#include "data/Connection.h"
#include "data/Field.h"
#include "data/Query.h"
#include "data/ResultSet.h"

#include <stdexcept>

namespace orvex {

namespace {

// Types the server can order by; a tie-breaker on any other (json, xml,
// geometric types) would fail the statement.
bool orderable(unsigned oid)
{
    switch (oid) {
    case 16: case 17: case 18: case 19: case 20: case 21: case 23: case 25: case 26:
    case 700: case 701: case 1042: case 1043: case 1082: case 1083: case 1114:
    case 1184: case 1186: case 1266: case 1700: case 2950: case 3802:
        return true;
    default:
        return false;
    }
}

} // namespace

PesquisaPageModel::PesquisaPageModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

PesquisaPageModel::~PesquisaPageModel() = default;

void PesquisaPageModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    if (!m_names.isEmpty())
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_names.size()) - 1);
}

std::shared_ptr<const data::ResultSet> PesquisaPageModel::run(const QString &statement)
{
    if (!m_connection)
        throw std::logic_error("lookup model without a connection");
    data::Query q(*m_connection, statement);
    for (const auto &[name, value] : m_params)
        q.bind(name, value);
    // Recorded before exec(), so a statement the server rejects can still be read from
    // lastStatement().
    m_lastStatement = statement;
    q.exec();
    return q.result();
}

void PesquisaPageModel::describe(const QString &sql)
{
    // The statement runs before the lists are cleared, so a failure leaves the earlier columns in
    // place.
    const auto result = run(lookup::noRowsQuery(sql));
    m_names.clear();
    m_types.clear();
    m_oids.clear();
    for (int c = 0; c < result->columnCount(); ++c) {
        m_names << result->column(c).name;
        m_types.push_back(result->column(c).metaType);
        m_oids.push_back(result->column(c).type);
    }
}

QString PesquisaPageModel::packetStatement(int offset) const
{
    // Ties are 1-based column positions. With the first and third columns orderable, m_packet 100
    // and offset 200, a last line ORDER BY "nome" ASC becomes ORDER BY "nome" ASC, 1, 3 and is
    // followed by LIMIT 100 OFFSET 200.
    QStringList ties;
    for (size_t c = 0; c < m_oids.size(); ++c)
        if (orderable(m_oids[c]))
            ties << QString::number(c + 1);
    QStringList lines = m_sql.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const bool ordered = !lines.isEmpty() && lines.last().trimmed().startsWith(QLatin1String("ORDER BY"), Qt::CaseInsensitive);
    if (!ties.isEmpty()) {
        // The ORDER BY marker itself contains the words ORDER BY, so it is taken out before the
        // search; otherwise an unordered statement would pass for an ordered one.
        if (ordered)
            lines.last() += QStringLiteral(", ") + ties.join(QStringLiteral(", "));
        else if (!QString(m_sql).remove(QString::fromUtf16(lookup::OrderByMarker))
                      .contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
            lines << QStringLiteral("ORDER BY ") + ties.join(QStringLiteral(", "));
        // else: the caller's statement orders its rows itself, and an outer
        // ORDER BY would override it.
    }
    lines << QStringLiteral("LIMIT %1 OFFSET %2").arg(m_packet).arg(offset);
    return lines.join(u'\n');
}

void PesquisaPageModel::readPacket()
{
    auto page = run(packetStatement(m_rows));
    const int n = page->rowCount();
    // A packet shorter than asked for is the last one. When the total is an exact multiple of
    // m_packet, one more read returns no rows and ends it.
    m_atEnd = n < m_packet;
    if (n == 0)
        return;
    beginInsertRows({}, m_rows, m_rows + n - 1);
    m_pages.push_back(std::move(page));
    m_rows += n;
    endInsertRows();
}

void PesquisaPageModel::open(const QString &sql)
{
    close();
    try {
        // The columns of one statement stay the same whatever its WHERE and
        // ORDER BY, but the tie-breakers must know them before the first packet.
        if (m_names.isEmpty())
            describe(sql);
        // The reset must be finished, with zero rows, before readPacket() announces inserted rows.
        beginResetModel();
        m_sql = sql;
        m_active = true;
        m_atEnd = false;
        endResetModel();
        readPacket();
    } catch (...) {
        close();
        throw;
    }
}

void PesquisaPageModel::close()
{
    // Column names and types survive, so reopening skips describe(), while columnCount() reports 0
    // until m_active is set again.
    beginResetModel();
    m_pages.clear();
    m_rows = 0;
    m_atEnd = true;
    m_active = false;
    endResetModel();
}

QMetaType PesquisaPageModel::columnType(int column) const
{
    return column >= 0 && size_t(column) < m_types.size() ? m_types[size_t(column)] : QMetaType();
}

int PesquisaPageModel::columnOf(const QString &name) const
{
    // resolveColumn() hands back the trimmed name when nothing matches, which indexOf() then turns
    // into -1.
    return int(m_names.indexOf(lookup::resolveColumn(name, m_names)));
}

QVariant PesquisaPageModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_names.size())
        return {};
    // Every page but the last is full, so with m_packet 100, row 250 is row 50 of page 2.
    const auto &page = m_pages[size_t(row / m_packet)];
    return page->value(row % m_packet, column);
}

QVariantList PesquisaPageModel::rowValues(int row) const
{
    QVariantList values;
    for (int c = 0; c < m_names.size(); ++c)
        values << value(row, c);
    return values;
}

int PesquisaPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PesquisaPageModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_active ? 0 : int(m_names.size());
}

QVariant PesquisaPageModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return data::Field::textOf(value(index.row(), index.column()));
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const QMetaType t = columnType(index.column());
        if (t.id() != QMetaType::QString && t.id() != QMetaType::QDateTime && t.id() != QMetaType::Bool
            && t.id() != QMetaType::QByteArray && t.isValid())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    default:
        return {};
    }
}

QVariant PesquisaPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= 0 && section < m_captions.size())
        return m_captions[section];
    return section >= 0 && section < m_names.size() ? QVariant(m_names[section]) : QVariant();
}

bool PesquisaPageModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_active && !m_atEnd;
}

void PesquisaPageModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The rows already read stay; m_atEnd keeps canFetchMore() false until the next open().
    if (!guarded([this] { readPacket(); }))
        m_atEnd = true; // one failure is reported once, not on every scroll
}

void PesquisaPageModel::sort(int column, Qt::SortOrder order)
{
    if (column >= 0 && column < m_names.size())
        Q_EMIT sortRequested(column, order);
}

} // namespace orvex
