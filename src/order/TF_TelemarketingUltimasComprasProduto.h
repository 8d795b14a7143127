#pragma once

#include "framework/TCF_Single_Form7.h"

namespace orvex::order {

// "Últimas Comras Produto" (the caption as the users know it): the client's
// last invoiced purchases of the product selected in the call screen. For now
// the window opens empty.
class TF_TelemarketingUltimasComprasProduto : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingUltimasComprasProduto(QWidget *parent = nullptr);
};

} // namespace orvex::order
