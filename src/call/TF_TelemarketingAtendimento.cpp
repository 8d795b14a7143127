#include "TF_TelemarketingAtendimento.h"

namespace orvex::call {

TF_TelemarketingAtendimento::TF_TelemarketingAtendimento(const sales::ContextoAtendimento &contexto, QWidget *parent)
    : TCF_Global_Form7(parent)
    , m_contexto(contexto)
{
    setObjectName(QStringLiteral("F_TelemarketingAtendimento"));
    setWindowTitle(QStringLiteral("Atendimento"));
    resize(1024, 700);
}

void TF_TelemarketingAtendimento::setQueryState(const QString &state, double sequencialPedido)
{
    m_queryState = state;
    SequencialPedidoEdicao = state == u"Edit" ? sequencialPedido : 0;
}

} // namespace orvex::call
