#pragma once

#include "framework/TCF_DetailGrid7.h"

namespace orvex::order {

// "Pedido": the order window of the customer profile, the detail window of
// the profile's record editing controller. For now the window opens empty.
class TF_TelemarketingPedido : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingPedido(QWidget *parent = nullptr);
};

} // namespace orvex::order
