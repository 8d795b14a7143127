/*
 * Runs a modal lookup whose searches and sorts are done by the server. Open() keeps the statement
 * as lines in m_query and loads the rows into a dataset shown by the grid; search() and sortBy()
 * then rewrite one clause of that text and run it again through reopen(). Because both edit the
 * same lines, a search keeps the current order and a sort keeps the current condition.
 * setConnection() and setParams() have to be called before Open(), which uses both.
 */
#include "TF_PesquisaGlobal7.h"

#include "DBGrid.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "db/Database.h"

#include <QComboBox>
#include <QHeaderView>

namespace orvex {

namespace {

bool isRowId(const QString &name)
{
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent)
    : PesquisaDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    setGrid(DBGrid1);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    // The dataset is a member and dies before the grid, a child widget that the base destructor
    // deletes, so the grid must let go of it here.
    DBGrid1->setDataSet(nullptr);
}

data::Connection &TF_PesquisaGlobal7::connection() const
{
    return m_connection ? *m_connection : db::connection();
}

bool TF_PesquisaGlobal7::Open(const QString &sql, int ResultField, QVariant &result, const QString &OrderField,
                              TPesquisaStyle Style, int DefaultOperator, int DefaultField)
{
    result = QVariant();
    closeData();
    data::Connection &c = connection();
    m_query = lookup::serverQuery(sql, QString());
    // The dataset shows unquoted names in upper case; the statement needs the
    // server's spelling.
    m_columns = lookup::columnsOf(c, m_query.join(u'\n'), m_params);
    if (!OrderField.trimmed().isEmpty())
        lookup::replaceOrderBy(m_query, QStringLiteral("ORDER BY ")
                                            + lookup::quoteIdentifier(lookup::resolveColumn(OrderField, m_columns)));

    m_loading = true;
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    auto cds = std::make_unique<data::DataSet>(c);
    cds->setObjectName(QStringLiteral("cdsMain"));
    for (const auto &[name, value] : m_params)
        cds->setParam(name, value);
    // A statement that fails to open must not leave m_loading set, since the dialog object is used
    // again for later lookups.
    try {
        cds->setSql(m_query.join(u'\n'));
        cds->open();
    } catch (...) {
        m_loading = false;
        throw;
    }
    for (data::Field *f : cds->fields())
        if (isRowId(f->name()))
            f->setVisible(false);
    // The grid moves to the new dataset first; the assignment below then destroys the one from the
    // previous lookup.
    DBGrid1->setDataSet(cds.get());
    m_cdsMain = std::move(cds);

    ComboBox1->clear();
    if (Style == pgWordSearch) {
        for (const data::Field *f : m_cdsMain->fields())
            ComboBox1->addItem(f->name());
        // DefaultField counts every field, ROWID included, so the choice is made before ROWID is
        // removed. With ROWID, CODE, NAME and DefaultField 2, index 1 selects CODE, which stays
        // selected as it moves to index 0. The loop runs backwards so that a removal does not
        // shift entries still to be checked.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (isRowId(ComboBox1->itemText(i)))
                ComboBox1->removeItem(i);
    }
    prepare(Style, DefaultOperator);
    selectFirstRow();
    m_loading = false;

    result = runModal(ResultField);
    // The chosen column may itself be null, so a choice is recognised by the row and not by the
    // result.
    return !chosenRow().isEmpty();
}

QString TF_PesquisaGlobal7::columnOf(const data::Field &field) const
{
    return field.index() < m_columns.size() ? m_columns[field.index()] : lookup::resolveColumn(field.name(), m_columns);
}

void TF_PesquisaGlobal7::reopen()
{
    m_cdsMain->close();
    m_cdsMain->setSql(m_query.join(u'\n'));
    m_cdsMain->open();
    for (data::Field *f : m_cdsMain->fields())
        if (isRowId(f->name()))
            f->setVisible(false);
}

void TF_PesquisaGlobal7::search()
{
    if (!m_cdsMain)
        return;
    const QString name = ComboBox1->currentText();
    const QString value = searchValue();
    QString where;
    // An empty value shows every row again.
    if (!name.isEmpty() && !value.trimmed().isEmpty()) {
        const data::Field *field = m_cdsMain->findField(name);
        where = lookup::whereLine(connection(), field ? columnOf(*field) : name,
                                  field ? field->dataType() : QMetaType(), caseMode(), currentOperator(), value);
    }
    lookup::replaceWhere(m_query, where);
    reopen();
    const int rows = m_cdsMain->recordCount();
    // A single hit closes the lookup through OK(); with no hit the dialog stays open on an empty
    // list, ready for another value.
    if (rows == 1) {
        m_cdsMain->first();
        OK();
    } else if (rows > 1) {
        m_cdsMain->first();
        selectFirstRow();
    }
}

void TF_PesquisaGlobal7::sortBy(int column, Qt::SortOrder order)
{
    if (!m_cdsMain || !m_cdsMain->isActive() || !DBGrid1->dataModel())
        return;
    // The grid's column number need not be the field's index, so the model translates it; a
    // negative answer means there is nothing to sort by.
    const int f = DBGrid1->dataModel()->fieldIndex(column);
    if (f < 0)
        return;
    lookup::replaceOrderBy(m_query, lookup::orderByLine({{columnOf(m_cdsMain->field(f)), order}}));
    reopen();
    selectFirstRow();
}

QVariantList TF_PesquisaGlobal7::currentRow() const
{
    QVariantList values;
    if (!m_cdsMain || !m_cdsMain->isActive() || m_cdsMain->isEmpty())
        return values;
    // Hidden fields are included, so ROWID still takes up its position when result columns are
    // counted.
    for (data::Field *f : m_cdsMain->fields())
        values << f->value();
    return values;
}

void TF_PesquisaGlobal7::closeData()
{
    if (m_cdsMain)
        m_cdsMain->close();
}

} // namespace orvex
