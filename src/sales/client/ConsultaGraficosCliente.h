#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace orvex::sales {

class TDMTelemarketing;

// Which clients the charts count: the client alone, or, when it has a head
// office and the screen does not restrict it to itself, every client of the
// head-office group (clients whose CNPJ or head-office CNPJ is the client's
// CNPJ or its head-office CNPJ).
struct ClientesGraficos {
    double codigoCliente = 0;
    QString cgc;         // the client's CNPJ
    QString cgcMatriz;   // its head-office CNPJ; empty when it has none
    // The call screen's IgnorarLimiteCreditoMatriz = 1: the client alone.
    bool somenteCliente = false;
};

// One bar: its label and its value.
struct BarraGrafico {
    QString rotulo;
    double valor = 0;
};

// The bars of one chart, in the order the chart shows them.
struct DadosGrafico {
    QList<BarraGrafico> barras;
    // Whether any bar is above 0 (a month chart shows only then).
    bool temValorPositivo() const;
};

// The data of the three charts of the last twelve months of a client
// ("Faturamento / Mês (R$)", "Faturamento / Mês (KG)", "Produtos mais
// vendidos"), read through the data module's chart queries.
//
// The queries read the client set under key 19 of ORVEX.CLAUSULA_IN and the
// days of the period under key 20. Other windows of the session refill key
// 19 with other values (the cuts list puts item keys there), so each
// carrega() refills both keys right before the charts read them; the clients
// are asked of `clientes` at that moment, so a screen whose rule changes
// (the call screen's head-office restriction) is always read as it stands.
class ConsultaGraficosCliente {
public:
    static constexpr int ChaveClientes = 19;
    static constexpr int ChaveDias = 20;
    static constexpr int MaximoProdutos = 20;
    static const QString MensagemCarregando;     // "Aguarde carregando dados..."
    static const QString MensagemSemFaturamento; // "Cliente sem pedidos faturados..."

    ConsultaGraficosCliente(TDMTelemarketing &dm, std::function<ClientesGraficos()> clientes,
                            std::function<double()> codigoEmpresa);
    ConsultaGraficosCliente(TDMTelemarketing &dm, const ClientesGraficos &clientes, double codigoEmpresa);

    ClientesGraficos clientes() const;
    double codigoEmpresa() const;

    // Replaces key 19 by the client set (the client alone, or its
    // head-office group through Q_MatrizFilial).
    void preencheClientes();
    // Replaces key 20 by one row per day of the period (one statement).
    void preencheDias();

    // Invoiced value per month ("MM/YYYY"), every month of the period
    // present (zero when nothing was invoiced). Reads the keys as they are.
    DadosGrafico faturamentoMes();
    // Invoiced kilograms per month, as above.
    DadosGrafico pesoMes();
    // Invoiced kilograms per product, heaviest first, the first 20 only;
    // labelled with the first 20 characters of the description, " - " and
    // the product code.
    DadosGrafico produtos();

private:
    TDMTelemarketing &m_dm;
    std::function<ClientesGraficos()> m_clientes;
    std::function<double()> m_codigoEmpresa;
};

} // namespace orvex::sales
