#pragma once

#include <QHeaderView>
#include <functional>

namespace orvex {

// A horizontal header with a strip of bands above the column captions: each
// band spans the shown columns that belong to it, side by side. Clicks on
// the strip do nothing (they neither sort nor resize).
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget *parent = nullptr);

    // Band of a logical section (-1: none) and a band's caption; without
    // bands the header is a plain one.
    std::function<int(int logical)> bandOf;
    std::function<QString(int band)> bandCaption;
    void setBandsShown(bool shown);
    bool bandsShown() const { return m_bandsShown; }
    void setBandColors(const QColor &background, const QColor &text);
    int bandHeight() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool inBandStrip(const QMouseEvent *event) const;

    bool m_bandsShown = false;
    QColor m_bandBackground;
    QColor m_bandText;
};

} // namespace orvex
