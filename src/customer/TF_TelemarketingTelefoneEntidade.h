#pragma once

#include "framework/TCF_Single_Form7.h"

namespace orvex::customer {

// "Contatos": the contact data of the client's entity. The call screen
// creates it with itself and shows it from its "Contatos" label. For now
// the window opens empty.
class TF_TelemarketingTelefoneEntidade : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingTelefoneEntidade(QWidget *parent = nullptr);
};

} // namespace orvex::customer
