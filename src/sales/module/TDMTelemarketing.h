#pragma once

#include "sales/module/TelemarketingOwner.h"
#include "data/DataSet.h"
#include "data/ProviderFlags.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// Product filters of the price list.
enum TFiltroProduto { fpPedidoAtual = 0, fpUltimasCompras = 1, fpJaComprados = 2, fpNuncaComprados = 3 };

// Every dataset of the module, declared once: its name, the kind of owner
// its events are forwarded to (Outro: none), the table its posts and
// deletes write, and that table's key (empty: read-only, or a key its owner
// sets). The members, their object names, dataSets() (the walk that opens or
// closes them all), the update tables, the key flags and the owner
// forwarding are made from this table; each group's set-up
// (TDMTelemarketing_<group>.cpp) gives the statement and the handlers, next
// to its SQL. Each cached dataset stands for the original query -> provider
// -> client dataset chain (Q_X / DSP_X / CDS_X).
#define ORVEX_TDMTELEMARKETING_DATASETS(X)                                                         \
    /* Parameters */                                                                              \
    X(cds_parametro, Outro, "", "")                                                                \
    X(Q_ParametrosVendas, Outro, "", "")                                                           \
    X(Q_ParametroVenda, Outro, "", "")                                                             \
    X(Q_Parametros, Outro, "", "")                                                                 \
    X(Q_ParametrosCallCenter, Outro, "", "")                                                       \
    X(Q_ParametroCallcenter, Outro, "", "")                                                        \
    /* Client, agent and header lookups */                                                        \
    X(CDS_Agente, Outro, "", "")                                                                   \
    X(CDS_ClientePedido, Outro, "", "")                                                            \
    X(CDS_Cliente, PerfilCliente, "", "")                                                          \
    X(cds_tabelapreco, Outro, "", "") /* statement set by ConsultaTabelaPreco */                   \
    X(Q_VerificaTabelaPrecoCliente, Outro, "", "")                                                 \
    X(CDS_CondicaoPagamento, Outro, "", "")                                                        \
    X(CDS_Categoria, Outro, "", "") /* statement set by buscaCategoriasPedido */                   \
    X(CDS_Cobranca, Outro, "", "")                                                                 \
    X(CDS_LocalEntrega, Outro, "", "")                                                             \
    X(CDS_ModalidadePadrao, Outro, "", "")                                                         \
    X(CDS_Campanha, Outro, "", "")                                                                 \
    X(CDS_AcordoComercial, Outro, "", "")                                                          \
    X(Q_TabelaCliente, Outro, "", "")                                                              \
    X(Q_UltimoPedido, Outro, "", "")                                                               \
    X(Q_EspecieCobranca, Outro, "", "")                                                            \
    X(Q_PercentualAgente, Outro, "", "")                                                           \
    X(Q_Representante, Outro, "", "")                                                              \
    X(Q_ClienteSintegra, Outro, "", "")                                                            \
    X(Q_Categoria_Limite, Outro, "", "")                                                           \
    X(Q_LimiteCliente, Outro, "", "")                                                              \
    /* Profile */                                                                                 \
    X(CDS_UltimasCompras, PerfilCliente, "ORVEX_VEN.PEDIDO", "") /* key set by the owner */        \
    X(CDS_Financeiro, PerfilCliente, "", "")                                                       \
    X(CDS_FinanceiroRede, PerfilCliente, "", "")                                                   \
    X(CDS_TitulosReceber, Outro, "", "")                                                           \
    X(CDS_DadosCredito, Outro, "", "") /* clients under key 1 of ORVEX.CLAUSULA_IN */              \
    X(Q_MatrizFilial, Outro, "", "")                                                               \
    X(CDS_Bloqueio, Outro, "", "")                                                                 \
    X(CDS_Ocorrencias, Outro, "", "")                                                              \
    X(CDS_BO, Outro, "", "")                                                                       \
    X(CDS_logoTipoAnaliseCredito, Outro, "", "")                                                   \
    X(CDS_Credito_Cliente, Outro, "", "")                                                          \
    X(CDS_Credito_Rede, Outro, "", "")                                                             \
    X(CDS_UltimasComprasProduto, Outro, "", "")                                                    \
    X(Q_GraficoFaturamento, Outro, "", "") /* clients under key 19, months under key 20 */         \
    X(Q_GraficoProdutoMes, Outro, "", "")                                                          \
    X(Q_GraficoProdutos, Outro, "", "")                                                            \
    /* Products, stock and prices */                                                              \
    X(CDS_ConsultaPrecos, Atendimento, "", "")                                                     \
    X(Q_PPL_TABELA_PRECO, Outro, "", "")                                                           \
    X(Q_ItensComprados, Outro, "", "")                                                             \
    X(Q_Linha, Outro, "", "")                                                                      \
    X(Q_Disponibilidade, Outro, "", "")                                                            \
    /* Order and items */                                                                         \
    X(CDS_Pedido, Atendimento, "ORVEX_VEN.PEDIDO", "SEQUENCIAL_PEDIDO")                            \
    X(CDS_ItemPedidoEdicao, Atendimento, "ORVEX_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO")        \
    X(CDS_TempItemPedido, Atendimento, "ORVEX_CRM.TEMP_ITEM_PEDIDO", "SEQUENCIAL_PRODUTO")         \
    X(Q_ItemPedido, Outro, "", "")                                                                 \
    X(Q_ValorTotalPedido, Outro, "", "")                                                           \
    X(CDS_ItemDistribuicaoRede, Atendimento, "ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE", "ID_PEDIDO_DISTRIBUICAO_REDE") \
    X(Q_LocalizaColuna, Outro, "", "")

