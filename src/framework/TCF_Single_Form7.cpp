/*
 * Builds the exit button and the context menu on top of the inherited window. The menu's exit
 * entry clicks the button, so both ways out share one close() call, which OnClose may refuse.
 */
#include "TCF_Single_Form7.h"

#include "ActionButton.h"

#include <QMenu>

namespace orvex {

TCF_Single_Form7::TCF_Single_Form7(QWidget *parent)
    : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("<coloque um título aqui>"));

    B_Sair = new ActionButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                              ToolBar1);
    B_Sair->OnClick = [this] { close(); };
    addTemplateWidget(B_Sair);

    Main_PopupMenu = new QMenu(this);
    Main_PopupMenu->setObjectName(QStringLiteral("Main_PopupMenu"));
    MI_Localizar = Main_PopupMenu->addAction(QStringLiteral("Localizar"));
    MI_Localizar->setObjectName(QStringLiteral("MI_Localizar"));
    MI_LimparFiltro = Main_PopupMenu->addAction(QStringLiteral("Limpar Filtro"));
    MI_LimparFiltro->setObjectName(QStringLiteral("MI_LimparFiltro"));
    Main_PopupMenu->addSeparator();
    MI_Sair = Main_PopupMenu->addAction(QStringLiteral("&Sair"));
    MI_Sair->setObjectName(QStringLiteral("MI_Sair"));
    connect(MI_Sair, &QAction::triggered, B_Sair, &QAbstractButton::click);

    setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the form's own coordinates, while popup() wants screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Main_PopupMenu->popup(mapToGlobal(pos)); });

    // Comes last because it hides menu entries that must already exist. It is not virtual, so a
    // subclass cannot hook in here.
    FormCreate();
}

void TCF_Single_Form7::FormCreate()
{
    MI_Localizar->setVisible(false);
    MI_LimparFiltro->setVisible(false);
}

} // namespace orvex
