#pragma once

#include "TCF_Global_Form7.h"

namespace orvex {

class ActionButton;

// The confirm/cancel dialog: B_OK ends with Accepted, B_Cancela with Rejected.
class TCF_Dialog_Form7 : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TCF_Dialog_Form7(QWidget *parent = nullptr);

    ActionButton *B_OK;
    ActionButton *B_Cancela;
};

} // namespace orvex
