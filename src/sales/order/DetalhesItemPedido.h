#pragma once

#include "data/DataSet.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

// The rules of the item detail dialog ("Detalhes Itens"): the item's total
// and average weight, the unit price proposed by the server's price
// function, the checks of a confirm and the sales stock. The values that
// decide are plain functions over values; DetalhesItemPedido reads and
// writes the database for them. The dialog (src/order) binds its controls
// to the row its opener hands it and calls these.

// The product as the total needs it ("PRG# 271").
struct ProdutoItem {
    double pesoLiquido = 0;              // w: net weight, or the stock's average weight
    QString codigoUnidadeFaturamento;    // NVL(CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA)
    QString codigoUnidadePeso;
    double quantidadeEmbalagem = 0;      // pieces per package
};

struct TotalItem {
    double total = 0;                    // to the cent, ties to even
    double pesoMedio = 0;                // FPesoMedio: w
    // The "Peso Médio" label's value (3 decimals); empty when "Quilos" is
    // selected and the label is hidden.
    std::optional<double> pesoMedioExibido;
};

// calculaTotalItem over values. `tipoMedida` is the selected unit kind
// ("UN" or "KG"), `unidadeMedidaProduto` the row's CODIGO_UNIDADE_MEDIDA.
// A product billed in kilograms and entered in units is valued at its
// average weight: price × quantity × w; everything else quantity × price.
TotalItem calculaTotalItem(const QString &tipoMedida, double quantidade, double valorUnitario,
                           const QString &unidadeMedidaProduto, const ProdutoItem &produto);

// The price columns of the price function the dialog uses.
struct PrecosItem {
    double precoMinimo = 0;
    double precoTabela = 0;
    double precoLiberado = 0;
    double precoPromocao = 0;
    double precoAcordo = 0;
};

// The proposed unit price: a released price wins; else the promotion; else
// the floor (PRECO_MINIMO, or PRECO_TABELA when the minimum is 0); an
// agreement price replaces all but a released price. Every price is first
// taken to 4 decimals with halves away from zero.
double escolhePrecoItem(const PrecosItem &precos);

// Leaving the quantity: whether the unit price typed stays (true) or takes
// the price function's proposal. It stays when it is above 0 and either
// the quantity did not change or the table prices by an expected quantity
// per order (mix table).
bool mantemPrecoNaSaidaQuantidade(double valorUnitario, double quantidade, double quantidadeOld,
                                  bool tabelaQuantidadePrevista);

// A number typed in the dialog, in the Brazilian form ("1.234,5") or the
// plain one ("1234.5"); 0 when empty or unreadable.
double leNumeroDigitado(const QString &texto);

// The display format of the quantity for a unit kind: "0" for "UN",
// ",0.000" otherwise.
QString formatoQuantidade(const QString &tipoMedida);

// What a confirm refuses, with the field that gets the focus.
struct RecusaItem {
    enum class Campo { Quantidade, ValorUnitario };
    Campo campo;
    bool erro;       // error box; a warning otherwise
    QString mensagem;
};
// The checks of B_GravaClick on the texts as typed: a quantity of 0 or
// less (or unreadable), then a unit price of 0 or less.
std::optional<RecusaItem> verificaConfirmacao(const QString &quantidadeDigitada, const QString &valorDigitado);

// The header values the price function and the stock need, handed by the
// opener (call screen or order editor).
struct CabecalhoItem {
    double codigoEmpresa = 0;           // the desk's company
    double sequencialTabelaPreco = 0;
    double codigoCliente = 0;
    double sequencialCondicaoPagamento = 0;
    QDateTime dataEmissao;
    double sequencialRegiaoVenda = 0;
    double codigoRepresentante = 0;
    double idEspecieCobranca = 0;
    double idSecaoComercial = 0;
    double quantidadePrevista = 0;      // the header's expected quantity (mix tables)
    bool tabelaQuantidadePrevista = false; // the table prices by an expected quantity per order
    bool utilizaEstoqueReservado = false;  // sales parameter UTILIZA_ESTOQUE_RESERVADO = 1
    bool acordoAcrescentaPreco = false;    // vCondicaoDescontoAcrescer = 1: the unit price is read-only
};

// The database side of the dialog. Every statement is bound; errors reach
// the caller as DatabaseError.
class DetalhesItemPedido {
public:
    explicit DetalhesItemPedido(data::Connection &connection);

    // Q_EstoqueVendas: the sales stock of one product (columns
    // SEQUENCIAL_PRODUTO, QTDE_DISPONIVEL_PRODUCAO, PESO_DISPONIVEL_PRODUCAO).
    data::DataSet Q_EstoqueVendas;

    // First column of the first row, 0 without row.
    double buscaSequencialProduto(const QString &codigoProduto) const;
    double buscaLinhaProduto(const QString &codigoProduto) const;
    // The company's default warehouse when it exists; 0 otherwise.
    double almoxarifadoPadrao(double codigoEmpresa) const;
    // The product's weight and units; with reserved stock the weight is the
    // server's average for the default warehouse at the server date. A
    // product that does not exist reads as all zeros.
    ProdutoItem leProduto(double sequencialProduto, const CabecalhoItem &cabecalho) const;
    // The cash condition that prices "CA" and "CO" tables; 0 for other
    // tables or when none is configured.
    double condicaoVista(double sequencialTabelaPreco) const;

    // calculaPrecoItem without the total: runs the price function for the
    // typed code and returns the proposed price (escolhePrecoItem), stored
    // as the minimum of this session's temporary row of that product.
    // `quantidade` and `tipoMedida` are the dialog's; `pesoMedio` is w;
    // `sequencialItemPedido` and `idCampanhaFifo` come from the row (0 when
    // it has none).
    double calculaPrecoItem(const CabecalhoItem &cabecalho, const QString &codigoProduto, double quantidade,
                            const QString &tipoMedida, double pesoMedio, double sequencialItemPedido,
                            double idCampanhaFifo);
    // The price function's prices for those arguments (zeros without row).
    PrecosItem lePrecos(const CabecalhoItem &cabecalho, const QString &codigoProduto, double quantidade,
                        const QString &tipoMedida, double pesoMedio, double sequencialItemPedido,
                        double idCampanhaFifo) const;

    // Stores the price as the minimum of this session's temporary row of
    // the product; FValorUnitarioMinimo.
    void gravaValorUnitarioMinimo(double preco, const QString &codigoProduto);
    double FValorUnitarioMinimo = 0;

    // Reopens Q_EstoqueVendas for the product and campaign in the company.
    void AtualizarEstoqueVendas(double codigoEmpresa, double sequencialProduto, double idCampanhaFifo);

    static const QString SqlEstoqueVendas;
    static const QString SqlSequencialProduto;
    static const QString SqlLinhaProduto;
    static const QString SqlAlmoxarifadoPadrao;
    static const QString SqlProduto;
    static const QString SqlProdutoEstoqueReservado;
    static const QString SqlCondicaoVista;
    static const QString SqlPrecoItem;
    static const QString SqlValorUnitarioMinimo;
    // The product search button: the products of the current price list
    // (key 12 of this session).
    static const QString SqlPesquisaProduto;
    static const QString MensagemProdutoNaoLocalizado;

private:
    data::Connection &m_connection;
};

} // namespace orvex::sales
