#pragma once

#include "framework/TCF_DetailGrid7.h"

namespace orvex::customer {

// "Detalhes Cliente": the client's main address, billing address and
// delivery places. For now the window opens empty.
class TF_TelemarketingDetalhesCliente : public TCF_DetailGrid7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingDetalhesCliente(QWidget *parent = nullptr);
};

} // namespace orvex::customer
