/*
 * Translates the agent's choices on the client tab into what the queue's grid understands. The
 * type boxes and the day become a filter expression, while a typed search becomes a separate
 * condition of field, operator and value. Everything here is computed from the arguments alone,
 * with no state kept between calls.
 */
#include "FiltroClientes.h"

#include <QStringList>

namespace orvex::desk {

QString listaTiposFiltro(const TiposMarcados &tipos)
{
    QStringList lista;
    if (tipos.agendados)
        lista << QStringLiteral("'A'");
    if (tipos.atrasados)
        lista << QStringLiteral("'B'");
    // One box can cover several types: this one brings N and C, so with only semAgenda and
    // semVendas checked the list is 'N' , 'C' , 'L'.
    if (tipos.semAgenda)
        lista << QStringLiteral("'N'") << QStringLiteral("'C'");
    if (tipos.vendas)
        lista << QStringLiteral("'M'") << QStringLiteral("'X'") << QStringLiteral("'Z'");
    if (tipos.semVendas)
        lista << QStringLiteral("'L'");
    // An empty list would produce "IN ( )", which is not a valid expression.
    if (lista.isEmpty())
        return QStringLiteral("'0'");
    return lista.join(QStringLiteral(" , "));
}

// With only agendados checked and a search typed, the result is " TIPO IN ( 'A' ) "; without a
// search the day condition follows it.
QString montaFiltroClientes(const TiposMarcados &tipos, const QDate &dia, bool comPesquisa)
{
    QString filtro = QStringLiteral(" TIPO IN ( ") + listaTiposFiltro(tipos) + QStringLiteral(" ) ");
    if (!comPesquisa) {
        // The date is built by us, never typed: dd/mm/yyyy is what the filter parser reads.
        filtro += QStringLiteral("AND DATA_AGENDA_FILTRO = '") + dia.toString(QStringLiteral("dd/MM/yyyy"))
            + QStringLiteral("'");
    }
    return filtro;
}

// Expects the boxes as they are after the change. The two sales boxes play no part, so they may
// all be unchecked.
std::optional<CaixaAgenda> caixaParaRemarcar(const TiposMarcados &tipos, CaixaAgenda desmarcada)
{
    if (tipos.agendados || tipos.atrasados || tipos.semAgenda)
        return std::nullopt;
    return desmarcada == CaixaAgenda::SemAgenda ? CaixaAgenda::Agendados : CaixaAgenda::SemAgenda;
}

// These texts are also the keys campoPesquisa and colunaNomePesquisa compare with, accents
// included; a text changed here must change there.
QStringList opcoesPesquisa()
{
    return {QStringLiteral("Código"),         QStringLiteral("CNPJ"),
            QStringLiteral("Nome Fantasia"),  QStringLiteral("Razão Social"),
            QStringLiteral("Agente última Compra"), QStringLiteral("Cidade"),
            QStringLiteral("Data")};
}

QString campoPesquisa(const QString &opcao)
{
    if (opcao == u"Código")
        return QStringLiteral("CODIGO_CLIENTE");
    if (opcao == u"CNPJ")
        return QStringLiteral("CGC");
    if (opcao == u"Nome Fantasia")
        return QStringLiteral("NOME_FANTASIA");
    if (opcao == u"Razão Social")
        return QStringLiteral("RAZAO_SOCIAL");
    if (opcao == u"Agente última Compra")
        return QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA");
    if (opcao == u"Cidade")
        return QStringLiteral("DESC_CIDADE");
    return {};
}

QString colunaNomePesquisa(const QString &opcao, const QString &tipoNomeCliente)
{
    if (opcao == u"Nome Fantasia")
        return QStringLiteral("NOME_FANTASIA");
    if (opcao == u"Razão Social")
        return QStringLiteral("RAZAO_SOCIAL");
    return tipoNomeCliente == u"R" ? QStringLiteral("RAZAO_SOCIAL") : QStringLiteral("NOME_FANTASIA");
}

std::optional<CondicaoPesquisa> condicaoPesquisa(const QString &opcao, const QString &texto)
{
    const QString campo = campoPesquisa(opcao);
    // "Data" has no field, so it ends here too.
    if (campo.isEmpty() || texto.isEmpty() || texto == u"0")
        return std::nullopt;
    CondicaoPesquisa c;
    c.campo = campo;
    if (campo == u"CODIGO_CLIENTE") {
        c.operador = OperadorPesquisa::Igual;
        // Only the code is trimmed: " 12 " searches for 12, while a city typed as "São" becomes
        // "%São%" with any spaces kept.
        c.valor = texto.trimmed();
    } else {
        // The text is a value of the condition, never part of an expression:
        // the grid matches it as a pattern, so quotes need no escaping.
        c.operador = OperadorPesquisa::Contendo;
        c.valor = QStringLiteral("%") + texto + QStringLiteral("%");
    }
    return c;
}

} // namespace orvex::desk
