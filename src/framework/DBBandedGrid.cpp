/*
 * Shows a dataset in a table with column bands, a summary footer, filters, sorting and colour
 * rules. Rows pass from the dataset through a dataset model and a filter model to the table view,
 * while a cursor link relates grid rows to dataset rows. Settings are kept by upper-cased field
 * name, not by column number, so they can be made before a dataset is attached; applyColumns()
 * then puts them on the view. Changes to the filter model mark the summaries as stale, and they
 * are computed again when next read.
 */
#include "DBBandedGrid.h"

#include "BandedHeader.h"
#include "GridCursorLink.h"
#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridTableView.h"
#include "Guard.h"
#include "data/DataSet.h"
#include "data/DataSetModel.h"
#include "data/DisplayFormat.h"
#include "data/Field.h"

#include <QHeaderView>
#include <QMetaMethod>
#include <QVBoxLayout>

namespace orvex {

// An unknown field gives an invalid value instead of an error, so a colour rule may name a field
// that this dataset lacks.
QVariant DBBandedGrid::Cell::value(const QString &name) const
{
    const data::Field *f = dataSet.findField(name);
    return f ? dataSet.valueAt(row, f->index()) : QVariant();
}

// Members are initialised in the order the class declares them, so m_filter and m_view must be
// declared before the header, footer and cursor link that are built from them.
DBBandedGrid::DBBandedGrid(QWidget *parent)
    : QWidget(parent)
    , m_filter(new GridFilterModel(this))
    , m_view(new GridTableView(this))
    , m_header(new BandedHeader(m_view))
    , m_footer(new GridFooter(m_view, this))
    , m_cursor(new GridCursorLink(m_view, m_filter, this))
    , m_styles(GridStyleSheet::Default())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    m_footer->hide();
    // Giving the focus to the grid gives it to the table, where the keys are handled.
    setFocusProxy(m_view);

    m_view->setHorizontalHeader(m_header);
    m_view->setItemDelegate(new GridDelegate(this));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_view->verticalHeader()->hide();
    // Every row the same height: scrolling a long list never measures rows.
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->setWordWrap(false);
    m_view->setModel(m_filter);

    // The filter model keeps the dataset model's columns as they are.
    m_filter->captionOf = [this](int column) -> QVariant {
        const Column *c = findColumn(fieldOfColumn(column));
        return c && !c->caption.isEmpty() ? QVariant(c->caption) : QVariant();
    };
    // The header and the footer know only column numbers; these callbacks turn the number into a
    // field name and look up the settings at each paint, so nothing has to be copied to them.
    m_header->bandOf = [this](int logical) {
        const Column *c = findColumn(fieldOfColumn(logical));
        return c ? c->band : -1;
    };
    m_header->bandCaption = [this](int band) { return bandCaption(band); };
    m_footer->textOf = [this](int logical) {
        const QString field = fieldOfColumn(logical);
        return m_summaries.contains(field.toUpper()) ? summaryText(field) : QString();
    };
    m_footer->alignRight = [this](int logical) {
        const QString field = fieldOfColumn(logical);
        return m_summaries.contains(field.toUpper());
    };

    // A reset may bring other columns, so the stored settings are put on the view again. The
    // lighter changes below leave the columns alone and only make the summaries stale.
    auto reapply = [this] {
        applyColumns();
        summariesChanged();
    };
    connect(m_filter, &QAbstractItemModel::modelReset, this, reapply);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, [this] { summariesChanged(); });
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, [this] { summariesChanged(); });
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, [this] { summariesChanged(); });
    connect(m_filter, &QAbstractItemModel::dataChanged, this, [this] { summariesChanged(); });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { applyColumns(); });
    // Keeps a width the user drags, so that a later applyColumns() does not undo it. Size 0 means
    // that the section was hidden and must not replace the stored width; changes made under
    // m_applying come from the grid itself.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!m_applying && size > 0)
            column(fieldOfColumn(logical)).width = size;
    });
    // The guard keeps an error raised while sorting from passing through Qt's signal code.
    connect(m_header, &QHeaderView::sectionClicked, this,
            [this](int logical) { guarded([&] { headerClicked(logical); }); });
    // Both signals carry the dataset's row, not the grid's, so receivers can use it on the dataset
    // directly.
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT rowDoubleClicked(dataSetRow(index.row()));
    });
    connect(m_view, &GridTableView::enterPressed, this, [this] {
        if (m_view->currentIndex().isValid())
            Q_EMIT enterPressed(currentRow());
    });
    setStyles(m_styles);
}

