#pragma once

#include "framework/TCF_Global_Form7.h"
#include "sales/ContextoAtendimento.h"

#include <QString>

namespace orvex::call {

// The call screen, opened by the desk for a new order ("Insert") or by
// "Minhas Vendas" for an existing one ("Edit"), with the call's context. For
// now an empty window that takes its mode and context; the call itself is
// built on it later.
class TF_TelemarketingAtendimento : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingAtendimento(const sales::ContextoAtendimento &contexto, QWidget *parent = nullptr);

    // "Insert" for a new order, "Edit" with the order being altered.
    void setQueryState(const QString &state, double sequencialPedido = 0);

    QString queryState() const { return m_queryState; }
    double SequencialPedidoEdicao = 0;

    // The call's context; the opener reads back the agent when the screen
    // has closed.
    const sales::ContextoAtendimento &contexto() const { return m_contexto; }
    sales::ContextoAtendimento &contexto() { return m_contexto; }

private:
    QString m_queryState;
    sales::ContextoAtendimento m_contexto;
};

} // namespace orvex::call
