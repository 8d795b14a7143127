/*
 * Turns the agent's answers in the finalize dialog into database changes. B_OKClick first settles
 * the questions and the validation, then runs the optional payment link, then writes everything in
 * one transaction. The opener must fill contexto beforehand, since the write steps take their keys
 * from it. The agent's consent to cancel an invalid order is kept in m_confirmaFechamentoPedido,
 * which steers the closing, the history record and the cancellation.
 */
#include "sales/call/FinalizarOcorrencia.h"

#include "sales/call/FinalizacaoAtendimento.h"
#include "core/Dialogs.h"
#include "data/Connection.h"
#include "data/Query.h"

#include <stdexcept>

namespace orvex::sales {

namespace {
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
// Text made only of spaces is stored as null; other text is bound untrimmed, so " Ana " keeps its
// spaces.
QVariant textoOuNulo(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}
} // namespace

const QString FinalizarOcorrencia::PerguntaNaoVenda =
    s("Atenção! Foi selecionado uma ocorrência que não corresponde a Venda. Ao prosseguir com a operação o pedido "
      "será cancelado! Confirma?");
const QString FinalizarOcorrencia::MensagemSemOcorrencia = s("É necessário informar a Ocorrência!");
// A marker the server returns in place of an error text. It is compared exactly, and it lets the
// OK go on with the order left open.
const QString FinalizarOcorrencia::SetarIncompleto = QStringLiteral("SETAR_INCOMPLETO");

const QString FinalizarOcorrencia::SqlValidarPedido =
    QStringLiteral("SELECT ORVEX_VEN.PKG_PEDIDO__VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO, 0)");
const QString FinalizarOcorrencia::SqlFechaPedido = QStringLiteral(
    "UPDATE ORVEX_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString FinalizarOcorrencia::SqlGeraDistribuicaoRede =
    QStringLiteral("SELECT ORVEX_VEN.PKG_PEDIDO__GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO)");
const QString FinalizarOcorrencia::SqlTipoAtendimento = QStringLiteral(
    "UPDATE ORVEX_CRM.ATENDIMENTO_CALLCENTER SET TIPO_ATENDIMENTO = :TIPO_ATENDIMENTO"
    " WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER");
const QString FinalizarOcorrencia::SqlRegistrarOcorrencia = QStringLiteral(
    "SELECT ORVEX_CRM.PKG_HISTORICO_OCORRENCIA__INCLUIR_HIST_OCORRENCIA_PED(:ID_ATENDIMENTO_CALLCENTER,"
    " :ID_TIPO_OCORRENCIA, :OBSERVACAO, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :DATA_AGENDA, :NOME_CONTATO, :TELEFONE,"
    " :SEQUENCIAL_PEDIDO, :ID_AGENTE_VENDAS, :FINALIZAR_VENDA_SEM_FECHAR_PED, :CANCELAR_FECHAMENTO_PED,"
    " :ID_OCORRENCIACANCELAMENTO)");
const QString FinalizarOcorrencia::SqlCancelaPedido =
    QStringLiteral(" SELECT orvex_ven.pkg_pedido__cancelar(:sequencial_pedido, orvex.sysdate(), :sequencial_motivo) ");
// The end time comes from the database's own function, so it does not depend on the desk's clock.
const QString FinalizarOcorrencia::SqlFinalAtendimento = QStringLiteral(
    " UPDATE ORVEX_CRM.ATENDIMENTO_CALLCENTER SET FINAL_ATENDIMENTO = orvex.sysdate()"
    " WHERE ID_ATENDIMENTO_CALLCENTER = :ID_ATENDIMENTO_CALLCENTER ");

const QString FinalizarOcorrencia::SqlQuantidadePrevista = QStringLiteral(
    "UPDATE ORVEX_VEN.PEDIDO SET QUANTIDADE_PREVISTA = :QUANTIDADE_PREVISTA WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");

// The connection is held by reference and must outlive this object; contexto starts with its
// defaults and is filled afterwards.
FinalizarOcorrencia::FinalizarOcorrencia(data::Connection &connection) : m_connection(connection) {}

// The cast to qint64 keeps the order number readable: QString::number on the double 12345678 would
// give 1.23457e+07.
QString FinalizarOcorrencia::perguntaErroValidacao(const QString &erro, double sequencialPedido)
{
    return s("Atenção! Ocorreu o erro \r") + erro + s("\rO pedido [ ") + QString::number(qint64(sequencialPedido))
        + s(" ] será cancelado! Confirma? ");
}

// Tells whether there is an order to close as a sale. An order number of 0 means none, so such a
// call records its occurrence without touching an order.
bool FinalizarOcorrencia::pedidoDeVenda(const Resposta &r) const
{
    return contexto.finalizar && contexto.sequencialPedido > 0 && r.ocorrenciaVenda;
}

// The agent's tick counts only when the desk parameter is exactly 1; without that permission the
// order is validated and closed as usual.
bool FinalizarOcorrencia::deixaAberto(const Resposta &r) const
{
    return contexto.permiteFinalizarVendaSemFecharPedido == 1 && r.finalizarSemFecharPedido;
}

// Two routes lead to cancellation: the outcome is not a sale, or it is a sale whose validation
// failed and the agent agreed to cancel. The second depends on the flag left by the latest
// B_OKClick, so a caller using cancelaPedido directly gets that answer too.
bool FinalizarOcorrencia::cancela(const Resposta &r) const
{
    return contexto.finalizar && contexto.sequencialPedido > 0 && (!r.ocorrenciaVenda || m_confirmaFechamentoPedido);
}

QString FinalizarOcorrencia::F_Valida_Pedido_Fechamento(double sequencialPedido)
{
    data::Query q(m_connection, SqlValidarPedido);
    q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    q.exec();
    return q.scalar().toString();
}

// Does not look at the order number, unlike the tests that decide what is written.
bool FinalizarOcorrencia::ofereceFinalizarSemFecharPedido() const
{
    return contexto.finalizar && contexto.permiteFinalizarVendaSemFecharPedido == 1;
}

bool FinalizarOcorrencia::B_OKClick(const Resposta &resposta)
{
    // Cleared on each OK. If an earlier OK agreed to cancel and its transaction then failed, the
    // old consent would otherwise cancel an order that has since been corrected.
    m_confirmaFechamentoPedido = false;
    // Without a type there is nothing to record: asked before any question,
    // so a missing choice never reads as "not a sale".
    if (resposta.idTipoOcorrencia <= 0) {
        Dialogs::warning(MensagemSemOcorrencia);
        return false;
    }
    const Dialogs::Buttons simNao = Dialogs::Buttons(Dialogs::Button::Yes) | Dialogs::Button::No;
    if (contexto.finalizar && contexto.sequencialPedido > 0 && !resposta.ocorrenciaVenda) {
        if (Dialogs::confirm(PerguntaNaoVenda, simNao) != Dialogs::Button::Yes)
            return false;
    }
    // Only a sale with an order is validated; the order of another outcome is
    // cancelled as it stands.
    if (pedidoDeVenda(resposta) && !deixaAberto(resposta)) {
        const QString erro = F_Valida_Pedido_Fechamento(contexto.sequencialPedido);
        // An empty verdict and SETAR_INCOMPLETO both go on without a question; any other text is
        // shown and offers cancellation.
        if (!erro.isEmpty() && erro != SetarIncompleto) {
            m_confirmaFechamentoPedido =
                Dialogs::confirm(perguntaErroValidacao(erro, contexto.sequencialPedido), simNao) == Dialogs::Button::Yes;
            if (!m_confirmaFechamentoPedido)
                return false;
        }
    }
    // An order about to be cancelled gets no link, but one the agent leaves open does. The
    // callback is optional, and calling an empty std::function would throw, hence the test.
    if (pedidoDeVenda(resposta) && !m_confirmaFechamentoPedido && criaLinkPagamento)
        criaLinkPagamento(contexto.sequencialPedido);

    // The units opened by the steps inside nest in this one, so they stand or fall with it.
    m_connection.atomically([&] {
        // Closing comes first: if the second validation fails, the exception leaves before the
        // later steps run.
        if (pedidoDeVenda(resposta) && !m_confirmaFechamentoPedido && !deixaAberto(resposta))
            fechaPedido(contexto.sequencialPedido);
        // Done whatever the outcome, so an order that is cancelled further down also gets its
        // expected quantity and confirmed cuts.
        if (contexto.finalizar && contexto.sequencialPedido > 0) {
            gravaQuantidadePrevista();
            FinalizacaoAtendimento::confirmaCortesResgatados(m_connection);
        }
        gravaTipoAtendimento(resposta);
        registrar_ocorrencia(resposta);
        // Called unconditionally because cancelaPedido makes the decision itself. It follows the
        // history record, which is written while the order is not yet cancelled by this unit.
        cancelaPedido(resposta);
        if (contexto.encerraAtendimento)
            gravaFinalAtendimento();
    });
    return true;
}

// Either both statements run or neither does. SETAR_INCOMPLETO returns quietly so the rest of the
// unit goes on; an error text becomes an exception that stops the caller's transaction.
void FinalizarOcorrencia::fechaPedido(double sequencialPedido)
{
    // Validated again inside the unit: the order may have changed since the
    // question, and the server judges a client's orders one at a time.
    const QString erro = F_Valida_Pedido_Fechamento(sequencialPedido);
    if (erro == SetarIncompleto)
        return;
    if (!erro.isEmpty())
        throw std::runtime_error(erro.toStdString());
    // FECHADO is set before the distribution is generated, the same order fechaPedidoEdicao uses
    // for altered orders.
    for (const QString &sql : {SqlFechaPedido, SqlGeraDistribuicaoRede}) {
        data::Query q(m_connection, sql);
        q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        q.exec();
    }
}

void FinalizarOcorrencia::gravaTipoAtendimento(const Resposta &resposta)
{
    data::Query q(m_connection, SqlTipoAtendimento);
    q.bind(QStringLiteral("TIPO_ATENDIMENTO"), resposta.chamadaAtiva ? QStringLiteral("A") : QStringLiteral("P"));
    q.bind(QStringLiteral("ID_ATENDIMENTO_CALLCENTER"), contexto.idAtendimentoCallcenter);
    q.exec();
}

// Reads m_confirmaFechamentoPedido, so the questions must be settled before this runs. Missing
// texts and an invalid date go in as null, not as empty values.
void FinalizarOcorrencia::registrar_ocorrencia(const Resposta &r)
{
    data::Query q(m_connection, SqlRegistrarOcorrencia);
    q.bind(QStringLiteral("ID_ATENDIMENTO_CALLCENTER"), contexto.idAtendimentoCallcenter);
    q.bind(QStringLiteral("ID_TIPO_OCORRENCIA"), r.idTipoOcorrencia);
    q.bind(QStringLiteral("OBSERVACAO"), textoOuNulo(r.observacao));
    q.bind(QStringLiteral("CODIGO_EMPRESA"), contexto.codigoEmpresa);
    q.bind(QStringLiteral("CODIGO_CLIENTE"), contexto.codigoCliente);
    q.bind(QStringLiteral("DATA_AGENDA"), r.dataAgenda.isValid() ? QVariant(r.dataAgenda) : QVariant());
    q.bind(QStringLiteral("NOME_CONTATO"), textoOuNulo(r.contato));
    q.bind(QStringLiteral("TELEFONE"), textoOuNulo(r.telefone));
    // An outcome that is not a sale is recorded without the order number, even though the same
    // unit cancels that order. A sale cancelled after a failed validation keeps its number.
    const bool comPedido = contexto.finalizar && contexto.sequencialPedido > 0 && r.ocorrenciaVenda;
    q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), comPedido ? QVariant(contexto.sequencialPedido) : QVariant());
    q.bind(QStringLiteral("ID_AGENTE_VENDAS"), contexto.codigoRepresentante);
    // Passes the agent's tick as given, without the desk permission that deixaAberto also
    // requires.
    q.bind(QStringLiteral("FINALIZAR_VENDA_SEM_FECHAR_PED"), r.finalizarSemFecharPedido ? 1.0 : 0.0);
    q.bind(QStringLiteral("CANCELAR_FECHAMENTO_PED"), m_confirmaFechamentoPedido ? 1.0 : 0.0);
    // The cancellation occurrence is sent only with the consent flag; otherwise 0 is sent,
    // including when a non-sale cancels the order.
    q.bind(QStringLiteral("ID_OCORRENCIACANCELAMENTO"), m_confirmaFechamentoPedido ? contexto.ocorrenciaCancelamento : 0.0);
    q.exec();
}

// Does nothing unless cancela() agrees, so a plain sale passes through untouched.
void FinalizarOcorrencia::cancelaPedido(const Resposta &r)
{
    if (!cancela(r))
        return;
    data::Query q(m_connection, SqlCancelaPedido);
    q.bind(QStringLiteral("sequencial_pedido"), contexto.sequencialPedido);
    q.bind(QStringLiteral("sequencial_motivo"), 3.0);
    q.exec();
}

void FinalizarOcorrencia::gravaQuantidadePrevista()
{
    data::Query q(m_connection, SqlQuantidadePrevista);
    // Binding null clears a quantity left from an earlier mix table, which skipping the update
    // would leave in the order.
    q.bind(QStringLiteral("QUANTIDADE_PREVISTA"),
           contexto.mixQuantidadePrevista ? QVariant(contexto.quantidadePrevista) : QVariant());
    q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), contexto.sequencialPedido);
    q.exec();
}

void FinalizarOcorrencia::gravaFinalAtendimento()
{
    data::Query q(m_connection, SqlFinalAtendimento);
    q.bind(QStringLiteral("ID_ATENDIMENTO_CALLCENTER"), contexto.idAtendimentoCallcenter);
    q.exec();
}

} // namespace orvex::sales
