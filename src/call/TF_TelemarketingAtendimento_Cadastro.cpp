// The call screen's "Contatos" and "Endereços": the client's contacts and
// its addresses and delivery places, each in its own window shown beside
// the call (not modally).
#include "TF_TelemarketingAtendimento.h"

#include "customer/TF_TelemarketingDetalhesCliente.h"
#include "customer/TF_TelemarketingTelefoneEntidade.h"
#include "sales/call/RegrasTelaAtendimento.h"

#include <QWindow>

namespace orvex::call {

namespace {

// Shows a window beside this modal screen: a window that is not the
// screen's child would be blocked while the screen is modal, so the screen
// becomes its transient parent.
void mostraAoLado(QWidget *janela, QWidget *tela)
{
    janela->winId();
    if (QWindow *w = janela->windowHandle(); w && tela->window()->windowHandle())
        w->setTransientParent(tela->window()->windowHandle());
    janela->show();
    janela->raise();
    janela->activateWindow();
}

} // namespace

void TF_TelemarketingAtendimento::lblContatosClick()
{
    const double entidade = sales::verificaEntidadeContatos(m_contexto.codigo_cliente);
    F_TelemarketingTelefoneEntidade->setIdEntidade(entidade);
    F_TelemarketingTelefoneEntidade->habilitaTelefones(m_carga && m_carga->permissao_cadastro);
    if (F_TelemarketingTelefoneEntidade->isVisible()) {
        // Already beside the call: the entity and its data are the same.
        F_TelemarketingTelefoneEntidade->raise();
        F_TelemarketingTelefoneEntidade->activateWindow();
        return;
    }
    mostraAoLado(F_TelemarketingTelefoneEntidade, this);
}

void TF_TelemarketingAtendimento::lblEnderecosClick()
{
    customer::TF_TelemarketingDetalhesCliente *janela = detalhesCliente();
    if (janela->isVisible() && janela->codigoCliente() == m_contexto.codigo_cliente) {
        janela->raise();
        janela->activateWindow();
        return;
    }
    // Shown for another call: it starts over for this one.
    janela->hide();
    customer::AberturaDetalhesCliente abertura;
    abertura.codigoCliente = m_contexto.codigo_cliente;
    abertura.tamanho = QSize(793, 496);
    abertura.habilitaControles = m_carga && m_carga->permissao_cadastro;
    janela->prepara(abertura);
    mostraAoLado(janela, this);
}

customer::TF_TelemarketingDetalhesCliente *TF_TelemarketingAtendimento::detalhesCliente()
{
    if (janelaDetalhesCliente) {
        if (customer::TF_TelemarketingDetalhesCliente *janela = janelaDetalhesCliente())
            return janela;
    }
    if (!m_detalhesProprio)
        m_detalhesProprio = new customer::TF_TelemarketingDetalhesCliente(this);
    return m_detalhesProprio;
}

void TF_TelemarketingAtendimento::escondeDetalhesCliente()
{
    // The desk's window would stay over the desk, blocked by it, after this
    // screen is gone: it leaves with the call.
    if (!janelaDetalhesCliente)
        return;
    customer::TF_TelemarketingDetalhesCliente *janela = janelaDetalhesCliente();
    if (janela && janela->isVisible()) {
        QWindow *w = janela->windowHandle();
        if (w && windowHandle() && w->transientParent() == windowHandle())
            janela->hide();
    }
}

} // namespace orvex::call
