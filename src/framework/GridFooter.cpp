/*
 * Paints one summary cell under each visible column of a table view, taking the geometry from the
 * view's horizontal header at every paint. Nothing about the columns is stored, so the header and
 * scroll bar signals only have to request a repaint. The texts come from the textOf callback, and
 * without it only the background is drawn.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace orvex {

GridFooter::GridFooter(QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_background(212, 208, 200)
    , m_text(Qt::black)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QHeaderView *header = view->horizontalHeader();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setColors(const QColor &background, const QColor &text)
{
    m_background = background;
    m_text = text;
    update();
}

QSize GridFooter::sizeHint() const
{
    return {QWidget::sizeHint().width(), fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    if (!textOf)
        return;
    QHeaderView *header = m_view->horizontalHeader();
    // Columns start where the view's cells start.
    const int origin = m_view->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
    const int viewportWidth = m_view->viewport()->width();
    // Keeps partly scrolled columns from painting outside the width of the view's cells.
    painter.setClipRect(QRect(origin, 0, viewportWidth, height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walks in visual order, but the callbacks and size queries take logical indexes, which
        // stay the same when the user moves a column.
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const int left = header->sectionViewportPosition(logical);
        const int width = header->sectionSize(logical);
        // Skips columns scrolled out of sight: one 50 wide at left -60 ends at -10 and is not
        // drawn.
        if (left + width < 0 || left > viewportWidth)
            continue;
        const QString text = textOf(logical);
        if (text.isEmpty())
            continue;
        const QRect cell(origin + left + 1, 2, width - 2, height() - 4);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(m_text);
        const bool right = alignRight && alignRight(logical);
        // The text has the cell's width - 2 less 3 on each side, hence the width - 8 for eliding:
        // a column of 80 leaves 72.
        painter.drawText(cell.adjusted(3, 0, -3, 0), (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideLeft, width - 8));
    }
}

} // namespace orvex
