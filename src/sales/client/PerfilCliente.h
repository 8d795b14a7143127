#pragma once

#include "sales/mysales/SituacaoPedido.h"
#include "sales/module/TelemarketingOwner.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orvex::data {
class DataSet;
}

namespace orvex::sales {

class TDMTelemarketing;

// What the limit panel of the customer profile shows: its caption and the
// dataset whose six values (PerfilCliente::CamposLimite) it shows.
struct PainelLimiteCredito {
    QString legenda;
    data::DataSet *dados = nullptr;
    // Colour of the available amount (SALDO): red below zero, navy otherwise.
    CorRgb corSaldo;
};

// The rules of the customer profile on the profile's own data module: the
// loading of one client, the receivables filters, the purchase list (its
// caption, description filter, colours, the "Cortes" band, cancelling an
// order) and the handlers the module forwards to the profile. The window
// creates it with its data module and installs it as the module's owner.
//
// Scratch lists: key 1 holds the client (credit summary), key 19 the client
// or its whole head-office group (charts).
class PerfilCliente : public TelemarketingOwner {
public:
    explicit PerfilCliente(TDMTelemarketing &dm);
    ~PerfilCliente() override;

    Kind ownerKind() const override { return Kind::PerfilCliente; }

    static constexpr int ChaveCliente = 1;
    static constexpr int ChaveRede = 19;
    // Fields of the limit panel in the order shown: limit, limit per order,
    // debit, orders to invoice, available, last block.
    static const QStringList CamposLimite;

    static const QString LegendaRede;              // "Limite Crédito - Rede"
    static const QString LegendaCliente;           // "Limite Crédito - Cliente"
    static const QString LegendaDezUltimasCompras; // "10 Últimas Compras"
    static const QString LegendaUltimasCompras;    // "Últimas Compras"
    static const QString PerguntaCancelar;         // "Deseja cancelar o pedido selecionado ?"

    // State of "Liquidados" and "Em Aberto" when the client is loaded.
    bool liquidados = false;
    bool abertos = true;

    // Loads the client: purchase list (the first `quantidade` orders, all
    // when 0), limits of the client and of its network, receivables, the
    // client sets of keys 1 and 19, credit summary, blocks, occurrences and
    // registration data. `cnpjMatriz` not blank: the client belongs to a
    // network (the limit panel shows the network's values, key 19 holds
    // the whole group found by `cnpj` and `cnpjMatriz`). Database errors
    // propagate.
    void carrega(double codigoCliente, int quantidade, double codigoEmpresa, const QString &cnpj,
                 const QString &cnpjMatriz);

    double codigoCliente() const { return m_cliente; }
    double codigoEmpresa() const { return m_empresa; }
    bool rede() const { return m_rede; }
    const QString &cnpj() const { return m_cnpj; }
    const QString &cnpjMatriz() const { return m_cnpjMatriz; }

    // The limit panel after carrega.
    PainelLimiteCredito painelLimite() const;
    static CorRgb corSaldo(double saldo);

    // A click on "Liquidados" / "Em Aberto": reopens the titles with only
    // that box's parameter changed.
    void filtraLiquidados(bool marcado);
    void filtraAbertos(bool marcado);

    // ---- Purchase list
    // Reopens it with its current parameters.
    void reabreUltimasCompras();
    // "Listar Todas as Compras": every order of the client.
    void listarTodasAsCompras();
    // "10 Últimas Compras" while the list holds the last 10 orders, else "Últimas Compras".
    QString legendaUltimasCompras() const;
    // The LIKE pattern of the description column for the text typed in the
    // filter; none (every row) for "" and "0". The text is a value: quotes
    // and the like are matched as typed.
    static std::optional<QString> filtroDescricao(const QString &texto);
    // Whether the "Cortes" band shows: CORTE_AUTOMATICO_PEDIDO = 1 in the
    // sales parameters of the company.
    bool mostraCortes(double codigoEmpresa);
    // Text colour of a row by its "Situação"; none leaves the grid's default.
    static std::optional<CorRgb> corSituacao(const QString &situacao);
    // "Cancelar Pedidos" acts only on a current row (an order to cancel).
    bool podeCancelar() const;

    // Opens the cancellation window for an order, modally (filled by the window).
    std::function<void(double sequencialPedido)> abreCancelamento;
    // Asks PerguntaCancelar; on Yes opens the cancellation window for the
    // current row's order. The list is reopened afterwards, also when the
    // window fails (its error propagates). Nothing without a current row.
    void cancelaPedido();

    // ---- Forwarded by the data module
    void CDS_UltimasComprasBeforePost(data::DataSet &) override {}
    void CDS_FinanceiroAfterOpen(data::DataSet &ds) override;
    void CDS_FinanceiroRedeAfterOpen(data::DataSet &ds) override;
    // CPF_CNPJ gets the CNPJ mask of ORVEX.CONFIG_ORVEX for a company ("J"),
    // the CPF mask for a person ("F"), none otherwise.
    void CDS_ClienteAfterOpen(data::DataSet &ds) override;
    double sequencialPedidoSelecionado() const override;

private:
    void abreTitulos();

    TDMTelemarketing &m_dm;
    double m_cliente = 0;
    double m_empresa = 0;
    bool m_rede = false;
    QString m_cnpj;
    QString m_cnpjMatriz;
    CorRgb m_corSaldoCliente;
    CorRgb m_corSaldoRede;
};

} // namespace orvex::sales
