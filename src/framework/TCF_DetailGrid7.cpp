/*
 * Builds the toolbar and context menus of a detail form on top of TCF_Global_Form7. Each
 * Detail_PopupMenu entry clicks its toolbar button, so an action runs through the button's OnClick
 * whichever way the user starts it. The constructor assigns OnClick for B_Novo and B_Sair only,
 * and connects no handler to the Child_PopupMenu entries.
 */
#include "TCF_DetailGrid7.h"

#include "ActionButton.h"

#include <QFrame>
#include <QMenu>

namespace orvex {

namespace {
QAction *entry(QMenu *menu, const QString &name, const QString &caption)
{
    // The menu owns the action it creates, so callers must not delete it.
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}
} // namespace

TCF_DetailGrid7::TCF_DetailGrid7(QWidget *parent)
    : TCF_Global_Form7(parent)
{
    B_Novo = new ActionButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                              QStringLiteral("Gravar e inserir um registro"), ToolBar1);
    B_Novo->OnClick = [this] { FormShow(); };
    addTemplateWidget(B_Novo);
    B_Grava = new ActionButton(QStringLiteral("B_Grava"), QStringLiteral("&Grava"),
                               QStringLiteral("Gravar e fechar a tela"), ToolBar1);
    addTemplateWidget(B_Grava);
    Template_Separator2 = newSeparator(QStringLiteral("Template_Separator2"));
    addTemplateWidget(Template_Separator2);
    B_Sair = new ActionButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                              ToolBar1);
    B_Sair->OnClick = [this] { close(); };
    addTemplateWidget(B_Sair);

    Detail_PopupMenu = new QMenu(this);
    Detail_PopupMenu->setObjectName(QStringLiteral("Detail_PopupMenu"));
    MI_Novo = entry(Detail_PopupMenu, QStringLiteral("MI_Novo"), QStringLiteral("&Novo"));
    MI_Grava = entry(Detail_PopupMenu, QStringLiteral("MI_Grava"), QStringLiteral("&Grava"));
    Detail_PopupMenu->addSeparator();
    MI_Sair = entry(Detail_PopupMenu, QStringLiteral("MI_Sair"), QStringLiteral("&Sair"));
    // The entries click the buttons, so they follow whatever handler a hook installed.
    connect(MI_Novo, &QAction::triggered, B_Novo, &QAbstractButton::click);
    // click() does nothing on a disabled button, so disabling B_Grava also stops MI_Grava,
    // although the entry itself still looks enabled.
    connect(MI_Grava, &QAction::triggered, B_Grava, &QAbstractButton::click);
    connect(MI_Sair, &QAction::triggered, B_Sair, &QAbstractButton::click);

    Child_PopupMenu = new QMenu(this);
    Child_PopupMenu->setObjectName(QStringLiteral("Child_PopupMenu"));
    MI_Adiciona = entry(Child_PopupMenu, QStringLiteral("MI_Adiciona"), QStringLiteral("&Adiciona"));
    MI_Modifica = entry(Child_PopupMenu, QStringLiteral("MI_Modifica"), QStringLiteral("&Modifica"));
    MI_Exclui = entry(Child_PopupMenu, QStringLiteral("MI_Exclui"), QStringLiteral("&Exclui"));

    // Qt emits customContextMenuRequested only under this policy. The position arrives in the
    // form's own coordinates, hence mapToGlobal() before popup(), which returns without waiting
    // for a choice.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { Detail_PopupMenu->popup(mapToGlobal(pos)); });
}

} // namespace orvex
