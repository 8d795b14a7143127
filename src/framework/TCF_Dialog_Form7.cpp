/*
 * Puts the confirm and cancel buttons on the inherited tool bar. Their accept() and reject() both
 * lead to done(), so OnClose can still keep the window open after either click.
 */
#include "TCF_Dialog_Form7.h"

#include "ActionButton.h"

namespace orvex {

TCF_Dialog_Form7::TCF_Dialog_Form7(QWidget *parent)
    : TCF_Global_Form7(parent)
{
    B_OK = new ActionButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Confirma a operação"),
                            ToolBar1);
    B_OK->OnClick = [this] { accept(); };
    addTemplateWidget(B_OK);

    B_Cancela = new ActionButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                                 QStringLiteral("Cancelar a operação"), ToolBar1);
    B_Cancela->OnClick = [this] { reject(); };
    addTemplateWidget(B_Cancela);
}

} // namespace orvex