// The telemarketing data module: every dataset the call screen and the
// customer profile work on, on the primary connection, and the lookup
// routines that build statements at run time.
//
// One DataSet holds the statement, the update table and the cache, and
// writes every post and delete at once. Plain queries (Q_X without a cached
// twin) are DataSets used read-only.
//
// Not a singleton: each creator (call screen, customer profile, the client
// queue's category check) owns its instance, sets the shared reference
// (setDMTelemarketing) to it and clears it before freeing the instance.
// Creating and destroying an instance empties this session's temporary items.
//
// Posts and deletes that the screens start go through post()/deleteRecord()
// of this module so that a failed write opens the reconcile dialog.
class TDMTelemarketing : public QObject {
    Q_OBJECT
public:
    // `owner` receives the forwarded events of its kind (may be null); it
    // must outlive the module. Throws DatabaseError when the temporary items
    // cannot be emptied.
    explicit TDMTelemarketing(TelemarketingOwner *owner = nullptr, QObject *parent = nullptr);
    TDMTelemarketing(TelemarketingOwner *owner, data::Connection &connection, QObject *parent = nullptr);
    ~TDMTelemarketing() override;

    TelemarketingOwner *owner() const { return m_owner; }
    // Installs the object that receives the forwarded events of its kind
    // (nullptr: none). A form creates its rule object (a plain object of this
    // tier) and installs it here; the rule object must outlive the module or
    // be uninstalled first.
    void setOwner(TelemarketingOwner *owner) { m_owner = owner; }
    data::Connection &connection() const { return m_connection; }

    // "Insert" or "Edit", set by the call screen (setQueryState).
    QString Query_State;
    // The item set of the mode: CDS_TempItemPedido ("Insert") or
    // CDS_ItemPedidoEdicao ("Edit"). DTS_Item is what controls bind to: the
    // same dataset (controls bind to datasets directly).
    data::DataSet *CDS_Item = nullptr;
    data::DataSet *DTS_Item = nullptr;

    // ---- Datasets, one member per row of ORVEX_TDMTELEMARKETING_DATASETS.
#define ORVEX_TDM_MEMBRO(nome, dono, tabela, chave) data::DataSet nome;
    ORVEX_TDMTELEMARKETING_DATASETS(ORVEX_TDM_MEMBRO)
#undef ORVEX_TDM_MEMBRO

    // Every dataset of the module, in the table's order: the walk that opens
    // or closes them all.
    QList<data::DataSet *> dataSets() const;
    // The owner kind that gets `dataSet`'s events (Outro for none).
    TelemarketingOwner::Kind ownerKindOf(const data::DataSet &dataSet) const;

