/*
 * Builds an empty single-form window: the constructor passes the parent on and sets the object
 * name and title.
 */
#include "TF_TelemarketingListaCortesProdutos.h"

namespace orvex::order {

TF_TelemarketingListaCortesProdutos::TF_TelemarketingListaCortesProdutos(QWidget *parent)
    : TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_TelemarketingListaCortesProdutos"));
    setWindowTitle(QStringLiteral("Lista de Cortes de Produtos"));
}

} // namespace orvex::order
