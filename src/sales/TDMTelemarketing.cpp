/*
 * Holds the datasets behind the telemarketing windows on one shared connection and gives those
 * windows common ways to write, delete and report errors. The constructor names the datasets, runs
 * the setUp methods and empties the session's temporary order items; the destructor empties them
 * again. A global pointer, set from outside, lets other code reach the current module, and a
 * module clears it on destruction if it is still the registered one. Events go to the owner
 * through forward. When the server refuses a post or a delete, the user is told and the operation
 * ends in Abort, so the caller's following steps do not run.
 */
#include "TDMTelemarketing.h"

#include "data/Connection.h"
#include "data/DataSetError.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "db/Database.h"
#include "core/Dialogs.h"
#include "core/EAbort.h"

#include <QRegularExpression>

namespace orvex::sales {

namespace {

// Does not own the module. It is null until setDMTelemarketing is called and again once the
// registered module is destroyed.
TDMTelemarketing *g_module = nullptr;

// The temporary items are session-private, so this empties only the rows
// of this connection's session.
const QString SqlLimpaTempItem = QStringLiteral(" DELETE FROM orvex_crm.temp_item_pedido i");

} // namespace

// Can return null, when no module is registered.
TDMTelemarketing *DMTelemarketing()
{
    return g_module;
}

// Only swaps the pointer; the module registered before is neither deleted nor told. The
// constructors do not register the object, so whoever creates a module has to call this.
void setDMTelemarketing(TDMTelemarketing *module)
{
    g_module = module;
}

// Uses the application's connection. The other constructor accepts any connection and does the
// actual work.
TDMTelemarketing::TDMTelemarketing(TelemarketingOwner *owner, QObject *parent)
    : TDMTelemarketing(owner, db::connection(), parent)
{
}

// All datasets share one connection, which matters because the temporary items are visible only to
// the session that wrote them. The module keeps a reference to the connection and uses it in the
// destructor, so the connection object must outlive it. The owner may be null; forward checks for
// that. C++ initializes members in the order of their declaration, whatever the order written
// here.
TDMTelemarketing::TDMTelemarketing(TelemarketingOwner *owner, data::Connection &connection, QObject *parent)
    : QObject(parent)
    , cds_parametro(connection)
    , Q_ParametrosVendas(connection)
    , Q_ParametroVenda(connection)
    , Q_Parametros(connection)
    , Q_ParametrosCallCenter(connection)
    , Q_ParametroCallcenter(connection)
    , CDS_Agente(connection)
    , CDS_ClientePedido(connection)
    , CDS_Cliente(connection)
    , cds_tabelapreco(connection)
    , Q_VerificaTabelaPrecoCliente(connection)
    , CDS_CondicaoPagamento(connection)
    , CDS_Categoria(connection)
    , CDS_Cobranca(connection)
    , CDS_LocalEntrega(connection)
    , CDS_ModalidadePadrao(connection)
    , CDS_Campanha(connection)
    , CDS_AcordoComercial(connection)
    , Q_TabelaCliente(connection)
    , Q_UltimoPedido(connection)
    , Q_EspecieCobranca(connection)
    , Q_PercentualAgente(connection)
    , Q_Representante(connection)
    , Q_ClienteSintegra(connection)
    , Q_Categoria_Limite(connection)
    , Q_LimiteCliente(connection)
    , CDS_UltimasCompras(connection)
    , CDS_Financeiro(connection)
    , CDS_FinanceiroRede(connection)
    , CDS_TitulosReceber(connection)
    , CDS_DadosCredito(connection)
    , Q_MatrizFilial(connection)
    , CDS_Bloqueio(connection)
    , CDS_Ocorrencias(connection)
    , CDS_BO(connection)
    , CDS_logoTipoAnaliseCredito(connection)
    , CDS_Credito_Cliente(connection)
    , CDS_Credito_Rede(connection)
    , CDS_UltimasComprasProduto(connection)
    , Q_GraficoFaturamento(connection)
    , Q_GraficoProdutoMes(connection)
    , Q_GraficoProdutos(connection)
    , CDS_ConsultaPrecos(connection)
    , Q_PPL_TABELA_PRECO(connection)
    , Q_ItensComprados(connection)
    , Q_Linha(connection)
    , Q_Disponibilidade(connection)
    , CDS_Pedido(connection)
    , CDS_ItemPedidoEdicao(connection)
    , CDS_TempItemPedido(connection)
    , Q_ItemPedido(connection)
    , Q_ValorTotalPedido(connection)
    , CDS_ItemDistribuicaoRede(connection)
    , Q_LocalizaColuna(connection)
    , m_owner(owner)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("DMTelemarketing"));
    // The datasets are plain members and have no object name until this table gives them one. A
    // dataset added to the class needs an entry here as well as in the initializer list and in
    // dataSets().
    const std::pair<data::DataSet *, const char *> names[] = {
        {&cds_parametro, "cds_parametro"}, {&Q_ParametrosVendas, "Q_ParametrosVendas"},
        {&Q_ParametroVenda, "Q_ParametroVenda"}, {&Q_Parametros, "Q_Parametros"},
        {&Q_ParametrosCallCenter, "Q_ParametrosCallCenter"}, {&Q_ParametroCallcenter, "Q_ParametroCallcenter"},
        {&CDS_Agente, "CDS_Agente"}, {&CDS_ClientePedido, "CDS_ClientePedido"}, {&CDS_Cliente, "CDS_Cliente"},
        {&cds_tabelapreco, "cds_tabelapreco"}, {&Q_VerificaTabelaPrecoCliente, "Q_VerificaTabelaPrecoCliente"},
        {&CDS_CondicaoPagamento, "CDS_CondicaoPagamento"}, {&CDS_Categoria, "CDS_Categoria"},
        {&CDS_Cobranca, "CDS_Cobranca"}, {&CDS_LocalEntrega, "CDS_LocalEntrega"},
        {&CDS_ModalidadePadrao, "CDS_ModalidadePadrao"}, {&CDS_Campanha, "CDS_Campanha"},
        {&CDS_AcordoComercial, "CDS_AcordoComercial"}, {&Q_TabelaCliente, "Q_TabelaCliente"},
        {&Q_UltimoPedido, "Q_UltimoPedido"}, {&Q_EspecieCobranca, "Q_EspecieCobranca"},
        {&Q_PercentualAgente, "Q_PercentualAgente"}, {&Q_Representante, "Q_Representante"},
        {&Q_ClienteSintegra, "Q_ClienteSintegra"}, {&Q_Categoria_Limite, "Q_Categoria_Limite"},
        {&Q_LimiteCliente, "Q_LimiteCliente"}, {&CDS_UltimasCompras, "CDS_UltimasCompras"},
        {&CDS_Financeiro, "CDS_Financeiro"}, {&CDS_FinanceiroRede, "CDS_FinanceiroRede"},
        {&CDS_TitulosReceber, "CDS_TitulosReceber"}, {&CDS_DadosCredito, "CDS_DadosCredito"},
        {&Q_MatrizFilial, "Q_MatrizFilial"}, {&CDS_Bloqueio, "CDS_Bloqueio"},
        {&CDS_Ocorrencias, "CDS_Ocorrencias"}, {&CDS_BO, "CDS_BO"},
        {&CDS_logoTipoAnaliseCredito, "CDS_logoTipoAnaliseCredito"},
        {&CDS_Credito_Cliente, "CDS_Credito_Cliente"}, {&CDS_Credito_Rede, "CDS_Credito_Rede"},
        {&CDS_UltimasComprasProduto, "CDS_UltimasComprasProduto"},
        {&Q_GraficoFaturamento, "Q_GraficoFaturamento"}, {&Q_GraficoProdutoMes, "Q_GraficoProdutoMes"},
        {&Q_GraficoProdutos, "Q_GraficoProdutos"}, {&CDS_ConsultaPrecos, "CDS_ConsultaPrecos"},
        {&Q_PPL_TABELA_PRECO, "Q_PPL_TABELA_PRECO"}, {&Q_ItensComprados, "Q_ItensComprados"},
        {&Q_Linha, "Q_Linha"}, {&Q_Disponibilidade, "Q_Disponibilidade"}, {&CDS_Pedido, "CDS_Pedido"},
        {&CDS_ItemPedidoEdicao, "CDS_ItemPedidoEdicao"}, {&CDS_TempItemPedido, "CDS_TempItemPedido"},
        {&Q_ItemPedido, "Q_ItemPedido"}, {&Q_ValorTotalPedido, "Q_ValorTotalPedido"},
        {&CDS_ItemDistribuicaoRede, "CDS_ItemDistribuicaoRede"}, {&Q_LocalizaColuna, "Q_LocalizaColuna"},
    };
    for (const auto &[dataSet, name] : names)
        dataSet->setObjectName(QString::fromLatin1(name));

    setUpParametros();
    setUpLookups();
    setUpPerfil();
    setUpPrecos();
    setUpPedido();
    setUpItens();
    setUpDistribuicao();

    // The temporary rows live as long as the session, not the module, so an earlier module on the
    // same connection may have left some. An error here propagates, and the module is then not
    // constructed.
    limpaTempItem();
}

