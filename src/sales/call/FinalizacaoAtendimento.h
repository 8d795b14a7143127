#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The checks and the order removal that end a call.
//
// The date checks and the limit per order are plain decisions on values the
// caller reads from the header; the stock check and the removal read and
// write the database. The removal is one transaction on the connection (a
// savepoint inside a transaction opened by someone else) and refuses, with
// its message, an order that a card payment or another order depends on.
class FinalizacaoAtendimento {
public:
    explicit FinalizacaoAtendimento(data::Connection &connection);

    // What the header holds when the agent ends the call.
    struct DadosEntrega {
        int layoutExportacaoDados = 0;       // sales parameter LAYOUT_EXPORTACAO_DADOS
        QDateTime dataEmissao;
        QDateTime dataEntrega;               // null when not informed
        bool remessaVisivel = false;         // tab "Remessa por Conta e Ordem" shown
        double codigoClienteRemessa = 0;
        int diasMaximoEntrega = 0;           // sales parameter dias_maximo_entrega
    };
    // The first refusal of the header's delivery checks, empty when they pass.
    static QString verificaEntrega(const DadosEntrega &dados);

    // The limit per order of the client.
    struct DadosLimite {
        double totalPedido = 0;              // VALOR_TOTAL_PEDIDO of the items
        double limiteCliente = 0;            // LIMITE_PEDIDO of the client
        double limiteRede = 0;               // LIMITE_PEDIDO of the network, used when the client's is 0
        bool bloqueioPorLimiteCategoria = false;
        bool bloqueioLimiteCliente = false;
        QString tipoEspecieCobranca;         // "CT" = card
    };
    // True when the order goes over the limit and must not be closed.
    static bool ultrapassaLimitePedido(const DadosLimite &dados);

    // Expected quantity of a mix-of-products table not reached by the items.
    static bool mixNaoAtingido(double quantidadePrevista, double totalQuantidadeItens);

    // Stock for the automatic cut: true when the company's available stock of
    // the product plus what this order already holds of it covers `unidades`
    // (both rounded to whole units); else the ".:Erro:." warning naming
    // `texto` and false.
    bool verificaSaldoCorte(const QString &texto, double sequencialPedido, double sequencialProduto,
                            double unidades, double codigoEmpresa);
    // The available stock the check above compares with.
    double disponivelCaixa(double sequencialPedido, double sequencialProduto, double codigoEmpresa);

    // Removes the order (items, their distribution rows, header), the
    // session's temporary items and list key 91, as one unit. An order with
    // a payment link or card situation, with card history or with orders
    // generated from it is left as it is: the message is shown and false
    // returned. An order that no longer exists only clears the session rows.
    bool excluiPedido(double sequencialPedido);

    // One item of the order as the stock check needs it.
    struct ItemCorte {
        QString codigoProduto;
        QString descricao;
        double sequencialProduto = 0;
        double unidades = 0;                 // QTDE_UN
    };
    // What the ending reads from the call's header, items and parameters.
    struct DadosPedido {
        QString queryState;                  // "Insert" or "Edit"
        double sequencialPedido = 0;
        double codigoEmpresa = 0;
        bool temItens = false;               // the current item set has rows
        QString tipoEspecieCobranca;         // TIPO of the header's charge kind
        bool corteAutomatico = false;        // quantities negotiated and CORTE_AUTOMATICO_PEDIDO > 0
        QList<ItemCorte> itens;
        bool distribuicaoRede = false;       // "Distribuição Rede" ticked
        bool mixQuantidadePrevista = false;
        double quantidadePrevista = 0;       // the header's QUANTIDADE_PREVISTA
        double totalQuantidadeItens = 0;     // TOTAL_QUANTIDADE_ITEM of the items
        DadosLimite limite;
        bool permiteSemFechar = false;       // permiteFinalizarVendaSemFecharPedido = 1
        bool existeValorAbaixoMinimo = false; // "Edit": verificaPrecoMinimo found an item below
    };

    // The order's part of the ending. True when the order is complete (an
    // order without items is removed and counts as complete, unless the
    // removal was refused); false after
    // the warning of an altered card order, after a stock refusal without
    // network distribution, or when no item is stored (the order is
    // removed). The mix, the limit per order and a stock refusal with network
    // distribution end in the silent abort after their warning; a validation
    // error raises its text. Nothing of a new order ("Insert") is written
    // here: the server's validation runs without writing, and the closing is
    // the finalize dialog's (FinalizarOcorrencia). An altered order ("Edit")
    // is closed here (fechaPedidoEdicao) and its cuts are made good.
    bool finalizarPedido(const DadosPedido &pedido);

    // Stored items of the order.
    int itensArmazenados(double sequencialPedido);

    // An order opened for alteration ("Edit") whose charge kind is a card
    // cannot be finalized again: the warning and false.
    static bool verificaEdicaoCartao(const QString &queryState, const QString &tipoEspecieCobranca);

    // Closes an altered order ("Edit", no dialog) as one unit: the server's
    // validation, FECHADO 1 (and REVALIDAR_PEDIDO 0) only when it passed and
    // no item is below its minimum price, else 0, and the network
    // distribution of a closed order. A validation error stops with its text
    // and writes nothing, unless the desk allows ending without closing
    // (`permiteSemFechar`): then the order is left with 0. Returns FECHADO.
    int fechaPedidoEdicao(double sequencialPedido, bool existeValorAbaixoMinimo, bool permiteSemFechar);

    // The cuts taken back into the order (list key 91) made good
    // (QUANTIDADE_RESGATADA := QUANTIDADE_CORTE, in the server's replication
    // mode), then key 91 cleared; one unit.
    static void confirmaCortesResgatados(data::Connection &connection);

    static const QString MensagemEdicaoCartao;
    static const QString MensagemDataEntregaObrigatoria;
    static const QString MensagemEntregaAntesEmissao;
    static const QString MensagemClienteRemessa;
    static QString mensagemDiasEntrega(int dias);
    static const QString MensagemLimitePedido;
    static const QString MensagemMixNaoAtingido;
    static QString mensagemSaldoCorte(const QString &texto, double unidades, double disponivel);
    static const QString MensagemExcluiComCartao;
    static const QString MensagemExcluiComDerivados;

    static const QString SqlDisponivelCaixa;
    static const QString SqlDependenciasPedido;
    static const QString SqlExcluiDistribuicao;
    static const QString SqlExcluiItens;
    static const QString SqlExcluiPedido;
    static const QString SqlLimpaTempItem;
    static const QString SqlLimpaClausula91;
    static const QString SqlValidarPedido;
    static const QString SqlFechadoEdicao;
    static const QString SqlGeraDistribuicaoRede;
    static const QString SqlModoReplicacao;
    static const QString SqlFimModoReplicacao;
    static const QString SqlConfirmaCortes;
    static const QString SqlItensArmazenados;
    static const QString MensagemSemSaldoDistribuicao;

private:
    data::Connection &m_connection;
};

} // namespace orvex::sales