DBBandedGrid::~DBBandedGrid() = default;

QTableView *DBBandedGrid::view() const
{
    return m_view;
}

// Replaces the dataset model, which the grid owns; the dataset stays the caller's. Null detaches
// the grid.
void DBBandedGrid::setDataSet(data::DataSet *dataSet)
{
    auto *old = m_model;
    m_model = dataSet ? new data::DataSetModel(dataSet, this) : nullptr;
    m_filter->setDataModel(m_model);
    // Deleted only after the filter has moved to the new model, so that the filter never refers to
    // a destroyed one.
    delete old;
    m_cursor->setDataSet(dataSet);
    applyColumns();
    summariesChanged();
    m_cursor->followCursor();
}

data::DataSet *DBBandedGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

// ---- columns -------------------------------------------------------------

DBBandedGrid::Column &DBBandedGrid::column(const QString &field)
{
    return m_columns[field.toUpper()];
}

// Looks a column up without creating it, unlike column(), which adds default settings for an
// unknown field. Null means that nothing has been set for the field.
const DBBandedGrid::Column *DBBandedGrid::findColumn(const QString &field) const
{
    const auto it = m_columns.constFind(field.toUpper());
    return it == m_columns.cend() ? nullptr : &*it;
}

QString DBBandedGrid::fieldOfColumn(int modelColumn) const
{
    if (!m_model || !m_model->dataSet())
        return {};
    const int f = m_model->fieldIndex(modelColumn);
    return f < 0 ? QString() : m_model->dataSet()->field(f).name();
}

// Gives -1 without a dataset or when the field is not in it; the setters then only store their
// value for a later applyColumns().
int DBBandedGrid::columnOf(const QString &field) const
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return -1;
    const data::Field *f = ds->findField(field);
    return f ? m_model->columnOfField(f->index()) : -1;
}

void DBBandedGrid::applyColumn(int modelColumn)
{
    const QString field = fieldOfColumn(modelColumn);
    const Column *c = findColumn(field);
    if (!c)
        return;
    // Uses isColumnShown(), so a column is hidden by its own switch or by its band's.
    m_view->setColumnHidden(modelColumn, !isColumnShown(field));
    // A width of 0 or less means that none was asked for, and the view keeps its own.
    if (c->width > 0)
        m_view->setColumnWidth(modelColumn, c->width);
}

// Puts the stored settings on the view's columns, then the sort arrow and the bands. m_applying
// stops a nested call, and keeps the resize signals raised here from being stored as the user's
// widths.
void DBBandedGrid::applyColumns()
{
    if (m_applying)
        return;
    m_applying = true;
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        applyColumn(c);
    // A sort field that this dataset lacks gives -1, which hides the arrow.
    const int sorted = m_sortField.isEmpty() ? -1 : columnOf(m_sortField);
    m_header->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
        m_header->setSortIndicator(sorted, m_sortOrder);
    m_applying = false;
    updateBands();
}

void DBBandedGrid::setColumnCaption(const QString &field, const QString &caption)
{
    column(field).caption = caption;
    const int c = columnOf(field);
    if (c >= 0)
        Q_EMIT m_filter->headerDataChanged(Qt::Horizontal, c, c);
}

// Prefers the caption set on the grid, then the field's display label, then the field name as
// given.
QString DBBandedGrid::columnCaption(const QString &field) const
{
    const Column *c = findColumn(field);
    if (c && !c->caption.isEmpty())
        return c->caption;
    data::DataSet *ds = dataSet();
    const data::Field *f = ds ? ds->findField(field) : nullptr;
    return f ? f->displayLabel() : field;
}

void DBBandedGrid::setColumnWidth(const QString &field, int width)
{
    column(field).width = width;
    const int c = columnOf(field);
    if (c >= 0) {
        m_applying = true;
        m_view->setColumnWidth(c, width);
        m_applying = false;
    }
}

