#pragma once

#include "sales/order/FiltrosProdutos.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace orvex::sales {

class CargaAtendimento;
class TDMTelemarketing;
struct ContextoAtendimento;

// The product price list of a call (CDS_ConsultaPrecos): its loading, the
// filter boxes and the copy of the order's items onto it. Works on the
// call's data module; what needs a window comes through the hooks (a hook
// left empty does nothing).
class ListaPrecos {
public:
    ListaPrecos(TDMTelemarketing &dm, const CargaAtendimento &carga, const ContextoAtendimento &contexto);

    // The client's commercial agreement, read by each load.
    double vCondicaoDescontoValor = 0;
    double vCondicaoDescontoAcrescer = 0;
    double vCondicaoDescontoAcrescerFifo = 0;

    // Whether the call screen is showing (the missing-condition warning is
    // given only then).
    std::function<bool()> telaVisivel;
    // The caption of the product panel ("Aguarde carregando dados..." while
    // the list loads); the screen repaints.
    std::function<void(const QString &)> legendaProdutos;
    // The category the load decided: the key to select and, outside
    // "Insert", that the lookup is disabled.
    std::function<void(const QVariant &categoria, bool desabilita)> categoriaDoPedido;

    // (Re)loads the list for the agent, client and company of the call and the
    // current rows of CDS_CondicaoPagamento, cds_tabelapreco and CDS_Campanha,
    // and stores its products under key 12 of the scratch lists (this
    // session's only). Without a payment condition: the warning (when the
    // screen shows), the list unchanged, false. Throws DatabaseError.
    bool carregaListaPrecos();

    // Applies the boxes to the list's own filter: every product with
    // "TODOS"; else the products that some ticked box qualifies, none when
    // nothing qualifies.
    void filtraProdutos(const FiltrosProdutos &caixas);

    // The products of the client's invoiced orders in the company.
    QList<qint64> itensComprados();

    // Copies the items of the order onto the list after a campaign change:
    // a list row of another campaign than its item's is dropped from the
    // cache, else the columns both share are copied to it. Nothing is
    // written to the database.
    void marcaItensNaLista();

    static const QString MensagemSemCondicao;
    static const QString TituloAtencao;
    static const QString LegendaCarregando;
    static const QString FiltroVazio;

    // The key list filter of a set of products ("SEQUENCIAL_PRODUTO IN (1 , 2)").
    static QString filtroProdutos(const QList<qint64> &produtos);

private:
    void leAcordoComercial();
    void escolheCategoria();
    void gravaChave12();

    TDMTelemarketing &m_dm;
    const CargaAtendimento &m_carga;
    const ContextoAtendimento &m_contexto;
};

} // namespace orvex::sales