    // Replaces key 20 of ORVEX.CLAUSULA_IN by one row per day from today
    // minus 335 days to today (the months of the charts).
    void Q_ClausulaInGraficos();

    // ---- Routines

    // Product keys of the client's orders with the current representative in
    // the company (those of the purchase list only, for fpUltimasCompras),
    // joined by ", "; empty when none. Client, representative and company are
    // those of the last ConsultaTabelaPreco.
    QString retornaListaProdutos(TFiltroProduto filtroProduto);
    // Product keys of the price list rows in promotion or with cuts, joined by " , ".
    QString retornaPedidosCortesPromocao();
    // Reloads cds_tabelapreco: the client's own tables when it has any (plus
    // ASequencialTabelaPreco), else the representative's tables plus
    // ASequencialTabelaPreco (only the company's when tables are
    // decentralized and no table is given). Each row carries SITUACAO.
    void ConsultaTabelaPreco(double ACodigoCliente, double ACodigoRepresentante, double ATabelaPrecoDescentralizada,
                             double ACodigoEmpresa, double ASequencialTabelaPreco);
    // Reloads CDS_Categoria by the company's FILTRO_CATEGORIA_PEDIDO and
    // returns its first category; 0 after a warning when none qualifies.
    double buscaCategoriasPedido(double codigoEmpresa, double codigoRepresentante, double codigoCliente);
    // The order category's TOLERANCIA (percent over the credit limit); 0
    // when the category has none or does not exist.
    double toleranciaCategoria(const QVariant &sequencialCategoriaPedido);
    // The default charge kind: the client's (its default first), else that
    // of its last invoiced order of the category, else the company's default.
    double buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente, double codigoCategoria,
                                      double sequencialCondicaoPagamento);
    // Provider-flag helpers (see orvex::data::SetFlagKey / SetFlagField).
    void SetFlagKey(data::DataSet &dataSet, const QStringList &Keys);
    void SetFlagField(data::DataSet &dataSet, const QStringList &Field, data::ProviderFlags Flags);

    // Posts the record of `dataSet` (written at once). When the write fails,
    // the reconcile dialog shows the server's message and asks whether to keep
    // the edit (the record stays in edit) or revert the row; either way the
    // post ends with the silent abort, so callers stop.
    void post(data::DataSet &dataSet);
    // Deletes the current record of `dataSet`; a failed delete shows the
    // server's message, keeps the row and ends with the silent abort.
    void deleteRecord(data::DataSet &dataSet);

    // The text for the user of a failed write: the message after an
    // "ORVEX-2000n: " prefix of an application error, else the error's text.
    static QString mensagemErro(const std::exception &error);

private:
    void setUpParametros();
    void setUpLookups();
    void setUpPerfil();
    void setUpPrecos();
    void setUpPedido();
    void setUpItens();
    void setUpDistribuicao();
    void limpaTempItem();
    // Forwards an event of `dataSet` to the owner when the owner is of the
    // kind the table gives that dataset.
    void forward(const data::DataSet &dataSet, const std::function<void(TelemarketingOwner &)> &call);
    // Marks the table's key of `dataSet` as its provider key.
    void marcaChave(data::DataSet &dataSet);
    void reconcile(data::DataSet &dataSet, const std::exception &error);
    void refreshParametrosVendas(double codigoEmpresa);

    TelemarketingOwner *m_owner;
    data::Connection &m_connection;
    // Client, representative and company of the last ConsultaTabelaPreco:
    // its statement carries them as text, so they are kept here.
    double m_clienteTabelaPreco = 0;
    double m_representanteTabelaPreco = 0;
    double m_empresaTabelaPreco = 0;
    // Whether the temporary item being posted held changes (see setUpItens).
    bool m_tempItemAlterado = false;
};

// The shared module reference. Each creator sets it to the instance it
// creates and clears it before freeing that instance; an instance being
// destroyed clears it too when it still names it, so it never names a freed
// module. Kept for the screens still to come (call screen, customer profile,
// order editor), whose dialogs reach their creator's module through it; the
// category check of the start of a call sets it like every creator.
TDMTelemarketing *DMTelemarketing();
void setDMTelemarketing(TDMTelemarketing *module);

} // namespace orvex::sales