TDMTelemarketing::~TDMTelemarketing()
{
    // The check matters when modules overlap: if A is registered, then B, and A is destroyed
    // afterwards, the pointer must go on naming B.
    if (g_module == this)
        g_module = nullptr;
    // A connection that is gone has no session rows left to empty.
    try {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // for that reason a failed delete is swallowed. Rows left behind are emptied when the next
        // module is constructed on the same session.
        if (m_connection.isOpen())
            limpaTempItem();
    } catch (...) {
    }
}

// The method is const but hands out pointers through which the datasets can be changed, hence the
// const_cast. The pointers refer to members and are valid only while the module lives.
QList<data::DataSet *> TDMTelemarketing::dataSets() const
{
    QList<data::DataSet *> list;
    auto *self = const_cast<TDMTelemarketing *>(this);
    list << &self->cds_parametro << &self->Q_ParametrosVendas << &self->Q_ParametroVenda << &self->Q_Parametros
         << &self->Q_ParametrosCallCenter << &self->Q_ParametroCallcenter << &self->CDS_Agente
         << &self->CDS_ClientePedido << &self->CDS_Cliente << &self->cds_tabelapreco
         << &self->Q_VerificaTabelaPrecoCliente << &self->CDS_CondicaoPagamento << &self->CDS_Categoria
         << &self->CDS_Cobranca << &self->CDS_LocalEntrega << &self->CDS_ModalidadePadrao << &self->CDS_Campanha
         << &self->CDS_AcordoComercial << &self->Q_TabelaCliente << &self->Q_UltimoPedido
         << &self->Q_EspecieCobranca << &self->Q_PercentualAgente << &self->Q_Representante
         << &self->Q_ClienteSintegra << &self->Q_Categoria_Limite << &self->Q_LimiteCliente
         << &self->CDS_UltimasCompras << &self->CDS_Financeiro << &self->CDS_FinanceiroRede
         << &self->CDS_TitulosReceber << &self->CDS_DadosCredito << &self->Q_MatrizFilial << &self->CDS_Bloqueio
         << &self->CDS_Ocorrencias << &self->CDS_BO << &self->CDS_logoTipoAnaliseCredito
         << &self->CDS_Credito_Cliente << &self->CDS_Credito_Rede << &self->CDS_UltimasComprasProduto
         << &self->Q_GraficoFaturamento << &self->Q_GraficoProdutoMes << &self->Q_GraficoProdutos
         << &self->CDS_ConsultaPrecos << &self->Q_PPL_TABELA_PRECO << &self->Q_ItensComprados << &self->Q_Linha
         << &self->Q_Disponibilidade << &self->CDS_Pedido << &self->CDS_ItemPedidoEdicao
         << &self->CDS_TempItemPedido << &self->Q_ItemPedido << &self->Q_ValorTotalPedido
         << &self->CDS_ItemDistribuicaoRede << &self->Q_LocalizaColuna;
    return list;
}

