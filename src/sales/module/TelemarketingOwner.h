#pragma once

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

// The screen that created a telemarketing data module. The module forwards
// to it the dataset events that carry the screen's own rules, and only the
// events meant for its kind: the call screen gets the order, item, price
// list and distribution events, the customer profile the purchase list,
// credit and registration events. A creator that is neither (the client
// queue asking for categories) gets nothing.
//
// Handlers may throw to refuse (a Before* handler that throws stops the
// operation, as the dataset layer documents).
class TelemarketingOwner {
public:
    enum class Kind { Atendimento, PerfilCliente, Outro };

    virtual ~TelemarketingOwner() = default;
    virtual Kind ownerKind() const = 0;

    // Call screen (Kind::Atendimento).
    virtual void CDS_ConsultaPrecosAfterOpen(data::DataSet &) {}
    virtual void CDS_PedidoAfterInsert(data::DataSet &) {}
    virtual void CDS_PedidoBeforePost(data::DataSet &) {}
    virtual void CDS_ItemPedidoEdicaoBeforePost(data::DataSet &) {}
    virtual void CDS_ItemPedidoEdicaoBeforeDelete(data::DataSet &) {}
    // After a stored item was written, in the transaction of its post when
    // the module posts it (TDMTelemarketing::post).
    virtual void CDS_ItemPedidoEdicaoAfterPost(data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterOpen(data::DataSet &) {}
    virtual void CDS_TempItemPedidoBeforePost(data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterPost(data::DataSet &) {}
    virtual void CDS_TempItemPedidoAfterScroll(data::DataSet &) {}
    virtual void Q_TempItemPedidoAfterScroll(data::DataSet &) {}
    virtual void Q_TempItemPedidoBeforeOpen(data::DataSet &) {}
    virtual void CDS_ItemDistribuicaoRedeBeforePost(data::DataSet &) {}

    // Customer profile (Kind::PerfilCliente).
    virtual void CDS_UltimasComprasBeforePost(data::DataSet &) {}
    virtual void CDS_FinanceiroAfterOpen(data::DataSet &) {}
    virtual void CDS_FinanceiroRedeAfterOpen(data::DataSet &) {}
    virtual void CDS_ClienteAfterOpen(data::DataSet &) {}
    // The order selected in the profile's purchase list: a new stored item
    // takes it as its SEQUENCIAL_PEDIDO.
    virtual double sequencialPedidoSelecionado() const { return 0; }
};

} // namespace orvex::sales
