#pragma once

#include "sales/module/TelemarketingOwner.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

class TDMTelemarketing;

// Which header lookups may be used while items are entered: payment
// condition (DBLookupComboBox1), price table (DBLookupTabelaPreco), agent
// (DBLookupComboBoxSelecionaAgente) and category (DBLookupComboBox3).
struct BloqueioCabecalho {
    bool condicao = true;
    bool tabela = true;
    bool agente = true;
    bool categoria = true;
};

// The rules every order item of a call passes: one object, installed as the
// owner of a telemarketing data module (the call screen's, or the order
// editor's), receives the events of both item sets: CDS_TempItemPedido, the
// call's temporary items, and CDS_ItemPedidoEdicao, the stored items of an
// order being altered. H below is the order header (CDS_Pedido of the same
// module), S the item row being posted.
//
// A refusal shows its message through the Dialogs service and throws
// EAbort; the row stays in edit with what the handler wrote before the
// refusal. Database errors propagate unchanged.
//
// Events this object does not handle, and every event after it handled it,
// go on to `proximo` (another rule object, or the screen), so several rule
// objects can share one module.
class RegrasItemPedido : public TelemarketingOwner {
public:
    // `codigoEmpresa` is the desk's company (the company the prices are
    // asked for). `dm` and `proximo` must outlive this object.
    RegrasItemPedido(TDMTelemarketing &dm, double codigoEmpresa, TelemarketingOwner *proximo = nullptr);

    Kind ownerKind() const override { return Kind::Atendimento; }
    TelemarketingOwner *proximo() const { return m_proximo; }
    void setProximo(TelemarketingOwner *proximo) { m_proximo = proximo; }

    // ---- Fields of the call screen these rules keep.
    // Net weight of the product of the item being posted (0 when unknown).
    double xPeso = 0;
    // Product line of the last posted item.
    QVariant sequencial_linha;
    // Order value the credit checks used on the last post.
    double valor_total_pedido = 0;

    // ---- What the rules need of the screen. An empty hook does nothing
    // (a question answered "no").
    // The price table negotiates an expected quantity for the whole order.
    std::function<bool()> vExibirQtdeNegociadaMixProduto;
    // Whether the price table's floors and ceilings apply; empty: the
    // configuration's UTILIZA_TABELA_PRECO is 1 (false on any error).
    std::function<bool()> ValidaTabelaPreco;
    // The item dialog's quantity entry takes the focus, when the dialog is
    // shown and the entry can take it.
    std::function<void()> focaQuantidadeItem;
    // The unit-price column of the item grid takes the focus.
    std::function<void()> focaValorUnitario;
    // Applies which header lookups are enabled.
    std::function<void(const BloqueioCabecalho &)> aplicaBloqueioCabecalho;
    // Enables "Editar Registro" and "Excluir Registro" (or disables them).
    std::function<void(bool)> habilitaBotoesItem;

    // ---- Dataset events.
    // The checks of a temporary item row, in order: discount code, line,
    // product key, net weight, tolerance, quantity and unit price, total,
    // order value, credit blocks, price function and price rules (quantity
    // above 0), billing product.
    void CDS_TempItemPedidoBeforePost(data::DataSet &item) override;
    // The same checks for a stored item, without the quantity and zero-price
    // refusals; a network order's item is linked to its distribution after
    // it is written (CDS_ItemPedidoEdicaoAfterPost).
    void CDS_ItemPedidoEdicaoBeforePost(data::DataSet &item) override;
    void CDS_ItemPedidoEdicaoAfterPost(data::DataSet &item) override;
    // Refuses deleting a stored item that an automatic cut reduced to 0.
    void CDS_ItemPedidoEdicaoBeforeDelete(data::DataSet &item) override;
    // Remaining mix; after a post also bloqueiaCabecalho.
    void CDS_TempItemPedidoAfterOpen(data::DataSet &itens) override;
    void CDS_TempItemPedidoAfterPost(data::DataSet &itens) override;
    // "Editar Registro" and "Excluir Registro" follow the current record.
    void CDS_TempItemPedidoAfterScroll(data::DataSet &itens) override;
    // The temporary items are factored by the header's price table.
    void Q_TempItemPedidoBeforeOpen(data::DataSet &itens) override;

    // Events for the rule objects or the screen after this one.
    void CDS_ConsultaPrecosAfterOpen(data::DataSet &ds) override;
    void CDS_PedidoAfterInsert(data::DataSet &ds) override;
    void CDS_PedidoBeforePost(data::DataSet &ds) override;
    void Q_TempItemPedidoAfterScroll(data::DataSet &ds) override;
    void CDS_ItemDistribuicaoRedeBeforePost(data::DataSet &ds) override;

    // ---- Routines.
    // VALOR_TOTAL of `item`: quantity × unit price (× xPeso for a product
    // kept in "KG" sold by unit), to the cent with ties to even. Refuses an
    // item without SEQUENCIAL_PRODUTO. Puts the row into edit when it is not.
    void calculaValorTotal(data::DataSet &item);
    // Refuses unit price `u` above the maximum `m` (the released price `l`,
    // when above 0, lifts the ceiling) unless u is 0 or a campaign is
    // selected in the header. Code and description are `item`'s.
    void verificaPrecoMaximo(const data::DataSet &item, double u, double l, double m);
    // Which header lookups are enabled now: while the temporary set is open,
    // exactly when it is empty; while it is closed, all of them. In "Edit"
    // the agent, condition and category stay locked (the order's own).
    // Applies the answer through aplicaBloqueioCabecalho and returns it.
    BloqueioCabecalho bloqueiaCabecalho();
    // "Insert" only: deletes every temporary row, each at once.
    void limpaTempItem();

    // The discount code for a grid label: "+%" AP, "+$" AV, "-%" DP, "-$"
    // DV; any other label keeps `codigoAtual`.
    static QVariant codigoAcrescimoDesconto(const QString &label, const QVariant &codigoAtual);
    // "%.4F": four decimals, decimal comma, no thousands separator ("10,0000").
    static QString formata4(double valor);
    // The currency with four decimals, an ordinary space after the symbol
    // ("R$ 12,0000").
    static QString moeda4(double valor);

    static const QString MensagemQuantidadeInvalida;   // + the quantity
    static const QString MensagemValorZerado;
    static const QString MensagemSemProduto;
    static const QString MensagemLimiteCredito;
    static const QString MensagemLimitePedido;
    static const QString MensagemNaoLiberado;
    static const QString MensagemCorteAutomatico;

private:
    struct Produto;
    void postaItem(data::DataSet &item, bool temporario);
    void calculaValorTotal(data::DataSet &item, const QVariant &codigoUnidadeMedida);
    void calculaValorTotalPedido(data::DataSet &item);
    void verificaCredito(double tolerancia);
    void verificaPrecos(data::DataSet &item, bool temporario);
    void recusaPiso(data::DataSet &item, double piso);
    bool campanhaSelecionada() const;
    bool validaTabelaPreco() const;
    bool insercao() const;
    void restanteMix();
    template <typename F>
    void segue(F call)
    {
        if (m_proximo)
            call(*m_proximo);
    }

    TDMTelemarketing &m_dm;
    double m_codigoEmpresa;
    TelemarketingOwner *m_proximo;
    // The stored item whose distribution link is written after its post.
    bool m_vinculoPendente = false;
};

} // namespace orvex::sales
