/*
 * Names and titles an empty single-form window; the constructor leaves `pedido` at 0 for the
 * opener.
 */
#include "TF_TelemarketingPedidoCancelamento.h"

namespace orvex::order {

TF_TelemarketingPedidoCancelamento::TF_TelemarketingPedidoCancelamento(QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingPedidoCancelamento"));
    setWindowTitle(QStringLiteral("Motivo Cancelamento Pedido"));
}

} // namespace orvex::order
