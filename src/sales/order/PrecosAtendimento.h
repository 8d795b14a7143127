#pragma once

#include "data/DataSet.h"
#include "data/Decimal.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>


namespace orvex::sales {

class CargaAtendimento;
class TDMTelemarketing;
struct ContextoAtendimento;

// The volume limits (FAIXA1..6) and captions (TITULO_FAIXA1..6) of one row
// of the price list; a null limit or caption is an absent band.
struct FaixasPreco {
    std::array<QVariant, 6> faixa;
    std::array<QVariant, 6> titulo;

    // The bands of the current row of `lista` (CDS_ConsultaPrecos).
    static FaixasPreco daLinha(const data::DataSet &lista);
};

// The band (1 to 6) of an expected quantity q: band 1 when q <= FAIXA1 or
// band 2 has no caption, else band 2 when q <= FAIXA2 or band 3 has no
// caption, and so on; band 6 otherwise. Item insertion picks the price of
// the same band with it.
int faixaDaQuantidade(double q, const FaixasPreco &faixas);

// The expected quantity still missing: prevista − itens, 0 when negative.
double restanteMix(double prevista, double itens);

// The band columns of the product grid as configuraBandasPreco leaves them.
struct BandasPreco {
    bool porVolume = false;            // band "Preços por Volume" shown, "Preço" hidden
    std::array<bool, 6> visivel{};     // column "FAIXA k" shown
    std::array<QString, 6> legenda{};  // its caption
    int destaque = 0;                  // the highlighted band, 0 for none
};

// The campaign panel after carregaCampanhasFIFO.
struct PainelCampanha {
    bool visivel = false;
    bool habilitado = false;
    QVariant campanha; // the key the lookup selects
};

// What a header lookup leaves selected after it closes or is left.
struct EscolhaCabecalho {
    QVariant tabela;
    QVariant condicao;
    bool condicaoHabilitada = true;
    bool recarregou = false; // the price list was loaded again
};

// The price rules of the call screen: the header's price table, payment
// condition and FIFO campaign lookups, the expected quantity of the mix and
// its bands, the minimum prices of the items and "&Calcular". Windows are
// reached through the Dialogs service and the hooks below (an empty hook
// does nothing); the form applies what the methods return.
class PrecosAtendimento {
public:
    PrecosAtendimento(TDMTelemarketing &dm, CargaAtendimento &carga, ContextoAtendimento &contexto);

    // Hooks filled by the form and the other parts of the call.
    std::function<void()> carregaListaPrecos;      // reloads CDS_ConsultaPrecos
    std::function<void()> carregaEspecieCobranca;  // charge kinds after a condition change
    std::function<void()> filtraProdutos;          // shows the grid and filters it
    std::function<void()> marcaItensNaLista;
    std::function<void()> refazFiltroLista;        // untick and tick "TODOS"
    std::function<void()> ajustaColunasVariacaoUnidade;
    std::function<void(bool)> painelPrecoMinimo;   // shows/hides the below-minimum message
    std::function<void()> primeiraLinhaGrade;      // focuses the first grid row
    // The price table lookup must show another table (a blocked one was refused).
    std::function<void(const QVariant &)> voltaTabela;
    // The campaign panel and the "Quantidade Pretendida" entry changed.
    std::function<void(const PainelCampanha &)> mostraCampanhas;
    std::function<void(bool)> mostraQuantidadePretendida;

    // The header's current choices (the lookups' keys); the form keeps them
    // up to date, the close-ups change them.
    QVariant tabela, condicao, campanha;

    // --- Number helpers and configuration.
    // UTILIZA_TABELA_PRECO of the configuration is 1; false when null or on any error.
    bool ValidaTabelaPreco() const;
    // PESO_LIQUIDO of the product with that code (xPeso), 0 when null or absent.
    double CalculaMedia(const QVariant &codigoProduto) const;

    // --- The server price function.
    struct ArgumentosPreco {
        QVariant tabela, produto, empresa, cliente, condicao;
        QVariant data;
        QVariant linha, regiao, representante, especieCobranca, secaoComercial;
        QVariant peso, quantidadePrevista, itemPedido, campanha;
    };
    // Closes Q_PPL_TABELA_PRECO, sets its 15 parameters and opens it.
    void abrePrecoProduto(const ArgumentosPreco &a);

