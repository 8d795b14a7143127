#pragma once

#include "DBEdit.h"

namespace orvex {

// What a TmvDBEdit checks: typing restricted to a number, and the text
// checked as a CPF or CNPJ when the user leaves the edit.
struct Tmarvetto {
    enum TTipo { Normal, Cpf, Cnpj };
    bool Number = false;
    TTipo Types = Normal;
    bool Validate = false;
};

// A data-bound edit that can take numbers only and checks CPF/CNPJ digits on
// leave. The text is written to the field in every case; an invalid number
// is reported and the focus comes back with the text selected.
class TmvDBEdit : public DBEdit {
    Q_OBJECT
public:
    explicit TmvDBEdit(QWidget *parent = nullptr);

    Tmarvetto MarvettoOptions;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void normalizeNumber();  // pasted, dropped or undone text follows the typing rules
    bool m_normalizing = false;
};

} // namespace orvex
