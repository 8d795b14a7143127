/*
 * Differs from its base class only in the object name.
 */
#include "TF_PesquisaGlobalXE.h"

namespace orvex {

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(QWidget *parent)
    : TF_PesquisaGlobal7(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobalXE"));
}

} // namespace orvex
