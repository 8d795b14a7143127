#include "TF_TelemarketingDetalhesCliente.h"

namespace orvex::customer {

TF_TelemarketingDetalhesCliente::TF_TelemarketingDetalhesCliente(QWidget *parent)
    : TCF_DetailGrid7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingDetalhesCliente"));
    setWindowTitle(QStringLiteral("Detalhes Cliente"));
}

} // namespace orvex::customer
