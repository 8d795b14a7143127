// The end of the call: "&Finalizar", the close check and "&Registrar
// Ocorrência". The rules are the sales tier's (EncerramentoAtendimento over
// the values DadosEncerramento reads); the finalize dialog is the desk's
// single window, handed down as a function.
#include "TF_TelemarketingAtendimento.h"

#include "framework/ActionButton.h"
#include "order/TF_TelemarketingFinalizar.h"
#include "sales/call/DadosEncerramento.h"
#include "sales/call/EncerramentoAtendimento.h"
#include "sales/module/TDMTelemarketing.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QTimer>

namespace orvex::call {

void TF_TelemarketingAtendimento::criaEncerramento()
{
    m_dadosEncerramento = std::make_unique<sales::DadosEncerramento>(*m_dm, *m_carga, m_contexto);
    m_encerramento = std::make_unique<sales::EncerramentoAtendimento>(m_dm->connection());
    sales::EncerramentoAtendimento &e = *m_encerramento;
    e.gravaCabecalho = [this] { m_dadosEncerramento->gravaCabecalho(); };
    e.lePedido = [this] {
        bool abaixoMinimo = false;
        if (m_carga->edicao() && m_precos) {
            m_precos->verificaPrecoMinimo();
            abaixoMinimo = m_precos->vExisteValorAbaixoMinimo;
        }
        return m_dadosEncerramento->pedido(ckbDistribuicaoRede->isChecked(), abaixoMinimo);
    };
    e.mostraFinalizar = [this](const sales::FinalizarOcorrencia::Contexto &contexto) {
        order::TF_TelemarketingFinalizar *janela = finalizarDialogo();
        return janela->executa(contexto);
    };
    e.paraRelogio = [this] {
        m_relogio.para();
        Timer1->stop();
    };
    verificaPedidoCompleto = [this] {
        if (!encerraAtendimento())
            return false;
        concluiAtendimento();
        return true;
    };
    B_Finalizar->OnClick = [this] { B_FinalizarClick(); };
    B_RegistrarOcorrencia->OnClick = [this] { B_RegistrarClick(); };
}

bool TF_TelemarketingAtendimento::encerraAtendimento()
{
    m_encerramento->contexto = m_dadosEncerramento->contextoFinalizar();
    const bool remessa = PageControlResumo->isTabVisible(PageControlResumo->indexOf(TabRemessa));
    return m_encerramento->encerraAtendimento(m_dadosEncerramento->dados(remessa));
}

void TF_TelemarketingAtendimento::concluiAtendimento()
{
    if (m_regrasItens)
        m_regrasItens->limpaTempItem();
    if (reabreFila)
        reabreFila();
    atendimentoFinalizado = true;
}

void TF_TelemarketingAtendimento::B_FinalizarClick()
{
    // An occurrence being registered beside the call comes first.
    if (order::TF_TelemarketingFinalizar *registro = registroAberto()) {
        registro->raise();
        registro->activateWindow();
        return;
    }
    if (!encerraAtendimento())
        return;
    concluiAtendimento();
    close();
}

void TF_TelemarketingAtendimento::B_RegistrarClick()
{
    if (!B_RegistrarOcorrencia->isEnabled())
        return;
    order::TF_TelemarketingFinalizar *janela = finalizarDialogo();
    janela->mostraRegistro(m_dadosEncerramento->contextoRegistro());
}

order::TF_TelemarketingFinalizar *TF_TelemarketingAtendimento::janelaFinalizarAtual() const
{
    if (janelaFinalizar)
        if (order::TF_TelemarketingFinalizar *janela = janelaFinalizar())
            return janela;
    return m_finalizarProprio;
}

order::TF_TelemarketingFinalizar *TF_TelemarketingAtendimento::finalizarDialogo()
{
    // The window places itself beside the modal call when it shows.
    if (order::TF_TelemarketingFinalizar *janela = janelaFinalizarAtual())
        return janela;
    return m_finalizarProprio = new order::TF_TelemarketingFinalizar(m_dm->connection(), this);
}

order::TF_TelemarketingFinalizar *TF_TelemarketingAtendimento::registroAberto() const
{
    order::TF_TelemarketingFinalizar *janela = janelaFinalizarAtual();
    return janela && janela->aberto() ? janela : nullptr;
}

void TF_TelemarketingAtendimento::escondeRegistro()
{
    // An occurrence still being registered beside this call goes with it
    // (nothing of it was written); the desk's window would otherwise stay
    // over the desk. One call is open at a time, so an open registration
    // window is this call's.
    if (order::TF_TelemarketingFinalizar *janela = registroAberto())
        janela->hide();
}

} // namespace orvex::call
