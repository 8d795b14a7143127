#pragma once

#include "sales/call/EncerramentoAtendimento.h"

namespace orvex::sales {

class CargaAtendimento;
class TDMTelemarketing;
struct ContextoAtendimento;

// What the ending of a call reads from the call's data module, and the
// header save it starts with: the values EncerramentoAtendimento and the
// finalize dialog decide on, so those rules never look at datasets.
class DadosEncerramento {
public:
    DadosEncerramento(TDMTelemarketing &dm, const CargaAtendimento &carga, const ContextoAtendimento &contexto);

    // The mode, whether the current item set has rows and the header's
    // delivery data with the sales parameters they are checked against.
    // `remessaVisivel`: the tab "Remessa por Conta e Ordem" is shown.
    EncerramentoAtendimento::Dados dados(bool remessaVisivel) const;

    // The header saved for the ending: a header being edited is posted, then
    // put into edit with FECHADO 0, posted again and left in edit. A refusal
    // of the header rules propagates with the header still in edit.
    void gravaCabecalho();

    // The order as the order's part of the ending needs it. `distribuicaoRede`:
    // "Distribuição Rede" is ticked; `existeValorAbaixoMinimo`: an altered
    // order has an item below its minimum price. Opens the category's limit
    // flags and the client's limit when they are closed.
    FinalizacaoAtendimento::DadosPedido pedido(bool distribuicaoRede, bool existeValorAbaixoMinimo);

    // The finalize dialog's context for this call (the order is set by the
    // ending): call, company, client, agent, the desk's parameters, and the
    // expected quantity of a mix-of-products table (the first item row's
    // TOTAL_QUANTIDADE_ITEM).
    FinalizarOcorrencia::Contexto contextoFinalizar() const;

    // The finalize dialog in occurrence mode ("&Registrar Ocorrência"): no
    // order, the call goes on.
    FinalizarOcorrencia::Contexto contextoRegistro() const;

private:
    TDMTelemarketing &m_dm;
    const CargaAtendimento &m_carga;
    const ContextoAtendimento &m_contexto;
};

} // namespace orvex::sales
