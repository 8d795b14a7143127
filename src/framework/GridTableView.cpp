/*
 * Turns Return and the keypad's Enter into enterPressed while no cell is being edited; other keys,
 * and Enter during editing, go to QTableView.
 */
#include "GridTableView.h"

#include <QKeyEvent>

namespace orvex {

GridTableView::GridTableView(QWidget *parent)
    : QTableView(parent)
{
}

void GridTableView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace orvex
