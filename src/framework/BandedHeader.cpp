/*
 * Draws a horizontal header with a strip of band captions above the column captions. The size hint
 * grows by the strip's height, each section is painted below it, and the strip itself is painted
 * last from the bandOf and bandCaption callbacks. Everything takes its measure from bandHeight(),
 * which is 0 while bands are off, so the header then behaves like a plain one. Mouse events inside
 * the strip are swallowed before the base class sees them.
 */
#include "BandedHeader.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvex {

BandedHeader::BandedHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_bandBackground(212, 208, 200)
    , m_bandText(Qt::black)
{
    setSectionsClickable(true);
    setHighlightSections(false);
}

void BandedHeader::setBandsShown(bool shown)
{
    if (shown == m_bandsShown)
        return;
    m_bandsShown = shown;
    // The size hint depends on m_bandsShown, so the flag must be set before the layout is asked to
    // run again.
    updateGeometry();
    // The view lays the header out again from its new size hint.
    Q_EMIT geometriesChanged();
    viewport()->update();
}

void BandedHeader::setBandColors(const QColor &background, const QColor &text)
{
    m_bandBackground = background;
    m_bandText = text;
    viewport()->update();
}

int BandedHeader::bandHeight() const
{
    return m_bandsShown ? fontMetrics().height() + 6 : 0;
}

QSize BandedHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + bandHeight());
    return size;
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The base class draws the caption in what is left of the section under the strip.
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight(), 0, 0), logicalIndex);
}

void BandedHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    const int height = bandHeight();
    if (!height || !bandOf)
        return;
    QPainter painter(viewport());
    const int n = count();
    // Walks the sections in visual order and joins neighbours of the same band, skipping hidden
    // ones. Shown sections with bands 0, 0, 1, 0 give three rectangles, so a band split by a moved
    // column has its caption drawn twice.
    int visual = 0;
    while (visual < n) {
        const int first = logicalIndex(visual);
        if (isSectionHidden(first)) {
            ++visual;
            continue;
        }
        const int band = bandOf(first);
        int x = sectionViewportPosition(first);
        int width = sectionSize(first);
        int next = visual + 1;
        for (; next < n; ++next) {
            const int logical = logicalIndex(next);
            if (isSectionHidden(logical))
                continue;
            if (bandOf(logical) != band)
                break;
            width += sectionSize(logical);
        }
        const QRect rect(x, 0, width, height);
        painter.fillRect(rect, m_bandBackground);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        // Sections without a band (-1) still get the background and lines, but no caption.
        if (band >= 0 && bandCaption) {
            painter.setPen(m_bandText);
            painter.drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextSingleLine,
                             fontMetrics().elidedText(bandCaption(band), Qt::ElideRight, width - 6));
        }
        // Goes on at the section that ended the run, or at n when there is none; next is at least
        // visual + 1, so the loop ends.
        visual = next;
    }
}

bool BandedHeader::inBandStrip(const QMouseEvent *event) const
{
    return event->position().y() < bandHeight();
}

void BandedHeader::mousePressEvent(QMouseEvent *event)
{
    // Stopping the press here keeps the base class from starting a resize or a sort click.
    if (inBandStrip(event)) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void BandedHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (inBandStrip(event)) {
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void BandedHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (inBandStrip(event)) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace orvex
