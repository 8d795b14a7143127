/*
 * Decides whether an order may end its call, and removes or closes it when the case calls for
 * that. finalizarPedido is the main path: it takes the caller's values, runs the checks from the
 * cheapest refusal to the stored data, then branches on whether the order is new or being altered.
 * Refusals leave by three routes: false after a message, Abort() after a message, or an exception
 * carrying the server's text. Rows under list key 91 are shared state: confirmaCortesResgatados
 * reads them before clearing them, and excluiPedido discards them.
 */
#include "sales/call/FinalizacaoAtendimento.h"

#include "core/Dialogs.h"
#include "core/EAbort.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/SharedRoutines.h"

#include <cmath>
#include <stdexcept>

namespace orvex::sales {

namespace {
// Decodes the literal as UTF-8, so the accented letters of the messages reach the dialogs intact.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

const QString FinalizacaoAtendimento::MensagemDataEntregaObrigatoria = s("É necessário informar a data de entrega!");
const QString FinalizacaoAtendimento::MensagemEntregaAntesEmissao =
    s("Atenção a Data de Entrega não pode ser Menor que a Data de Emissão!");
const QString FinalizacaoAtendimento::MensagemClienteRemessa =
    s("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.");
const QString FinalizacaoAtendimento::MensagemLimitePedido = s("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
const QString FinalizacaoAtendimento::MensagemMixNaoAtingido =
    s("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade Prevista para "
      "realizar o Fechamento do Pedido!");
const QString FinalizacaoAtendimento::MensagemExcluiComCartao =
    s("Operação não permitida! O pedido possui link ou transação de pagamento por cartão e não pode ser excluído. "
      "Utilize o cancelamento do pedido.");
const QString FinalizacaoAtendimento::MensagemExcluiComDerivados =
    s("Operação não permitida! Existem pedidos gerados a partir deste pedido e ele não pode ser excluído. "
      "Utilize o cancelamento do pedido.");

// The stock of the product in the company plus what this order already holds
// of it, in units (weight items converted by the product's net weight).
const QString FinalizacaoAtendimento::SqlDisponivelCaixa = QStringLiteral(
    " SELECT T.QUANTIDADE_DISPONIVEL + (SUM(COALESCE((SELECT ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P'"
    " THEN ROUND((I.QUANTIDADE / NULLIF(PR.PESO_LIQUIDO, 0)), 3) ELSE I.QUANTIDADE END) QTDE_UNIDADE"
    " FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    " AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO), 0)) OVER()) DISPONIVEL_CAIXA"
    " FROM ORVEX_VEN.PRODUTO PR"
    " CROSS JOIN LATERAL ORVEX_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL(:CODIGO_EMPRESA, PR.CODIGO_MATERIAL,"
    " date_trunc('day', orvex.sysdate())) T"
    " WHERE T.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO AND PR.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO");

// Locks the order and tells what depends on it.
const QString FinalizacaoAtendimento::SqlDependenciasPedido = QStringLiteral(
    "SELECT CASE WHEN NULLIF(P.CARTAO_SITUACAO, '') IS NOT NULL OR NULLIF(P.ID_LINK, '') IS NOT NULL"
    " OR EXISTS (SELECT 1 FROM ORVEX_VEN.HISTORICO_TRANSACAO_CARTAO H WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
    " THEN 1 ELSE 0 END CARTAO,"
    " CASE WHEN EXISTS (SELECT 1 FROM ORVEX_VEN.PEDIDO D WHERE D.SEQUENCIAL_PEDIDO_ORIGEM = P.SEQUENCIAL_PEDIDO)"
    " THEN 1 ELSE 0 END DERIVADOS"
    " FROM ORVEX_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO FOR UPDATE");
// Finds the distribution rows through the order's items, so it has to run while those items still
// exist. After SqlExcluiItens the subquery would be empty and nothing would match.
const QString FinalizacaoAtendimento::SqlExcluiDistribuicao = QStringLiteral(
    "DELETE FROM ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE D WHERE D.SEQUENCIAL_ITEM_PEDIDO IN"
    " (SELECT I.SEQUENCIAL_ITEM_PEDIDO FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)");
const QString FinalizacaoAtendimento::SqlExcluiItens =
    QStringLiteral("DELETE FROM orvex_ven.item_pedido i WHERE i.sequencial_pedido = :sequencial_pedido");
const QString FinalizacaoAtendimento::SqlExcluiPedido =
    QStringLiteral("DELETE FROM orvex_ven.pedido p WHERE p.sequencial_pedido = :sequencial_pedido");
// Has no WHERE clause and no parameter: whatever rows the statement can see are removed, whichever
// order they came from.
const QString FinalizacaoAtendimento::SqlLimpaTempItem = QStringLiteral(" DELETE FROM orvex_crm.temp_item_pedido i");
const QString FinalizacaoAtendimento::SqlLimpaClausula91 = QStringLiteral("DELETE FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 91");

