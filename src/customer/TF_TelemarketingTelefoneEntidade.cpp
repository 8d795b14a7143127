#include "TF_TelemarketingTelefoneEntidade.h"

namespace orvex::customer {

TF_TelemarketingTelefoneEntidade::TF_TelemarketingTelefoneEntidade(QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingTelefoneEntidade"));
    setWindowTitle(QStringLiteral("Contatos"));
}

} // namespace orvex::customer
