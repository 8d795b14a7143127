#pragma once

#include "sales/call/ContextoAtendimento.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::sales {

class TDMTelemarketing;

// What the header of the call screen shows once the call is loaded: the key
// each lookup selects (null: nothing selected) and whether it may change,
// and the state of the panels the loading decides. The form applies it.
struct CabecalhoAtendimento {
    QVariant agente;
    bool agenteHabilitado = true;
    QVariant tabela;
    bool tabelaHabilitada = false;
    QVariant condicao;
    bool condicaoHabilitada = false;
    QVariant categoria;
    bool categoriaHabilitada = false;
    QVariant campanha;
    bool campanhaHabilitada = false;
    // The product panel: hidden until a header lookup is closed, its caption
    // saying what is still missing.
    bool gradeProdutosVisivel = true;
    QString legendaProdutos;
    // The credit-analysis logo shows only when the client has one.
    bool logoVisivel = false;
    QString nomeCliente;
    // Charge kind of the summary tab: fixed when the company searches it.
    bool especieCobrancaHabilitada = true;
    // "Quantidade Pretendida" of an order being altered.
    QVariant quantidadePrevista;
};

// The loading of a call on the screen's own data module, in its order:
// the client's profile (carregaPerfilCliente), then the call data
// (carregaDadosAtendimento, which opens the order with abreQuerys).
// Everything the screen needs of a window comes through the hooks; a hook
// left empty does nothing (the parts of the call that fill them come later).
class CargaAtendimento {
public:
    CargaAtendimento(TDMTelemarketing &dm, ContextoAtendimento &contexto);

    // "Insert" (a new order) or "Edit" (the order SequencialPedidoEdicao).
    void setQueryState(const QString &vQueryState, double vSequencialPedidoEdicao);
    bool edicao() const;

    // Call state.
    double SequencialPedidoEdicao = 0;
    int IgnorarLimiteCreditoMatriz = 0;
    bool TelemarketingPedidoAtendimento = false;
    bool permissao_cadastro = false;
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    double ultimaTabelaSelecionada = 0;
    double ultimaCategoriaSelecionada = 0;
    double ultimaCondicaoPagamentoSelecionada = 0;
    double ultimaCampanhaSelecionada = 0;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    // "Liquidados" and "Em Aberto" of the receivables panel.
    bool liquidados = false;
    bool abertos = true;

    CabecalhoAtendimento cabecalho;

    // Hooks for the parts of the call built on this loading.
    std::function<void()> legendasLimiteCredito;   // credit-limit captions
    std::function<void()> carregaCampanhasFIFO;
    std::function<void()> carregaListaPrecos;
    std::function<void()> configuraBandas;         // band captions of the product grid
    std::function<void()> carregaCabecalhoPedido;  // order header, after the call data
    std::function<void()> carregaItensPedido;      // items of an order being altered

    // Reads permissao_cadastro and vPERMITE_LIBERAR_PRECO_VENDA for the login.
    void lePermissoes();

    // The profile datasets. The client goes under key 1 of the scratch lists
    // (the credit data read it) and the client, or its head-office group,
    // under key 19 (the charts read it).
    void carregaPerfilCliente();

    // Parameters, agent, header lookups and the order. A client without an
    // agent shows the error and throws EAbort; any error cancels a pending
    // insert or edit of CDS_Pedido and propagates.
    void carregaDadosAtendimento();

    // The order (new or stored) and its lookups.
    void abreQuerys();

    // The agent lookup closed or left on `chave`: a key above 0 that differs
    // from the call's agent becomes the call's agent (the desk reads it back)
    // and the FIFO campaigns are reloaded. True when the agent changed.
    bool agenteEscolhido(const QVariant &chave);

    // The loading of FormShow after the permissions: profile, call data,
    // order header and items.
    void carrega();

    // Whether the order located in CDS_UltimasCompras is the one altered.
    bool pedidoLocalizado() const { return m_pedidoLocalizado; }

    // Sets the flags of the mix of products from a price table's
    // VARIACAO_UNIDADE_VENDIDA and TIPO_QTDE_NEGOCIADA.
    void defineQtdeNegociada(const QVariant &variacaoUnidadeVendida, const QVariant &tipoQtdeNegociada);

    static const QString MensagemSemAgente;
    static const QString LegendaSemTabela;
    static const QString LegendaSemCondicao;

private:
    double cliente() const { return m_contexto.codigo_cliente; }
    double empresa() const { return m_contexto.codigoEmpresa; }
    double representanteAgente() const;
    // A column of the order located in CDS_UltimasCompras; 0 when none.
    double pedidoAlterado(const char *campo) const;
    void carregaDadosAtendimentoEmOrdem();
    static void chama(const std::function<void()> &hook)
    {
        if (hook)
            hook();
    }

    TDMTelemarketing &m_dm;
    ContextoAtendimento &m_contexto;
    bool m_pedidoLocalizado = false;
};

} // namespace orvex::sales
