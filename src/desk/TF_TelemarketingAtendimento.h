#pragma once

#include "framework/TCF_Global_Form7.h"

#include <QString>

namespace orvex::desk {

// The call screen, opened by the desk for a new order ("Insert") or by
// "Minhas Vendas" for an existing one ("Edit"). For now an empty window that
// takes its mode; the call itself is built on it later.
class TF_TelemarketingAtendimento : public TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TF_TelemarketingAtendimento(QWidget *parent = nullptr);

    // "Insert" for a new order, "Edit" with the order being altered.
    void setQueryState(const QString &state, double sequencialPedido = 0);

    QString queryState() const { return m_queryState; }
    double SequencialPedidoEdicao = 0;

private:
    QString m_queryState;
};

} // namespace orvex::desk
