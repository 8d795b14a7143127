#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace orvex::sales {

// The state tax registry ("Sintegra") check of one client, as the order
// header and the batch window see it. The browser window in src/customer
// implements it; tests script it.
struct ResultadoConsultaIE {
    int codigo = -1;            // 0 enabled, 1 not enabled, -1 could not check
    QString resultadoPesquisa;  // the status text read from the state's page
    QByteArray pagina;          // the result page, kept as the client's attachment
};

class ConsultaIE {
public:
    virtual ~ConsultaIE() = default;

    // One check of the registration `pInscricaoEstadual` in the state
    // `pEstado` (two-letter code).
    virtual ResultadoConsultaIE ConsultarIE(const QString &pEstado, const QString &pInscricaoEstadual) = 0;
};

// Creates a checker for one call of ConsultarIE; the caller releases it
// afterwards. The call screen hands the browser window's factory down.
using FabricaConsultaIE = std::function<std::unique_ptr<ConsultaIE>()>;

// Who asks for the check: the order header skips Rondônia as well, the
// batch window of a buying representative's clients does not.
enum class ChamadorConsultaIE { CabecalhoPedido, Lote };

// True when the check is not run for this client and the order proceeds:
// not a company ("J"), registration "ISENTO", or a state whose registry is
// not checked.
bool dispensaConsultaIE(const QString &tipoPessoa, const QString &inscricaoEstadual, const QString &uf,
                        ChamadorConsultaIE chamador);

// The batch window ("Marchant") as the order header's save sees it: how
// many clients were consulted and how many of them were found enabled.
struct ResultadoMarchant {
    int consultou = 0;
    int habilitados = 0;
};

// What the batch window needs from the order that opens it.
struct PedidoMarchant {
    double sequencialPedido = 0;
    double codigoCliente = 0;
    double codigoRepresentante = 0;
    double codigoEmpresa = 0;
};

// Shows the batch window modally for the order and returns its counts.
// The attachment of an enabled client is stored through the order header's
// inclui_anexo, which the window receives with the order.
using AnexoSintegra = std::function<void(double codigoCliente, const QByteArray &pagina,
                                         const QString &observacao, const QString &situacao)>;
using JanelaMarchant = std::function<ResultadoMarchant(const PedidoMarchant &, const AnexoSintegra &)>;

} // namespace orvex::sales
