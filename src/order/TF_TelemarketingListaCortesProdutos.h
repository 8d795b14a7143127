#pragma once

#include "framework/TCF_Single_Form7.h"

namespace orvex::order {

// "Lista de Cortes de Produtos": the client's order items with cut
// quantities not yet made good. For now the window opens empty.
class TF_TelemarketingListaCortesProdutos : public TCF_Single_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingListaCortesProdutos(QWidget *parent = nullptr);
};

} // namespace orvex::order