// The view's width counts only while the column is shown. For a hidden or missing column the
// stored width answers, or else the header's default, so a band can be measured before its columns
// are on screen.
int DBBandedGrid::columnWidth(const QString &field) const
{
    const int c = columnOf(field);
    if (c >= 0 && !m_view->isColumnHidden(c))
        return m_view->columnWidth(c);
    const Column *col = findColumn(field);
    return col && col->width > 0 ? col->width : m_header->defaultSectionSize();
}

void DBBandedGrid::setColumnVisible(const QString &field, bool visible)
{
    column(field).visible = visible;
    const int c = columnOf(field);
    if (c >= 0)
        applyColumn(c);
    m_header->viewport()->update();
}

// The column's own switch alone; isColumnShown() also takes the band's into account.
bool DBBandedGrid::isColumnVisible(const QString &field) const
{
    const Column *c = findColumn(field);
    return !c || c->visible;
}

bool DBBandedGrid::isColumnShown(const QString &field) const
{
    const Column *c = findColumn(field);
    if (!c)
        return true;
    // A band number outside m_bands is treated as no band and hides nothing.
    return c->visible && (c->band < 0 || c->band >= m_bands.size() || m_bands[c->band].visible);
}

// ---- bands ---------------------------------------------------------------

int DBBandedGrid::addBand(const QString &caption, const QStringList &fields)
{
    // The number returned is the band's position in m_bands. A field given to a second band moves
    // to it, but stays in the first band's field list.
    const int band = int(m_bands.size());
    m_bands.append({caption, fields, true});
    for (const QString &f : fields)
        column(f).band = band;
    applyColumns();
    return band;
}

void DBBandedGrid::updateBands()
{
    // The strip stays as long as a band exists, even if that band is hidden.
    m_header->setBandsShown(!m_bands.isEmpty());
    m_header->viewport()->update();
}

void DBBandedGrid::setBandCaption(int band, const QString &caption)
{
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band].caption = caption;
    m_header->viewport()->update();
}

QString DBBandedGrid::bandCaption(int band) const
{
    return band >= 0 && band < m_bands.size() ? m_bands[band].caption : QString();
}

QStringList DBBandedGrid::bandColumns(int band) const
{
    return band >= 0 && band < m_bands.size() ? m_bands[band].fields : QStringList();
}

// Shares the width among the band's visible columns in proportion to their present widths.
void DBBandedGrid::setBandWidth(int band, int width)
{
    if (band < 0 || band >= m_bands.size() || width <= 0)
        return;
    QStringList shown;
    int total = 0;
    for (const QString &f : std::as_const(m_bands[band].fields)) {
        if (!isColumnVisible(f))
            continue;
        shown << f;
        total += columnWidth(f);
    }
    if (shown.isEmpty())
        return;
    int left = width;
    for (int i = 0; i < shown.size(); ++i) {
        // The last column takes what rounding left over. Widths 50, 30 and 20 spread over 205 give
        // 102, 61 and 42. Each old width is read before its own column is changed, so total stays
        // valid throughout the loop.
        const int share = i + 1 == shown.size()
            ? left
            : (total > 0 ? int(qint64(columnWidth(shown[i])) * width / total) : width / int(shown.size()));
        // No column falls below 1, so a tiny width can be exceeded: three equal columns in a width
        // of 2 get 1, 1 and 2.
        setColumnWidth(shown[i], qMax(1, share));
        left -= share;
    }
    m_header->viewport()->update();
    m_footer->update();
}

int DBBandedGrid::bandWidth(int band) const
{
    if (band < 0 || band >= m_bands.size() || !m_bands[band].visible)
        return 0;
    int width = 0;
    for (const QString &f : m_bands[band].fields) {
        if (isColumnVisible(f))
            width += columnWidth(f);
    }
    return width;
}

void DBBandedGrid::setBandVisible(int band, bool visible)
{
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band].visible = visible;
    applyColumns();
}

bool DBBandedGrid::isBandVisible(int band) const
{
    return band >= 0 && band < m_bands.size() && m_bands[band].visible;
}

// ---- footer --------------------------------------------------------------

void DBBandedGrid::setSummary(const QString &field, SummaryKind kind, const QString &format,
                              std::function<QString(double)> text)
{
    m_summaries.insert(field.toUpper(), {kind, format, std::move(text)});
    // The first summary brings the footer up, unless setFooterVisible() has been called; from then
    // on that choice stands.
    if (!m_footerForced)
        m_footer->show();
    summariesChanged();
}

