#pragma once

#include "TCF_Global_Form7.h"

class QAction;
class QMenu;

namespace orvex {

class ActionButton;

// The record window: new, save and exit. B_Novo runs the show handler again
// so the screen starts over for a new record; B_Grava does nothing until the
// screen or a record editing controller gives it a handler.
class TCF_DetailGrid7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget *parent = nullptr);

    ActionButton *B_Novo;
    ActionButton *B_Grava;
    QFrame *Template_Separator2;
    ActionButton *B_Sair;
    QMenu *Detail_PopupMenu;
    QAction *MI_Novo;
    QAction *MI_Grava;
    QAction *MI_Sair;
    // For the screen's child grids; the entries have no action of their own.
    QMenu *Child_PopupMenu;
    QAction *MI_Adiciona;
    QAction *MI_Modifica;
    QAction *MI_Exclui;
};

} // namespace orvex
