#pragma once

#include <QWidget>
#include <functional>

class QTableView;

namespace orvex {

// The footer row of a banded grid: one summary text under each column,
// following the columns' widths, order and horizontal scrolling.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView *view, QWidget *parent = nullptr);

    // Text under a logical column (empty: nothing) and whether it is a number.
    std::function<QString(int logical)> textOf;
    std::function<bool(int logical)> alignRight;
    void setColors(const QColor &background, const QColor &text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTableView *m_view;
    QColor m_background;
    QColor m_text;
};

} // namespace orvex