void DBBandedGrid::clearSummary(const QString &field)
{
    m_summaries.remove(field.toUpper());
    summariesChanged();
}

void DBBandedGrid::setFooterVisible(bool visible)
{
    m_footerForced = true;
    m_footer->setVisible(visible);
}

bool DBBandedGrid::isFooterVisible() const
{
    return !m_footer->isHidden();
}

// Only marks the values as stale; the work waits for the next read, so a burst of row changes
// costs one computation.
void DBBandedGrid::summariesChanged()
{
    m_summariesDirty = true;
    m_footer->update();
}

// Refreshes the cached values when they are stale. A field the dataset lacks, or a closed dataset,
// leaves no entry, and summaryValue() then answers 0.
void DBBandedGrid::computeSummaries() const
{
    if (!m_summariesDirty)
        return;
    m_summariesDirty = false;
    m_summaryValues.clear();
    data::DataSet *ds = dataSet();
    if (!ds || !ds->isActive())
        return;
    for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it) {
        const data::Field *f = ds->findField(it.key());
        if (!f)
            continue;
        double value = 0;
        if (!m_filter->hasConditions()) {
            // The dataset's rows are the grid's rows: let it add them up.
            switch (it->kind) {
            case SummaryKind::Sum: value = ds->sum(f->name()); break;
            case SummaryKind::Average: value = ds->average(f->name()); break;
            case SummaryKind::Count: value = ds->count(f->name()); break;
            }
        } else {
            // With a filter the dataset's own totals would include rows the grid hides, so the
            // rows shown are added up here. Null values count for nothing: 10, null and 20 give
            // sum 30, count 2 and average 15. With no values the average is 0, which avoids a
            // division by zero.
            double sum = 0;
            int count = 0;
            const int rows = m_filter->rowCount();
            for (int r = 0; r < rows; ++r) {
                const QVariant v = ds->valueAt(dataSetRow(r), f->index());
                if (v.isNull())
                    continue;
                sum += v.toDouble();
                ++count;
            }
            switch (it->kind) {
            case SummaryKind::Sum: value = sum; break;
            case SummaryKind::Average: value = count ? sum / count : 0; break;
            case SummaryKind::Count: value = count; break;
            }
        }
        m_summaryValues.insert(it.key(), value);
    }
}

double DBBandedGrid::summaryValue(const QString &field) const
{
    computeSummaries();
    return m_summaryValues.value(field.toUpper());
}

// The summary's own text function comes first, then its number format, then the plain number. The
// text is empty without a summary or an open dataset.
QString DBBandedGrid::summaryText(const QString &field) const
{
    const auto it = m_summaries.constFind(field.toUpper());
    data::DataSet *ds = dataSet();
    if (it == m_summaries.cend() || !ds || !ds->isActive())
        return {};
    const double value = summaryValue(field);
    if (it->text)
        return it->text(value);
    if (!it->format.isEmpty())
        return data::DisplayFormat::formatNumber(value, it->format);
    return data::DisplayFormat::numberText(value);
}

// ---- filters -------------------------------------------------------------

void DBBandedGrid::setColumnFilter(const QString &field, FilterOperator op, const QVariant &value)
{
    m_filter->setCondition(field, op, value);
    // The current row may have gone: the grid (and the cursor) go to the first one left.
    if (!m_view->currentIndex().isValid() && m_filter->rowCount() > 0)
        m_view->setCurrentIndex(m_filter->index(0, 0));
    summariesChanged();
}

void DBBandedGrid::clearColumnFilter(const QString &field)
{
    m_filter->removeCondition(field);
    m_cursor->followCursor();
    summariesChanged();
}

void DBBandedGrid::clearColumnFilters()
{
    m_filter->clearConditions();
    m_cursor->followCursor();
    summariesChanged();
}

bool DBBandedGrid::hasColumnFilters() const
{
    return m_filter->hasConditions();
}

int DBBandedGrid::rowCount() const
{
    return m_filter->rowCount();
}

int DBBandedGrid::dataSetRow(int gridRow) const
{
    return m_cursor->dataSetRow(gridRow);
}

// Gives the dataset's row of the current cell, or -1 when there is none.
int DBBandedGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? dataSetRow(current.row()) : -1;
}

// ---- colours -------------------------------------------------------------

