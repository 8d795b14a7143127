#pragma once

#include "TelemarketingOwner.h"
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

// The telemarketing data module: every dataset the call screen and the
// customer profile work on, on the primary connection, and the lookup
// routines that build statements at run time.
//
// Each cached dataset stands for the original query → provider → client
// dataset chain (Q_X / DSP_X / CDS_X): one DataSet holds the statement, the
// update table and the cache, and writes every post and delete at once.
// Plain queries (Q_X without a cached twin) are DataSets used read-only.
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
    data::Connection &connection() const { return m_connection; }

    // "Insert" or "Edit", set by the call screen (setQueryState).
    QString Query_State;
    // The item set of the mode: CDS_TempItemPedido ("Insert") or
    // CDS_ItemPedidoEdicao ("Edit"). DTS_Item is what controls bind to: the
    // same dataset (controls bind to datasets directly).
    data::DataSet *CDS_Item = nullptr;
    data::DataSet *DTS_Item = nullptr;

    // ---- Parameters
    data::DataSet cds_parametro;            // Q_Parametro / DSP_Parametro
    data::DataSet Q_ParametrosVendas;
    data::DataSet Q_ParametroVenda;
    data::DataSet Q_Parametros;
    data::DataSet Q_ParametrosCallCenter;
    data::DataSet Q_ParametroCallcenter;

    // ---- Client, agent and header lookups
    data::DataSet CDS_Agente;               // Q_Agente
    data::DataSet CDS_ClientePedido;        // Q_ClientePedido
    data::DataSet CDS_Cliente;              // Q_Cliente
    data::DataSet cds_tabelapreco;          // Q_TabelaPreco (statement set by ConsultaTabelaPreco)
    data::DataSet Q_VerificaTabelaPrecoCliente;
    data::DataSet CDS_CondicaoPagamento;    // Q_CondicaoPagamento
    data::DataSet CDS_Categoria;            // Q_Categoria (statement set by buscaCategoriasPedido)
    data::DataSet CDS_Cobranca;             // Q_Cobranca
    data::DataSet CDS_LocalEntrega;         // Q_LocalEntrega
    data::DataSet CDS_ModalidadePadrao;     // Q_ModalidadePadrao
    data::DataSet CDS_Campanha;             // Q_Campanha
    data::DataSet CDS_AcordoComercial;      // Q_AcordoComercial
    data::DataSet Q_TabelaCliente;
    data::DataSet Q_UltimoPedido;
    data::DataSet Q_EspecieCobranca;
    data::DataSet Q_PercentualAgente;
    data::DataSet Q_Representante;
    data::DataSet Q_ClienteSintegra;
    data::DataSet Q_Categoria_Limite;
    data::DataSet Q_LimiteCliente;

    // ---- Profile
    data::DataSet CDS_UltimasCompras;       // Q_UltimasCompras; update table ORVEX_VEN.PEDIDO, key set by the owner
    data::DataSet CDS_Financeiro;           // Q_Financeiro
    data::DataSet CDS_FinanceiroRede;       // Q_FinanceiroRede
    data::DataSet CDS_TitulosReceber;       // Q_TitulosReceber
    data::DataSet CDS_DadosCredito;         // Q_DadosCredito (clients under key 1 of ORVEX.CLAUSULA_IN)
    data::DataSet Q_MatrizFilial;
    data::DataSet CDS_Bloqueio;             // Q_Bloqueio
    data::DataSet CDS_Ocorrencias;          // Q_Ocorrencias
    data::DataSet CDS_BO;                   // Q_BO
    data::DataSet CDS_logoTipoAnaliseCredito; // Q_logoTipoAnaliseCredito
    data::DataSet CDS_Credito_Cliente;      // Q_Credito_Cliente
    data::DataSet CDS_Credito_Rede;         // Q_Credito_Rede
    data::DataSet CDS_UltimasComprasProduto; // Q_UltimasComprasProduto
    data::DataSet Q_GraficoFaturamento;     // clients under key 19, months under key 20
    data::DataSet Q_GraficoProdutoMes;
    data::DataSet Q_GraficoProdutos;

    // ---- Products, stock and prices
    data::DataSet CDS_ConsultaPrecos;       // Q_ConsultaPrecos
    data::DataSet Q_PPL_TABELA_PRECO;
    data::DataSet Q_ItensComprados;
    data::DataSet Q_Linha;
    data::DataSet Q_Disponibilidade;

    // ---- Order and items
    data::DataSet CDS_Pedido;               // Q_Pedido → ORVEX_VEN.PEDIDO by SEQUENCIAL_PEDIDO
    data::DataSet CDS_ItemPedidoEdicao;     // Q_ItemPedidoEdicao → ORVEX_VEN.ITEM_PEDIDO by SEQUENCIAL_ITEM_PEDIDO
    data::DataSet CDS_TempItemPedido;       // Q_TempItemPedido → ORVEX_CRM.TEMP_ITEM_PEDIDO by SEQUENCIAL_PRODUTO
    data::DataSet Q_ItemPedido;
    data::DataSet Q_ValorTotalPedido;
    data::DataSet CDS_ItemDistribuicaoRede; // Q_ItemDistribuicaoRede → ORVEX_VEN.PEDIDO_DISTRIBUICAO_REDE by ID_PEDIDO_DISTRIBUICAO_REDE
    data::DataSet Q_LocalizaColuna;

    // Every dataset of the module, for checks and smoke tests.
    QList<data::DataSet *> dataSets() const;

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
    // Forwards an event to the owner when it is of `kind`.
    void forward(TelemarketingOwner::Kind kind, const std::function<void(TelemarketingOwner &)> &call);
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
// module.
TDMTelemarketing *DMTelemarketing();
void setDMTelemarketing(TDMTelemarketing *module);

} // namespace orvex::sales
