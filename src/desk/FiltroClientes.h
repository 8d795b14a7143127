#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace orvex::desk {

// The queue's five type boxes, as the agent left them.
struct TiposMarcados {
    bool agendados = true;
    bool atrasados = true;
    bool semAgenda = true;
    bool vendas = true;
    bool semVendas = true;
};

// The quoted queue types the boxes select, joined by " , "; '0' (no type
// has that code) when no box is checked, so the filter shows nothing.
QString listaTiposFiltro(const TiposMarcados &tipos);

// The client filter of the queue for one day: the checked types, and the
// day itself unless a search text is typed (a search runs over the whole week).
QString montaFiltroClientes(const TiposMarcados &tipos, const QDate &dia, bool comPesquisa);

// The three schedule boxes: at least one of them stays checked.
enum class CaixaAgenda { Agendados, Atrasados, SemAgenda };

// Which box to check again after `desmarcada` was unchecked and left all
// three unchecked: "Sem Agenda", or "Agendados" when "Sem Agenda" was the one
// unchecked. Nothing while another schedule box is still checked.
std::optional<CaixaAgenda> caixaParaRemarcar(const TiposMarcados &tipos, CaixaAgenda desmarcada);

// Choices of ComboBoxPesquisa, in their order.
QStringList opcoesPesquisa();

// The queue field a search choice looks at ("Data" and unknown choices: none).
QString campoPesquisa(const QString &opcao);

// The name column to show for a search choice: the chosen one for the two
// name choices, otherwise the company's preference ('R' corporate name,
// anything else the fantasy name). Returns the field name.
QString colunaNomePesquisa(const QString &opcao, const QString &tipoNomeCliente);

// How a search compares: the code by equality, the texts as a "like"
// pattern ("%" + text + "%").
enum class OperadorPesquisa { Igual, Contendo };

// The grid condition a typed search sets; none for an empty text or "0".
struct CondicaoPesquisa {
    QString campo;
    OperadorPesquisa operador = OperadorPesquisa::Igual;
    QVariant valor;
};
std::optional<CondicaoPesquisa> condicaoPesquisa(const QString &opcao, const QString &texto);

} // namespace orvex::desk
