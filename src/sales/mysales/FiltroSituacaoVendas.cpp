/*
 * Builds the situation filter that MinhasVendas::filtraSituacao sets on the orders dataset, from
 * one static table of check boxes and their codes.
 */
#include "sales/mysales/FiltroSituacaoVendas.h"

namespace orvex::sales {

const QList<FiltroSituacaoVendas::Caixa> &FiltroSituacaoVendas::caixas()
{
    static const QList<Caixa> lista = {
        {QStringLiteral("ckbPendentes"), QStringLiteral("Pendentes"), QStringLiteral("P")},
        {QStringLiteral("ckbIncompletos"), QStringLiteral("Incompletos"), QStringLiteral("I")},
        {QStringLiteral("ckbEmExpedicao"), QStringLiteral("Em Expedição"), QStringLiteral("E")},
        {QStringLiteral("ckbExpedidos"), QStringLiteral("Expedidos"), QStringLiteral("X")},
        {QStringLiteral("ckbAprovados"), QStringLiteral("Aprovados"), QStringLiteral("A")},
        {QStringLiteral("ckbCancelados"), QStringLiteral("Cancelados"), QStringLiteral("C")},
        {QStringLiteral("ckbFaturados"), QStringLiteral("Faturados"), QStringLiteral("F")},
        {QStringLiteral("ckbReprovados"), QStringLiteral("Reprovados"), QStringLiteral("R")},
    };
    return lista;
}

QString FiltroSituacaoVendas::expressao(const QStringList &codigosMarcados)
{
    // The codes come from the fixed table, never from typed text.
    QStringList lista;
    // Walking the table instead of the argument fixes the order and drops repeats: X, P, Z, X
    // gives IN ('P','X').
    for (const Caixa &c : caixas())
        if (codigosMarcados.contains(c.codigo))
            lista << u'\'' + c.codigo + u'\'';
    // Without a placeholder the text would end in an empty IN (), which is no valid list; no code
    // in the table equals VAZIO.
    if (lista.isEmpty())
        lista << QStringLiteral("'VAZIO'");
    return QStringLiteral("SITUACAO_PED_FILTRO IN (") + lista.join(u',') + u')';
}

} // namespace orvex::sales
