#pragma once

#include "GridFilterModel.h"
#include "GridStyleSheet.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QStyleOptionViewItem;
class QTableView;

namespace orvex::data {
class DataSet;
class DataSetModel;
} // namespace orvex::data

namespace orvex {

class BandedHeader;
class GridCursorLink;
class GridFooter;
class GridTableView;

// The grid the screens use: a dataset's rows under bands of columns, with
// footer summaries, the grid's own column filters, colour rules, in-memory
// sorting by a click on a caption, and signals for double-click and Enter.
// Columns are named by their field; settings made by name (caption, width,
// visibility, band) survive a reopen of the dataset.
//
// Rows are read only when they are drawn; summaries are worked out when the
// footer is drawn after a change (by the dataset over its rows when no
// column filter is set).
class DBBandedGrid : public QWidget {
    Q_OBJECT
public:
    enum class SummaryKind { Sum, Average, Count };
    using FilterOperator = GridFilterModel::Operator;

    // What a colour rule sees: one cell of one dataset row.
    struct Cell {
        const data::DataSet &dataSet;
        int row;            // the dataset's visible row
        QString fieldName;  // the column's field
        bool selected;
        // Another field of the same row.
        QVariant value(const QString &fieldName) const;
    };
    struct Colors {
        QColor background; // invalid: leave as is
        QColor text;
    };
    using ColorRule = std::function<void(const Cell &cell, Colors &colors)>;

    explicit DBBandedGrid(QWidget *parent = nullptr);
    ~DBBandedGrid() override;

    void setDataSet(data::DataSet *dataSet);
    data::DataSet *dataSet() const;
    QTableView *view() const;

    // Columns (by field name).
    void setColumnCaption(const QString &field, const QString &caption);
    QString columnCaption(const QString &field) const;
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // Shown on screen: visible itself and in a visible band.
    bool isColumnShown(const QString &field) const;
    // Model column of a field, -1 when the dataset has no such visible field.
    int columnOf(const QString &field) const;

    // Bands, left to right in the order added; returns the band's index.
    int addBand(const QString &caption, const QStringList &fields);
    int bandCount() const { return int(m_bands.size()); }
    void setBandCaption(int band, const QString &caption);
    QString bandCaption(int band) const;
    QStringList bandColumns(int band) const;
    // The band's shown columns share the width in proportion to theirs.
    void setBandWidth(int band, int width);
    int bandWidth(int band) const;
    void setBandVisible(int band, bool visible);
    bool isBandVisible(int band) const;

    // Footer summaries. `format` is a display mask ("#,###,###,##0.00");
    // `text`, when given, turns the value into the shown text instead.
    void setSummary(const QString &field, SummaryKind kind, const QString &format = {},
                    std::function<QString(double)> text = {});
    void clearSummary(const QString &field);
    QString summaryText(const QString &field) const;
    double summaryValue(const QString &field) const;
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;

    // The grid's own column filters, set and cleared by code.
    void setColumnFilter(const QString &field, FilterOperator op, const QVariant &value);
    void clearColumnFilter(const QString &field);
    void clearColumnFilters();
    bool hasColumnFilters() const;
    // Rows the grid shows.
    int rowCount() const;
    // Dataset row of the grid's row, and the grid's current row as a dataset row.
    int dataSetRow(int gridRow) const;
    int currentRow() const;

    // Colour rules run in the order added for every cell drawn.
    void addColorRule(ColorRule rule);
    void clearColorRules();
    // Colours a cell gets (for tests and printing).
    Colors cellColors(int gridRow, const QString &field, bool selected = false) const;

    // A click on a caption sorts the dataset by that column, again to reverse.
    void setSortingEnabled(bool enabled);
    void sortBy(const QString &field, Qt::SortOrder order);

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    void setStyles(const GridStyleSheet &styles);
    const GridStyleSheet &styles() const { return m_styles; }

    // Enter is reported (and kept from the form) while something listens to enterPressed.
    bool takesEnter() const;

Q_SIGNALS:
    // Rows are the dataset's visible rows, the cursor already on them.
    void rowDoubleClicked(int row);
    void enterPressed(int row);

private:
    struct Column {
        QString caption;
        int width = -1;
        bool visible = true;
        int band = -1;
    };
    struct Band {
        QString caption;
        QStringList fields;
        bool visible = true;
    };
    struct Summary {
        SummaryKind kind = SummaryKind::Sum;
        QString format;
        std::function<QString(double)> text;
    };
    Column &column(const QString &field);
    const Column *findColumn(const QString &field) const;
    QString fieldOfColumn(int modelColumn) const;
    void applyColumns();
    void applyColumn(int modelColumn);
    void computeSummaries() const;
    void summariesChanged();
    void decorate(const QModelIndex &index, QStyleOptionViewItem &option) const;
    void headerClicked(int logical);
    void updateBands();

    data::DataSetModel *m_model = nullptr;
    GridFilterModel *m_filter;
    GridTableView *m_view;
    BandedHeader *m_header;
    GridFooter *m_footer;
    GridCursorLink *m_cursor;
    GridStyleSheet m_styles;
    QHash<QString, Column> m_columns; // by upper-case field name
    QList<Band> m_bands;
    QHash<QString, Summary> m_summaries;
    mutable QHash<QString, double> m_summaryValues;
    mutable bool m_summariesDirty = true;
    QList<ColorRule> m_rules;
    bool m_readOnly = false;
    bool m_sorting = true;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_applying = false;
    bool m_footerForced = false;

    friend class GridDelegate;
};

} // namespace orvex
