#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace orvex::data {
class Connection;
}

namespace orvex::sales {

class TDMTelemarketing;

// The tabs of the call screen.
enum class AbaAtendimento { Atendimento, Perfil, Resumo };

// The toolbar as the form lays it out: the buttons shown, left to right
// after the call clock, by object name.
struct BarraFerramentas {
    QStringList botoes;
    bool registrarHabilitado = true;
    // The cut columns band of the product grid shows exactly with "&Cortes".
    bool bandaCortesVisivel = false;

    static const QString Registrar;       // "&Registrar Ocorrência"
    static const QString Cortes;          // "&Cortes"
    static const QString UltimasCompras;  // "&Últimas Compras"
};

// "&Registrar Ocorrência" always (enabled outside "Edit"); on the
// "Atendimento" tab also "&Últimas Compras", preceded by "&Cortes" when the
// sales parameter CORTE_AUTOMATICO_PEDIDO is 1.
BarraFerramentas organizaBarraFerramentas(AbaAtendimento aba, bool edicao, const QVariant &corteAutomaticoPedido);

// Whether "Nº Itens" and "Preço Mínimo" of the item grid show for a price
// table: VARIACAO_UNIDADE_VENDIDA > 0 of its first row; nothing (no change)
// when the table is not the representative's nor the client's.
std::optional<bool> ajustaColunasVariacaoUnidade(data::Connection &connection, double numeroTabela,
                                                 double codigoEmpresa, double codigoRepresentante,
                                                 double codigoCliente, bool tabelaPrecoDescentralizada);

// Whether the login sees the order's freight (visualiza_frete_pedido ≠ 0).
bool visualizaFretePedido(data::Connection &connection);

// What the "Resumo do Pedido" tab shows, decided on its opening.
struct ResumoPedido {
    bool freteVisivel = false;
    // "Endereço Principal" (true) or "Outro"; the place lookup only for "Outro".
    bool enderecoPrincipal = true;
    bool mixVisivel = false;
    bool editarExcluirHabilitados = false;
    bool remessaVisivel = false;
    QVariant representanteRemessa;
};

// Reopens the items of the order and reads the rest of the summary tab.
// `categoria` is the category selected in the header; in "Edit" the client
// credit datasets open for the altered order and the mix flags of `carga`
// are recomputed from the order.
class CargaAtendimento;
ResumoPedido abreResumoPedido(TDMTelemarketing &dm, CargaAtendimento &carga, const QVariant &categoria);

// "&Últimas Compras" needs a current product of the price list; else the
// error is shown and EAbort thrown.
void verificaProdutoUltimasCompras(TDMTelemarketing &dm);
extern const QString MensagemSemProdutoUltimasCompras;

// The contacts belong to the client's entity: a client without one
// (ID_ENTIDADE empty or ≤ 0) gets the warning and EAbort. Returns the entity.
double verificaEntidadeContatos(double codigoCliente);
extern const QString MensagemClienteSemEntidade;

} // namespace orvex::sales
