#pragma once

#include "TCF_Global_Form7.h"

class QAction;
class QMenu;

namespace orvex {

class ActionButton;

// The single-record/list window: an exit button and the window's pop-up menu.
class TCF_Single_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *parent = nullptr);

    ActionButton *B_Sair;
    QMenu *Main_PopupMenu;
    // Entries of Main_PopupMenu.
    QAction *MI_Localizar;
    QAction *MI_LimparFiltro;
    QAction *MI_Sair;

protected:
    // Runs once, from the constructor: "Localizar" and "Limpar Filtro" have
    // no action in this module and are hidden.
    void FormCreate();
};

} // namespace orvex
