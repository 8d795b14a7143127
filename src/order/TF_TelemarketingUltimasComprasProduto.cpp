/*
 * Gives the window its object name and its caption; everything else it does comes from the base
 * form.
 */
#include "TF_TelemarketingUltimasComprasProduto.h"

namespace orvex::order {

TF_TelemarketingUltimasComprasProduto::TF_TelemarketingUltimasComprasProduto(QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingUltimasComprasProduto"));
    setWindowTitle(QStringLiteral("Últimas Comras Produto"));
}

} // namespace orvex::order