void DBBandedGrid::addColorRule(ColorRule rule)
{
    m_rules.append(std::move(rule));
    m_view->viewport()->update();
}

void DBBandedGrid::clearColorRules()
{
    m_rules.clear();
    m_view->viewport()->update();
}

DBBandedGrid::Colors DBBandedGrid::cellColors(int gridRow, const QString &field, bool selected) const
{
    Colors colors;
    if (selected) {
        colors = {m_styles.selection.background, m_styles.selection.text};
    } else {
        // Stripes follow the grid's row, so they keep alternating when rows are sorted or
        // filtered.
        const auto &set = gridRow % 2 == 0 ? m_styles.contentEven : m_styles.contentOdd;
        colors = {set.background, set.text};
    }
    data::DataSet *ds = dataSet();
    if (!ds || m_rules.isEmpty())
        return colors;
    // Rules get the dataset's row, and run in the order they were added on the same colours, so a
    // later rule can override an earlier one.
    const Cell cell{*ds, dataSetRow(gridRow), field, selected};
    for (const ColorRule &rule : m_rules)
        rule(cell, colors);
    return colors;
}

void DBBandedGrid::decorate(const QModelIndex &index, QStyleOptionViewItem &option) const
{
    // Must be read before the selected state is cleared below.
    const bool selected = option.state & QStyle::State_Selected;
    const Colors colors = cellColors(index.row(), fieldOfColumn(index.column()), selected);
    // Our colours replace the style's selection drawing, so rules can colour a selected row too.
    option.state &= ~QStyle::State_Selected;
    option.state &= ~QStyle::State_HasFocus;
    option.backgroundBrush = colors.background;
    option.palette.setColor(QPalette::Text, colors.text);
    option.palette.setColor(QPalette::HighlightedText, colors.text);
}

// ---- sorting, editing, styles ---------------------------------------------

void DBBandedGrid::setSortingEnabled(bool enabled)
{
    m_sorting = enabled;
    // Clears the header's clicks; headerClicked() tests m_sorting as well, and sortBy() from code
    // works either way.
    m_header->setSectionsClickable(enabled);
}

void DBBandedGrid::sortBy(const QString &field, Qt::SortOrder order)
{
    data::DataSet *ds = dataSet();
    if (!ds)
        return;
    ds->setSortOrder({{field, order}});
    m_sortField = field;
    m_sortOrder = order;
    // Comes last because it draws the arrow from m_sortField and m_sortOrder.
    applyColumns();
}

void DBBandedGrid::headerClicked(int logical)
{
    if (!m_sorting)
        return;
    const QString field = fieldOfColumn(logical);
    if (field.isEmpty())
        return;
    // Decided from the grid's own sort state, not the header's arrow. Repeated clicks on one
    // column give ascending, descending, ascending; another column starts at ascending.
    const Qt::SortOrder order = field.compare(m_sortField, Qt::CaseInsensitive) == 0 && m_sortOrder == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    sortBy(field, order);
}

void DBBandedGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Removes the ways a user can start editing; the dataset itself is not touched.
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
}

void DBBandedGrid::setStyles(const GridStyleSheet &styles)
{
    m_styles = styles;
    // Starts from the present palette, so the roles not set here keep their colours.
    QPalette p = m_view->palette();
    p.setColor(QPalette::Base, styles.content.background);
    p.setColor(QPalette::Text, styles.content.text);
    p.setColor(QPalette::Highlight, styles.selection.background);
    p.setColor(QPalette::HighlightedText, styles.selection.text);
    m_view->setPalette(p);
    QPalette h = m_header->palette();
    h.setColor(QPalette::Button, styles.header.background);
    h.setColor(QPalette::Window, styles.header.background);
    h.setColor(QPalette::ButtonText, styles.header.text);
    m_header->setPalette(h);
    m_header->setBandColors(styles.bandHeader.background, styles.bandHeader.text);
    m_footer->setColors(styles.footer.background, styles.footer.text);
    m_view->viewport()->update();
}

// ---- Enter ---------------------------------------------------------------

bool DBBandedGrid::takesEnter() const
{
    // True only while something is connected to the grid's own signal; the connection made in the
    // constructor is to the table's signal and does not count.
    return isSignalConnected(QMetaMethod::fromSignal(&DBBandedGrid::enterPressed));
}

} // namespace orvex