// Deletes without a condition, so items of an order still being entered in this session would go
// too.
void TDMTelemarketing::limpaTempItem()
{
    data::Query q(m_connection, SqlLimpaTempItem);
    q.exec();
}

// Calls the owner synchronously, and only when it is of the kind the event is meant for. With no
// owner or one of another kind, the event is dropped without notice.
void TDMTelemarketing::forward(TelemarketingOwner::Kind kind, const std::function<void(TelemarketingOwner &)> &call)
{
    if (m_owner && m_owner->ownerKind() == kind)
        call(*m_owner);
}

// The data:: qualifier is essential: without it the name would resolve to this method, which would
// then call itself without end.
void TDMTelemarketing::SetFlagKey(data::DataSet &dataSet, const QStringList &Keys)
{
    data::SetFlagKey(dataSet, Keys);
}

void TDMTelemarketing::SetFlagField(data::DataSet &dataSet, const QStringList &Field, data::ProviderFlags Flags)
{
    data::SetFlagField(dataSet, Field, Flags);
}

// Picks the text to show by the type of the error. For instance, a server error with SQLSTATE
// P0001 and the text "ORVEX-20001: Limite excedido" gives "Limite excedido". P0001 is the state
// PostgreSQL uses for RAISE EXCEPTION; with any other state the text stays complete, even if it
// begins the same way.
QString TDMTelemarketing::mensagemErro(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const data::DatabaseError *>(&error)) {
        // Static, so the pattern is built once. It covers the numbers 20000 to 20009 at the start
        // of the text only; "ORVEX-20010: " does not match and would remain visible.
        static const QRegularExpression prefix(QStringLiteral("^ORVEX-2000\\d: "));
        QString text = db->serverMessage();
        if (db->sqlState() == QLatin1String("P0001")) {
            const QRegularExpressionMatch m = prefix.match(text);
            if (m.hasMatch())
                text = text.mid(m.capturedLength());
        }
        return text;
    }
    if (const auto *ds = dynamic_cast<const data::DataSetError *>(&error))
        return ds->message();
    return QString::fromUtf8(error.what());
}

