#pragma once

#include <QTableView>

namespace orvex {

// The table inside a banded grid: reports Enter outside of cell editing.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    explicit GridTableView(QWidget *parent = nullptr);

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace orvex
