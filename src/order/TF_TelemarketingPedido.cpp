/*
 * Gives the detail-grid base window its object name and title, adding no controls.
 */
#include "TF_TelemarketingPedido.h"

namespace orvex::order {

TF_TelemarketingPedido::TF_TelemarketingPedido(QWidget *parent)
    : TCF_DetailGrid7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingPedido"));
    setWindowTitle(QStringLiteral("Pedido"));
}

} // namespace orvex::order