    // --- FIFO campaigns and the mix.
    PainelCampanha carregaCampanhasFIFO();
    // Whether "Quantidade Pretendida" shows; when not, FECHADO and
    // QUANTIDADE_PREVISTA of an open CDS_Pedido are cleared.
    bool configuraQuantidadePretendida();
    // With the list's filter suspended, from its first row; q is the
    // expected quantity typed.
    BandasPreco configuraBandasPreco(double q);
    // Leaving "Quantidade Pretendida": the band to highlight on the current
    // product (0: none) and FECHADO := 0, QUANTIDADE_PREVISTA := q.
    int EdtQtdePretendidaExit(double q);
    // Leaving "Quantidade Prevista" of the summary: the value the entry
    // takes (the order's) and RESTANTE_MIX_PRODUTO recomputed; nullopt when
    // the order is not open for the mix.
    std::optional<double> edtQuantidadePrevistaExit(double entrada);
    // The summary tab shown: with the mix and CDS_Pedido being edited or
    // inserted, outside "Edit" the "Quantidade Pretendida" value goes to
    // QUANTIDADE_PREVISTA, then edtQuantidadePrevistaExit runs with what the
    // summary's entry holds; returns what that entry shows (nullopt: unchanged).
    std::optional<double> copiaQuantidadePretendida(double pretendida, double entradaResumo);

    // --- Header lookups.
    EscolhaCabecalho DBLookupTabelaPrecoCloseUp(const QVariant &tabela);
    EscolhaCabecalho DBLookupTabelaPrecoExit(const QVariant &tabela);
    // Returns true when the list was loaded again.
    bool DBLookupComboBox1CloseUp(const QVariant &condicao);
    bool DBLkC_CampanhaFIFOCloseUp(const QVariant &campanha);

    // --- Minimum prices.
    // Fills "Preço Mínimo" of every item of the mode from the price
    // function, all items in one statement; only while FECHADO <= 0.
    void ItemPreenchePrecoMinimo();
    // The minimum price an item was given (by SEQUENCIAL_ITEM_PEDIDO), if any.
    std::optional<data::Decimal> precoMinimo(const QVariant &itemPedido) const;
    // The item of `row` of the item set is priced below its minimum.
    bool abaixoDoMinimo(const data::DataSet &itens, int row) const;
    // Below-minimum marks are drawn for the row: a login with the right, the
    // item set not being edited, and the row below its minimum.
    bool marcaAbaixoDoMinimo(const data::DataSet &itens, int row) const;
    // vExisteValorAbaixoMinimo for finalization.
    bool verificaPrecoMinimo();
    bool vExisteValorAbaixoMinimo = false;

    // --- "&Calcular".
    bool calcularHabilitado() const;
    // The whole of the button in one transaction: a refusal (or any error)
    // rolls the database back and puts the items, the list and the order
    // as they were, then propagates.
    void btnCalcularClick();
    void recalculaPrecoMinimoItens(data::DataSet &itens);

    static const QString MensagemTabelaBloqueada; // + DESCRICAO + ")."
    static const QString PerguntaCalcular;

private:
    void recalculaPrecoMinimoItensEm(data::DataSet &itens, QList<QPair<data::DataSet::Bookmark, QVariant>> *listaAntes);
    bool insercao() const;
    data::DataSet &itensDoModo() const;
    // The parameter of the last load of the price list; null when not loaded.
    QVariant ultimoParametroLista(const char *nome) const;
    bool tabelaBloqueada(const QVariant &tabela);
    QVariant campanhaAtual() const;
    static void chama(const std::function<void()> &hook)
    {
        if (hook)
            hook();
    }

    TDMTelemarketing &m_dm;
    CargaAtendimento &m_carga;
    ContextoAtendimento &m_contexto;
    QHash<qint64, data::Decimal> m_precosMinimos;
};

} // namespace orvex::sales