// Only decides what happens to the edited record. Yes leaves it as it is for correction, and any
// other answer cancels the edit. It returns normally in both cases; stopping the caller is left to
// post.
void TDMTelemarketing::reconcile(data::DataSet &dataSet, const std::exception &error)
{
    const QString text = mensagemErro(error)
        + QStringLiteral("\n\nNão foi possível gravar o registro. Deseja manter a alteração para corrigi-la?"
                         "\n(Não: desfaz a alteração do registro)");
    const Dialogs::Button answer = Dialogs::confirm(text, Dialogs::Buttons(Dialogs::Button::Yes | Dialogs::Button::No),
                                                    Dialogs::Button::Yes, QStringLiteral("Erro ao gravar"));
    if (answer != Dialogs::Button::Yes)
        dataSet.cancel();
}

// Returns normally only if the record was written or there was nothing to write. Callers can
// therefore put steps that depend on the saved record right after the call.
void TDMTelemarketing::post(data::DataSet &dataSet)
{
    if (!dataSet.isEditing())
        return;
    try {
        dataSet.post();
    } catch (const EAbort &) {
        // An abort is a silent stop, so it passes on without a dialog.
        throw;
    } catch (const data::DatabaseError &e) {
        reconcile(dataSet, e);
        // Needed even when the user chose to keep the changes: the record is still unsaved, and
        // the caller must not carry on as if it were written.
        Abort();
    } catch (const data::DataSetError &e) {
        // The dataset layer's own refusals of a write (a row another user
        // changed or deleted) are reconciled like the server's; a refusal
        // raised before the write leaves the record in edit the same way.
        if (!dataSet.isEditing())
            throw;
        // Reached only while the record is still in edit. Otherwise there is no change to keep or
        // undo, so the question would be pointless and the error has gone on to the caller
        // instead.
        reconcile(dataSet, e);
        Abort();
    }
}

// Shows server errors in a plain message, since a failed delete leaves no edit to keep or discard,
// and then aborts. Unlike in post, a DataSetError is not handled here and reaches the caller.
void TDMTelemarketing::deleteRecord(data::DataSet &dataSet)
{
    try {
        dataSet.deleteRecord();
    } catch (const EAbort &) {
        throw;
    } catch (const data::DatabaseError &e) {
        Dialogs::error(mensagemErro(e), QStringLiteral("Erro ao excluir"));
        Abort();
    }
}

} // namespace orvex::sales
