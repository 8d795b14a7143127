/*
 * Enforces a letter case on a line edit through a validator that rewrites the text instead of
 * rejecting it.
 */
#include "CaixaTexto.h"

#include <QLineEdit>
#include <QValidator>

namespace orvex::customer {

namespace {

class ValidadorCaixa : public QValidator {
public:
    ValidadorCaixa(sales::Caixa caixa, QObject *parent) : QValidator(parent), m_caixa(caixa) {}

    State validate(QString &input, int &) const override
    {
        // The input is changed in place and accepted, so the edit takes the converted text; the
        // caret argument is left alone.
        input = sales::aplicaCaixa(m_caixa, input);
        return Acceptable;
    }
    void fixup(QString &input) const override { input = sales::aplicaCaixa(m_caixa, input); }

private:
    sales::Caixa m_caixa;
};

} // namespace

void aplicaCaixa(QLineEdit *edit, sales::Caixa caixa)
{
    if (caixa == sales::Caixa::Normal)
        return;
    // QLineEdit does not own its validator, so the edit is made its parent.
    edit->setValidator(new ValidadorCaixa(caixa, edit));
}

} // namespace orvex::customer
