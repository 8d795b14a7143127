/*
 * Decides from the client's data alone, without a query or a page, whether the registry check is
 * skipped; the first matching reason wins.
 */
#include "sales/taxregistry/ConsultaSintegra.h"

#include <QStringList>

namespace orvex::sales {

bool dispensaConsultaIE(const QString &tipoPessoa, const QString &inscricaoEstadual, const QString &uf,
                        ChamadorConsultaIE chamador)
{
    if (tipoPessoa.trimmed() != QLatin1String("J"))
        return true;
    if (inscricaoEstadual.trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return true;
    const QString estado = uf.trimmed().toUpper();
    static const QStringList naoConsultados{QStringLiteral("GO"), QStringLiteral("DF"), QStringLiteral("RS"),
                                            QStringLiteral("PE")};
    if (naoConsultados.contains(estado))
        return true;
    // RO depends on the caller: with CabecalhoPedido it is skipped, with Lote this returns false
    // and the client is checked.
    return chamador == ChamadorConsultaIE::CabecalhoPedido && estado == QLatin1String("RO");
}

} // namespace orvex::sales
