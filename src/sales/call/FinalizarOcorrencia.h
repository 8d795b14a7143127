#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The OK of the finalize dialog: the agent's answers (a value the dialog
// fills) turned into the closing of the order, the call type, the occurrence
// history, the cancellation and the end of the call, as one unit.
//
// Nothing is written before the questions are answered. Then one transaction
// (a savepoint inside a transaction opened by someone else, never committed
// here): the order validated again and closed with its network distribution
// (unless the agent leaves it open or the validation asks for it), its
// expected quantity, the cuts taken back into it made good, the call type, the occurrence, the cancellation (motive 3) and, when the dialog ends
// the call, FINAL_ATENDIMENTO. A failure rolls all of it back and propagates;
// the dialog stays open and a second OK writes each row once.
class FinalizarOcorrencia {
public:
    // What the opener hands the dialog.
    struct Contexto {
        bool finalizar = false;              // true = finalize a call with its order
        double sequencialPedido = 0;         // the order, 0 = none
        bool encerraAtendimento = false;     // the dialog ends the call (FINAL_ATENDIMENTO)
        double idAtendimentoCallcenter = 0;
        double codigoEmpresa = 0;
        double codigoCliente = 0;
        double codigoRepresentante = 0;
        int permiteFinalizarVendaSemFecharPedido = 0;
        double ocorrenciaCancelamento = 0;   // F_Busca_Ocorrencia_Cancelamento
        // The price table negotiates an expected quantity for the whole order
        // and the quantity of its first item (QUANTIDADE_PREVISTA).
        bool mixQuantidadePrevista = false;
        double quantidadePrevista = 0;
    };
    // What the agent answered.
    struct Resposta {
        double idTipoOcorrencia = 0;
        bool ocorrenciaVenda = false;        // OCORRENCIA_DE_VENDA of the type
        QString observacao;
        QDateTime dataAgenda;                // the "Data" entry, null when empty
        QString contato;
        QString telefone;
        bool chamadaAtiva = false;           // "Ativa" (else "Passiva")
        bool finalizarSemFecharPedido = false;
    };

    explicit FinalizarOcorrencia(data::Connection &connection);

    Contexto contexto;
    // The card payment link of the order (finalizing a sale with an order),
    // run before the closing transaction; a failure stops the OK.
    std::function<void(double sequencialPedido)> criaLinkPagamento;

    // The agent pressed OK: the questions, then the closing unit. False when
    // the agent declined a question (nothing written, the dialog stays).
    bool B_OKClick(const Resposta &resposta);

    // "Finalizar Venda sem Fechar Pedido" is offered only when finalizing a
    // call where the desk allows a sale to end without closing its order.
    bool ofereceFinalizarSemFecharPedido() const;

    // The server's verdict on closing the order (reads only): empty when
    // valid, "SETAR_INCOMPLETO" when it stays open, else the error text.
    QString F_Valida_Pedido_Fechamento(double sequencialPedido);

    // The pieces of the closing unit, for a caller's transaction.
    void fechaPedido(double sequencialPedido);
    void gravaTipoAtendimento(const Resposta &resposta);
    void registrar_ocorrencia(const Resposta &resposta);
    void cancelaPedido(const Resposta &resposta);
    void gravaFinalAtendimento();
    // QUANTIDADE_PREVISTA of the order: the expected quantity on a mix
    // table, else cleared.
    void gravaQuantidadePrevista();

    bool confirmaFechamentoPedido() const { return m_confirmaFechamentoPedido; }

    static const QString PerguntaNaoVenda;
    static const QString MensagemSemOcorrencia;
    static QString perguntaErroValidacao(const QString &erro, double sequencialPedido);
    static const QString SetarIncompleto;

    static const QString SqlValidarPedido;
    static const QString SqlFechaPedido;
    static const QString SqlGeraDistribuicaoRede;
    static const QString SqlTipoAtendimento;
    static const QString SqlRegistrarOcorrencia;
    static const QString SqlCancelaPedido;
    static const QString SqlFinalAtendimento;
    static const QString SqlQuantidadePrevista;

private:
    bool pedidoDeVenda(const Resposta &resposta) const;
    bool deixaAberto(const Resposta &resposta) const;
    bool cancela(const Resposta &resposta) const;

    data::Connection &m_connection;
    bool m_confirmaFechamentoPedido = false;
};

} // namespace orvex::sales
