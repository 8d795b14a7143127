/*
 * Runs a modal pick-one-row lookup in one of two modes, chosen by the packet size given to Open().
 * With -1 a dataset holds the whole result, and searches and sorts work on it in memory. Otherwise
 * a page model reads from the statement kept in m_qryPesquisa, and each search or sort rewrites
 * one clause of that text and runs it again. Open() takes the captions from the statement first,
 * because both modes and the search combo need them. The connection and parameters must be set
 * before Open().
 */
#include "TF_PesquisaGlobal_mv.h"

#include "PesquisaPageModel.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "db/Database.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <stdexcept>
#include <utility>

namespace orvex {

TF_PesquisaGlobal_mv::TF_PesquisaGlobal_mv(QWidget *parent)
    : PesquisaDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal_mv"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    setGrid(cxGrid1DBTableView1);
    m_pageModel = new PesquisaPageModel(this);
}

TF_PesquisaGlobal_mv::~TF_PesquisaGlobal_mv()
{
    // The view lets go of the models before the rows they show go away.
    cxGrid1DBTableView1->setModel(nullptr);
}

data::Connection &TF_PesquisaGlobal_mv::connection() const
{
    return m_connection ? *m_connection : db::connection();
}

bool TF_PesquisaGlobal_mv::Open(const QString &sql, int ResultField, QVariant &result, const QString &OrderField,
                                int PacketRecord, TPesquisaStyle Style, int DefaultOperator, int DefaultField)
{
    result = QVariant();
    const lookup::Captions captions = lookup::extractCaptions(sql);
    Select = captions.select;
    Campos = captions.campos;
    // Later calls tell the two modes apart by this value, so it is set before any rows are opened.
    m_packetRecords = PacketRecord;
    m_valueRefused = false;

    m_loading = true;
    cxGrid1DBTableView1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    try {
        if (PacketRecord == -1)
            openAllRows(OrderField);
        else
            openPaged(sql, OrderField);
    } catch (...) {
        // The dialog may be opened again after a failure, so the flag, the data and the captions
        // are all reset before the error goes on to the caller.
        m_loading = false;
        closeData();
        Campos.clear();
        throw;
    }

    ComboBox1->clear();
    if (Style == pgWordSearch) {
        ComboBox1->addItems(Campos);
        // DefaultField is 1-based and counts a ROWID caption too, so it is applied before that
        // entry is removed: 3 selects index 2 of the full list.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                ComboBox1->removeItem(i);
    }
    prepare(Style, DefaultOperator);
    selectFirstRow();
    m_loading = false;

    result = runModal(ResultField);
    Campos.clear();
    return !chosenRow().isEmpty();
}

void TF_PesquisaGlobal_mv::openAllRows(const QString &orderField)
{
    data::Connection &c = connection();
    QString order;
    if (!orderField.trimmed().isEmpty()) {
        const QStringList columns = lookup::columnsOf(c, Select, m_params);
        QString name = lookup::resolveColumn(orderField, columns);
        // The aliases are gone from this statement: a caption names the
        // column it titles.
        const qsizetype caption = Campos.indexOf(orderField.trimmed());
        // With columns CODE and NAME under the captions Código and Nome, ordering by Nome finds
        // caption index 1 and so uses NAME. A real column name takes precedence over a caption.
        if (!columns.contains(name) && caption >= 0 && caption < columns.size())
            name = columns[caption];
        order = QStringLiteral("\nORDER BY ") + lookup::quoteIdentifier(name);
    }
    auto cds = std::make_unique<data::DataSet>(c);
    cds->setObjectName(QStringLiteral("cdsPesquisa"));
    // Wrapping the statement lets an ORDER BY be added without touching its own clauses. The line
    // break before the closing bracket keeps a trailing line comment from swallowing it.
    cds->setSql(QStringLiteral("SELECT * FROM (\n") + Select + QStringLiteral("\n) PESQUISA") + order);
    for (const auto &[name, value] : m_params)
        cds->setParam(name, value);
    // The dataset stays local until it has opened, so an error here leaves the view's model and
    // the dataset behind it paired as they were.
    cds->open();
    // Caption i goes to column i, whatever the statement left unaliased.
    for (int i = 0; i < cds->fieldCount() && i < Campos.size(); ++i)
        cds->field(i).setDisplayLabel(Campos[i]);

    auto *model = new data::DataSetModel(cds.get(), this);
    // The order matters: the view takes the new model, then the old model is deleted, and only
    // then does the last assignment destroy the dataset the old model was reading.
    cxGrid1DBTableView1->setModel(model);
    delete m_dataModel;
    m_dataModel = model;
    m_cdsPesquisa = std::move(cds);
}

