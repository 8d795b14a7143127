#pragma once

#include "framework/TCF_Single_Form7.h"

namespace orvex::order {

// "Motivo Cancelamento Pedido": cancels the order `pedido` with a reason.
// For now the window opens empty and cancels nothing.
class TF_TelemarketingPedidoCancelamento : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingPedidoCancelamento(QWidget *parent = nullptr);

    // The order to cancel (SEQUENCIAL_PEDIDO), set by the opener before the window shows.
    double pedido = 0;
};

} // namespace orvex::order