const QString FinalizacaoAtendimento::MensagemEdicaoCartao =
    s("Operação não permitida! Não é permitido Reabrir eou Alterar um Pedido que possui Pagamento por meio de Cartão "
      "de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão! ");
const QString FinalizacaoAtendimento::SqlValidarPedido =
    QStringLiteral("SELECT ORVEX_VEN.PKG_PEDIDO__VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO)");
// FECHADO and FECHOU receive the same number; one is stored, the other steers the CASE. With 1 the
// order is closed and REVALIDAR_PEDIDO becomes 0; with 0 REVALIDAR_PEDIDO keeps its present value.
const QString FinalizacaoAtendimento::SqlFechadoEdicao = QStringLiteral(
    "UPDATE ORVEX_VEN.PEDIDO SET FECHADO = :FECHADO,"
    " REVALIDAR_PEDIDO = CASE WHEN :FECHOU = 1 THEN 0 ELSE REVALIDAR_PEDIDO END"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
const QString FinalizacaoAtendimento::SqlGeraDistribuicaoRede =
    QStringLiteral("SELECT ORVEX_VEN.PKG_PEDIDO__GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO)");
const QString FinalizacaoAtendimento::SqlModoReplicacao = QStringLiteral("SELECT ORVEX.PKG_RPL__ENABLE_REPLICATION_MODE()");
const QString FinalizacaoAtendimento::SqlFimModoReplicacao = QStringLiteral("SELECT ORVEX.PKG_RPL__DISABLE_REPLICATION_MODE()");
// Touches only items whose number is listed under key 91, so an empty list changes nothing. The
// list must still be filled when this runs.
const QString FinalizacaoAtendimento::SqlConfirmaCortes = QStringLiteral(
    "UPDATE ORVEX_VEN.ITEM_PEDIDO I SET QUANTIDADE_RESGATADA = I.QUANTIDADE_CORTE"
    " WHERE I.SEQUENCIAL_ITEM_PEDIDO IN (SELECT C.NUMERO FROM ORVEX.CLAUSULA_IN C WHERE C.CHAVE = 91)");

const QString FinalizacaoAtendimento::SqlItensArmazenados = QStringLiteral(
    "SELECT COUNT(*) FROM ORVEX_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P_SEQUENCIAL_PEDIDO");
const QString FinalizacaoAtendimento::MensagemSemSaldoDistribuicao =
    s("Pedido não possui saldo, para seguir desmarque a opção \"Distribuição de Rede\"! ");

// Keeps a reference, not a copy, so the connection must outlive this object.
FinalizacaoAtendimento::FinalizacaoAtendimento(data::Connection &connection) : m_connection(connection) {}

QString FinalizacaoAtendimento::mensagemDiasEntrega(int dias)
{
    return s("Data de Entrega ultrapassou o limite permitido de ") + QString::number(dias)
        + s(" dias ! Verificar o Parametro \"Dias Máximo Entrega\" no cadastro de Parametro Comercial!");
}

QString FinalizacaoAtendimento::mensagemSaldoCorte(const QString &texto, double unidades, double disponivel)
{
    return s("Operação não permitida! Foram informadas ") + db::numberText(unidades) + s(" unidades para o produto (")
        + texto + s(") e a digitação de pedidos está configurado para Corte Automático de Pedido e o Produto (")
        + texto + s(") possui ") + db::numberText(disponivel) + s(" no estoque.)");
}

// Returns at the first rule that fails, so the order of the tests decides which message the agent
// sees. Rules that need a date are skipped when that date is invalid.
QString FinalizacaoAtendimento::verificaEntrega(const DadosEntrega &d)
{
    const bool comEntrega = d.dataEntrega.isValid();
    // Only layout 3 makes the delivery date compulsory; with another layout a missing date passes
    // this test and both date comparisons below.
    if (d.layoutExportacaoDados == 3 && !comEntrega)
        return MensagemDataEntregaObrigatoria;
    if (comEntrega && d.dataEmissao.isValid() && d.dataEmissao > d.dataEntrega)
        return MensagemEntregaAntesEmissao;
    if (d.remessaVisivel && d.codigoClienteRemessa <= 0)
        return MensagemClienteRemessa;
    // The last permitted moment is itself accepted. With a limit of 5 days, an order issued on the
    // 10th at 00:00 may be delivered up to the 15th at 00:00; with a limit of 0, nothing later
    // than the issue date passes.
    if (comEntrega && d.dataEmissao.isValid() && d.dataEntrega > d.dataEmissao.addDays(d.diasMaximoEntrega))
        return mensagemDiasEntrega(d.diasMaximoEntrega);
    return {};
}

bool FinalizacaoAtendimento::ultrapassaLimitePedido(const DadosLimite &d)
{
    // A client limit other than 0 replaces the network's, even when the network's is lower. If the
    // chosen value is 0 or negative, the test below treats the order as having no limit.
    const double limite = d.limiteCliente != 0 ? d.limiteCliente : d.limiteRede;
    return d.bloqueioPorLimiteCategoria && d.bloqueioLimiteCliente && d.tipoEspecieCobranca != QStringLiteral("CT")
        && limite > 0 && limite < d.totalPedido;
}

// Meeting the quantity exactly is enough: 100 expected and 100 ordered passes, 99 does not.
bool FinalizacaoAtendimento::mixNaoAtingido(double quantidadePrevista, double totalQuantidadeItens)
{
    return quantidadePrevista > totalQuantidadeItens;
}

// Adds back what the order already holds, so an order being ended again does not compete with its
// own items. With 40 available and a stored weight item of 30 at a net weight of 2.5, the result
// is 40 + 12 = 52. A net weight of 0 makes the held part count as 0 instead of dividing by zero,
// and a product that yields no row gives 0.
double FinalizacaoAtendimento::disponivelCaixa(double sequencialPedido, double sequencialProduto, double codigoEmpresa)
{
    data::Query q(m_connection, SqlDisponivelCaixa);
    q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.bind(QStringLiteral("SEQUENCIAL_PRODUTO"), sequencialProduto);
    q.exec();
    return q.rowCount() > 0 ? q.value(0, 0).toDouble() : 0.0;
}

bool FinalizacaoAtendimento::verificaSaldoCorte(const QString &texto, double sequencialPedido, double sequencialProduto,
                                                double unidades, double codigoEmpresa)
{
    const double disponivel = disponivelCaixa(sequencialPedido, sequencialProduto, codigoEmpresa);
    // Both sides are rounded first, so fractions left by weight conversion do not refuse an item:
    // 9.6 available covers 10.4 requested, since both become 10.
    if (std::round(disponivel) >= std::round(unidades))
        return true;
    Dialogs::instance().message(Dialogs::Kind::Warning, mensagemSaldoCorte(texto, unidades, disponivel),
                                QStringLiteral(".:Erro:."), Dialogs::Button::Ok, Dialogs::Button::Ok, true);
    return false;
}

// The outcome travels through recusa: the lambda fills it and returns before any delete, and the
// message is shown only after the unit has ended. When this is the outermost transaction, the row
// lock is thus not held while the agent reads the dialog.
bool FinalizacaoAtendimento::excluiPedido(double sequencialPedido)
{
    QString recusa;
    m_connection.atomically([&] {
        // The FOR UPDATE in this query keeps the order row locked until the transaction ends, so
        // another session cannot change it between this check and the deletes.
        data::Query dependencias(m_connection, SqlDependenciasPedido);
        dependencias.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        dependencias.exec();
        if (dependencias.rowCount() > 0) {
            // The card reason is tested first, so an order with both a card payment and derived
            // orders shows the card message.
            if (dependencias.value(0, 0).toInt() == 1)
                recusa = MensagemExcluiComCartao;
            else if (dependencias.value(0, 1).toInt() == 1)
                recusa = MensagemExcluiComDerivados;
        }
        if (!recusa.isEmpty())
            return;
        // Dependents go first: distribution rows are located through the items, and the items
        // belong to the header.
        for (const QString &sql : {SqlExcluiDistribuicao, SqlExcluiItens, SqlExcluiPedido}) {
            data::Query q(m_connection, sql);
            q.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
            q.exec();
        }
        // Kept apart from the loop above because these statements have no order parameter to bind.
        for (const QString &sql : {SqlLimpaTempItem, SqlLimpaClausula91}) {
            data::Query q(m_connection, sql);
            q.exec();
        }
    });
    if (recusa.isEmpty())
        return true;
    Dialogs::aviso(recusa);
    return false;
}

// Counts what the database holds, which can differ from the item set the caller has in memory.
// finalizarPedido tests both for that reason.
int FinalizacaoAtendimento::itensArmazenados(double sequencialPedido)
{
    data::Query q(m_connection, SqlItensArmazenados);
    q.bind(QStringLiteral("P_SEQUENCIAL_PEDIDO"), sequencialPedido);
    q.exec();
    return q.scalar().toInt();
}

// Tests run in a fixed order, and the first failure ends the method. Up to the stored item count
// they write nothing, except that an empty item set goes straight to removal.
bool FinalizacaoAtendimento::finalizarPedido(const DadosPedido &p)
{
    const bool edicao = p.queryState == QStringLiteral("Edit");
    // Comes before the card check, so an altered order without items is judged by the dependency
    // rules of excluiPedido instead.
    if (!p.temItens)
        return excluiPedido(p.sequencialPedido);
    if (!verificaEdicaoCartao(p.queryState, p.tipoEspecieCobranca))
        return false;
    if (p.corteAutomatico) {
        // Each item is compared on its own and the loop stops at the first shortage, so the agent
        // learns of one product at a time.
        for (const ItemCorte &item : p.itens) {
            const QString texto = item.codigoProduto + QStringLiteral("-") + item.descricao;
            if (verificaSaldoCorte(texto, p.sequencialPedido, item.sequencialProduto, item.unidades, p.codigoEmpresa))
                continue;
            // The stock warning has already been shown by verificaSaldoCorte; this adds a second
            // message, and Abort() then leaves the method instead of returning false.
            if (p.distribuicaoRede) {
                Dialogs::aviso(MensagemSemSaldoDistribuicao);
                Abort();
            }
            return false;
        }
    }
    if (p.mixQuantidadePrevista && mixNaoAtingido(p.quantidadePrevista, p.totalQuantidadeItens)) {
        Dialogs::aviso(MensagemMixNaoAtingido);
        Abort();
    }
    if (ultrapassaLimitePedido(p.limite)) {
        Dialogs::aviso(MensagemLimitePedido);
        Abort();
    }
    // The caller's set has rows but none were stored. The result of the removal is not needed: the
    // ending reports false whether the order was removed or kept with its message.
    if (itensArmazenados(p.sequencialPedido) == 0) {
        excluiPedido(p.sequencialPedido);
        return false;
    }
    // The closing comes first, so an error there leaves the cuts unconfirmed. The returned FECHADO
    // is ignored: an altered order kept at 0 still counts as complete.
    if (edicao) {
        fechaPedidoEdicao(p.sequencialPedido, p.existeValorAbaixoMinimo, p.permiteSemFechar);
        confirmaCortesResgatados(m_connection);
        return true;
    }
    // For a new order this only asks for the verdict. When ending without closing is allowed, the
    // verdict could not stop anything here, so the server is not asked.
    if (!p.permiteSemFechar) {
        data::Query validar(m_connection, SqlValidarPedido);
        validar.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencialPedido);
        validar.exec();
        const QString erro = validar.scalar().toString();
        if (!erro.isEmpty())
            throw std::runtime_error(erro.toStdString());
    }
    return true;
}

