/*
 * Decides whether a call may end and leads the agent through the steps. encerraAtendimento() turns
 * any standard exception from encerra() or its hooks into a message and false. encerra() takes one
 * of two paths, order with items or without, and both settle the order number and the finalizar
 * flag for the dialog. The hooks and contexto must be set beforehand.
 */
#include "sales/call/EncerramentoAtendimento.h"

#include "sales/module/TDMTelemarketing.h"
#include "core/Dialogs.h"

#include <stdexcept>

namespace orvex::sales {

const QString EncerramentoAtendimento::MensagemFalha = QStringLiteral("Falha ao finalizar o Atendimento!");
const QString EncerramentoAtendimento::PerguntaErrosDigitacao = QString::fromUtf8(
    "Atenção! Ocorreram erros na digitação do pedido. Deseja encerrar o atendimento mesmo assim?");
const QString EncerramentoAtendimento::PerguntaSemItens = QString::fromUtf8(
    "Atenção! Não foram informados itens para o atendimento. Confirma o encerramento do atendimento?");

EncerramentoAtendimento::EncerramentoAtendimento(data::Connection &connection) : m_finalizacao(connection) {}

bool EncerramentoAtendimento::encerraAtendimento(const Dados &dados)
{
    try {
        return encerra(dados);
    } catch (const std::exception &e) {
        Dialogs::error(MensagemFalha + QStringLiteral("\n") + TDMTelemarketing::mensagemErro(e));
        return false;
    }
}

bool EncerramentoAtendimento::encerra(const Dados &dados)
{
    const Dialogs::Buttons simNao = Dialogs::Buttons(Dialogs::Button::Yes) | Dialogs::Button::No;
    // Works on a copy, so an attempt that is given up leaves nothing behind in the shared
    // contexto.
    FinalizarOcorrencia::Contexto ctx = contexto;
    if (dados.temItens) {
        if (gravaCabecalho)
            gravaCabecalho();
        const QString recusa = FinalizacaoAtendimento::verificaEntrega(dados.entrega);
        // Thrown rather than returned, so that encerraAtendimento() shows the reason under the
        // failure message.
        if (!recusa.isEmpty())
            throw std::runtime_error(recusa.toStdString());
        FinalizacaoAtendimento::DadosPedido pedido = lePedido ? lePedido() : FinalizacaoAtendimento::DadosPedido{};
        pedido.temItens = true;
        if (m_finalizacao.finalizarPedido(pedido)) {
            ctx.sequencialPedido = pedido.sequencialPedido;
            ctx.finalizar = true;
        } else {
            if (Dialogs::confirm(PerguntaErrosDigitacao, simNao) != Dialogs::Button::Yes)
                return false;
            // The agent ends the call despite the errors: the dialog gets no order number and does
            // not finalize a sale.
            ctx.sequencialPedido = 0;
            ctx.finalizar = false;
        }
    } else {
        if (Dialogs::confirm(PerguntaSemItens, simNao) != Dialogs::Button::Yes)
            return false;
        if (!m_finalizacao.excluiPedido(dados.sequencialPedido))
            return false;
        ctx.sequencialPedido = 0;
        ctx.finalizar = false;
    }
    // An altered order ends here: no dialog is shown and paraRelogio is not called.
    if (dados.queryState == QStringLiteral("Edit"))
        return true;
    ctx.encerraAtendimento = true;
    // Without this hook the call cannot end, whereas the other hooks are skipped when unset.
    if (!mostraFinalizar || !mostraFinalizar(ctx))
        return false;
    if (paraRelogio)
        paraRelogio();
    return true;
}

} // namespace orvex::sales
