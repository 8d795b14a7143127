#pragma once

#include "sales/call/FinalizacaoAtendimento.h"
#include "sales/call/FinalizarOcorrencia.h"

#include <functional>

namespace orvex::sales {

// The ending of a call ("&Finalizar" or closing the call screen): the
// header checks, the order's part (FinalizacaoAtendimento::finalizarPedido)
// and, for a new order, the finalize dialog, reached through a hook that
// gets the dialog's context and tells whether the agent confirmed (the
// dialog's OK runs FinalizarOcorrencia, which also stamps the end of the
// call). Any failure shows "Falha ao finalizar o Atendimento!", a line break
// and the reason, and the call goes on.
class EncerramentoAtendimento {
public:
    explicit EncerramentoAtendimento(data::Connection &connection);

    // What the call screen reads when the agent ends the call.
    struct Dados {
        QString queryState;                         // "Insert" or "Edit"
        double sequencialPedido = 0;                // the order of the call, 0 = none
        bool temItens = false;
        FinalizacaoAtendimento::DadosEntrega entrega;
    };

    // Saves the header being edited (and leaves it in edit), FECHADO 0 on
    // the first save of the ending; a refusal raises.
    std::function<void()> gravaCabecalho;
    // The order's data for finalizarPedido, read after the header was saved
    // (an order with items only).
    std::function<FinalizacaoAtendimento::DadosPedido()> lePedido;
    // Shows the finalize dialog with the context; true when it ended with OK.
    std::function<bool(const FinalizarOcorrencia::Contexto &)> mostraFinalizar;
    // The call ended: stop the call clock.
    std::function<void()> paraRelogio;

    // The desk's part of the dialog's context (call, client, agent, ...).
    FinalizarOcorrencia::Contexto contexto;

    // True when the call may end.
    bool encerraAtendimento(const Dados &dados);

    static const QString MensagemFalha;
    static const QString PerguntaErrosDigitacao;
    static const QString PerguntaSemItens;

private:
    bool encerra(const Dados &dados);

    FinalizacaoAtendimento m_finalizacao;
};

} // namespace orvex::sales