void TF_PesquisaGlobal_mv::openPaged(const QString &sql, const QString &orderField)
{
    m_pageModel->close();
    m_pageModel->setConnection(&connection());
    m_pageModel->setParams(m_params);
    m_pageModel->setPacketRecords(m_packetRecords);
    m_pageModel->setCaptions(Campos);
    m_qryPesquisa = lookup::serverQuery(sql, QString());
    // The statement is described before it is ordered, because resolving the order field needs the
    // column names.
    m_pageModel->describe(m_qryPesquisa.join(u'\n'));
    if (!orderField.trimmed().isEmpty())
        lookup::replaceOrderBy(m_qryPesquisa,
                               QStringLiteral("ORDER BY ")
                                   + lookup::quoteIdentifier(lookup::resolveColumn(orderField, m_pageModel->columnNames())));
    // The view switches to the page model before the all-rows model and its dataset go away.
    // Resetting the dataset also keeps cdsPesquisa() null in paged mode.
    cxGrid1DBTableView1->setModel(m_pageModel);
    delete m_dataModel;
    m_dataModel = nullptr;
    m_cdsPesquisa.reset();
    m_pageModel->open(m_qryPesquisa.join(u'\n'));
}

void TF_PesquisaGlobal_mv::reopenPaged()
{
    // Painting is held back while the rows are replaced. Both the normal and the failing path must
    // turn it on again, or the grid would stay frozen.
    cxGrid1DBTableView1->setUpdatesEnabled(false);
    try {
        m_pageModel->open(m_qryPesquisa.join(u'\n'));
    } catch (...) {
        cxGrid1DBTableView1->setUpdatesEnabled(true);
        throw;
    }
    cxGrid1DBTableView1->setUpdatesEnabled(true);
    selectFirstRow();
}

void TF_PesquisaGlobal_mv::searchTextChanged()
{
    // In paged mode typing alone does nothing, which spares the server a query at every key. The
    // m_loading test ignores text changes made while Open() sets up the controls.
    if (m_packetRecords == -1 && !m_loading)
        applyClientFilter();
}

void TF_PesquisaGlobal_mv::applyClientFilter()
{
    data::DataSet *cds = m_cdsPesquisa.get();
    if (!cds || !cds->isActive())
        return;
    // The old filter is switched off first, so an empty or refused value leaves all rows showing.
    cds->setFiltered(false);
    const QString value = searchValue();
    if (value.trimmed().isEmpty()) {
        m_valueRefused = false;
        return;
    }
    const int position = ComboBox1->currentIndex();
    if (position < 0 || position >= cds->fieldCount())
        return;
    QString filter;
    try {
        filter = lookup::clientFilter(cds->field(position), currentOperator(), value);
    } catch (const std::runtime_error &) {
        // Told once while the user goes on typing, not at every key.
        if (std::exchange(m_valueRefused, true))
            return;
        // The first refused value finds the flag false and its error is passed on; the next one
        // finds it true and returns quietly. An accepted or empty value clears the flag, so a
        // later mistake is reported again.
        throw;
    }
    m_valueRefused = false;
    cds->setFilter(filter);
    cds->setFiltered(true);
    selectFirstRow();
}

void TF_PesquisaGlobal_mv::search()
{
    if (m_packetRecords == -1) {
        applyClientFilter();
        return;
    }
    if (!m_pageModel->isActive() && m_qryPesquisa.isEmpty())
        return;
    const QString caption = ComboBox1->currentText();
    const QString value = searchValue();
    QString where;
    // An empty value shows every row again, as it does in the all-rows mode.
    if (!caption.isEmpty() && !value.trimmed().isEmpty()) {
        // Captions are only titles, so the condition needs the column's real name; text that
        // matches no column is used as it stands.
        const int column = m_pageModel->columnOf(caption);
        const QString name = column >= 0 ? m_pageModel->columnNames()[column] : caption;
        where = lookup::whereLine(connection(), name, m_pageModel->columnType(column), caseMode(), currentOperator(), value);
    }
    // Only the condition changes in the kept text, so an order chosen earlier still applies.
    lookup::replaceWhere(m_qryPesquisa, where);
    reopenPaged();
}

void TF_PesquisaGlobal_mv::sortBy(int column, Qt::SortOrder order)
{
    // All rows are already in memory here, so the model sorts them without a new query.
    if (m_packetRecords == -1) {
        if (m_dataModel)
            m_dataModel->sort(column, order);
        return;
    }
    if (column < 0 || column >= m_pageModel->columnNames().size())
        return;
    lookup::replaceOrderBy(m_qryPesquisa, lookup::orderByLine({{m_pageModel->columnNames()[column], order}}));
    reopenPaged();
}

QVariantList TF_PesquisaGlobal_mv::currentRow() const
{
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    if (!current.isValid())
        return {};
    // The view shows either model directly, with no proxy between, so its row number is also the
    // row's position in the data.
    if (m_packetRecords != -1)
        return m_pageModel->rowValues(current.row());
    QVariantList values;
    if (!m_cdsPesquisa || !m_cdsPesquisa->isActive() || current.row() >= m_cdsPesquisa->recordCount())
        return values;
    for (int f = 0; f < m_cdsPesquisa->fieldCount(); ++f)
        values << m_cdsPesquisa->valueAt(current.row(), f);
    return values;
}

void TF_PesquisaGlobal_mv::closeData()
{
    // Closes the sources of both modes, whichever is in use. The filter is cleared as well, so
    // that it does not outlive the search it came from.
    if (m_cdsPesquisa) {
        m_cdsPesquisa->setFiltered(false);
        m_cdsPesquisa->setFilter(QString());
        m_cdsPesquisa->close();
    }
    m_pageModel->close();
}

} // namespace orvex
