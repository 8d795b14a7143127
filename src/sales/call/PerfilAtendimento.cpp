/*
 * Reopens the receivables and purchases of the client on the screen with new parameters, and tests
 * descriptions against a typed filter. The context is held by reference, so each call uses its
 * current client code.
 */
#include "sales/call/PerfilAtendimento.h"

#include "sales/module/TDMTelemarketing.h"

namespace orvex::sales {

const QString PerfilAtendimento::LegendaUltimasCompras = QStringLiteral("Últimas Compras");
const QString PerfilAtendimento::LegendaDezUltimasCompras = QStringLiteral("10 Últimas Compras");

PerfilAtendimento::PerfilAtendimento(TDMTelemarketing &dm, const ContextoAtendimento &contexto)
    : m_dm(dm)
    , m_contexto(contexto)
{
}

void PerfilAtendimento::filtraTitulos(FiltroTitulos filtro, bool marcado)
{
    // The dataset is closed before its parameters change and reopened after, so its rows match the
    // new values.
    data::DataSet &titulos = m_dm.CDS_TitulosReceber;
    titulos.close();
    titulos.setParam(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    titulos.setParam(filtro == FiltroTitulos::Liquidados ? QStringLiteral("LIQUIDADOS") : QStringLiteral("ABERTOS"),
                     marcado ? 1 : 0);
    titulos.open();
}

QString PerfilAtendimento::listaTodasCompras()
{
    data::DataSet &compras = m_dm.CDS_UltimasCompras;
    compras.close();
    compras.setParam(QStringLiteral("CODIGO_CLIENTE"), m_contexto.codigo_cliente);
    compras.setParam(QStringLiteral("QTD"), 0);
    // Zero means no order is singled out, just as QTD 0 lists them all.
    compras.setParam(QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0);
    compras.open();
    return LegendaUltimasCompras;
}

bool PerfilAtendimento::passaFiltroDescricao(const QString &descricao, const QString &texto)
{
    // A text of "0" counts as no filter.
    if (texto.isEmpty() || texto == u"0")
        return true;
    return descricao.contains(texto, Qt::CaseInsensitive);
}

} // namespace orvex::sales
