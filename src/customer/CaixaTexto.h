#pragma once

#include "sales/client/DetalhesCliente.h"

class QLineEdit;

namespace orvex::customer {

// Makes the edit store what is typed or pasted in the given case (the
// caret stays where it was); Caixa::Normal leaves the edit as it is.
void aplicaCaixa(QLineEdit *edit, sales::Caixa caixa);

} // namespace orvex::customer