// Both conditions are needed: a new card order passes, and so does an altered order with another
// charge kind.
bool FinalizacaoAtendimento::verificaEdicaoCartao(const QString &queryState, const QString &tipoEspecieCobranca)
{
    if (queryState != QStringLiteral("Edit") || tipoEspecieCobranca != QStringLiteral("CT"))
        return true;
    Dialogs::aviso(MensagemEdicaoCartao);
    return false;
}

// The verdict and the price flag combine as follows: no error and no low price gives 1; no error
// with a low price gives 0 without an exception; an error gives 0 if permiteSemFechar is set and
// otherwise throws.
int FinalizacaoAtendimento::fechaPedidoEdicao(double sequencialPedido, bool existeValorAbaixoMinimo,
                                              bool permiteSemFechar)
{
    int fechado = 0;
    m_connection.atomically([&] {
        data::Query validar(m_connection, SqlValidarPedido);
        validar.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        validar.exec();
        const QString erro = validar.scalar().toString();
        // Throwing inside the lambda ends the unit before the UPDATE below, so FECHADO keeps its
        // old value.
        if (!erro.isEmpty() && !permiteSemFechar)
            throw std::runtime_error(erro.toStdString());
        fechado = erro.isEmpty() && !existeValorAbaixoMinimo ? 1 : 0;
        data::Query grava(m_connection, SqlFechadoEdicao);
        grava.bind(QStringLiteral("FECHADO"), double(fechado));
        grava.bind(QStringLiteral("FECHOU"), double(fechado));
        grava.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
        grava.exec();
        // An order left at 0 gets no distribution, since it is not closed yet.
        if (fechado == 1) {
            data::Query gera(m_connection, SqlGeraDistribuicaoRede);
            gera.bind(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
            gera.exec();
        }
    });
    return fechado;
}

// Static and given its connection, so FinalizarOcorrencia can run it inside its own transaction
// without an object of this class.
void FinalizacaoAtendimento::confirmaCortesResgatados(data::Connection &connection)
{
    connection.atomically([&] {
        // The sequence matters: replication mode surrounds the item update, and key 91 is cleared
        // last because the update takes its item list from it.
        for (const QString &sql : {SqlModoReplicacao, SqlConfirmaCortes, SqlFimModoReplicacao, SqlLimpaClausula91}) {
            data::Query q(connection, sql);
            q.exec();
        }
    });
}

} // namespace orvex::sales
