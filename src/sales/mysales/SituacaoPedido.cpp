/*
 * Keeps the table of order situations and finds an entry by its code or its text, from which a row
 * takes its colour.
 */
#include "sales/mysales/SituacaoPedido.h"

namespace orvex::sales {

const QList<SituacaoPedido> &SituacaoPedido::todas()
{
    // Built once and kept until the program ends, so the pointers porCodigo and porTexto return
    // into it stay valid and are not the caller's to delete.
    static const QList<SituacaoPedido> lista = {
        {QStringLiteral("P"), QStringLiteral("Pendente"), {30, 144, 255}},
        {QStringLiteral("I"), QStringLiteral("Incompleto"), {255, 0, 0}},
        {QStringLiteral("E"), QStringLiteral("Expedido"), {0, 128, 0}},
        {QStringLiteral("X"), QStringLiteral("Em Expedição"), {60, 179, 113}},
        {QStringLiteral("A"), QStringLiteral("Aprovado"), {0, 0, 255}},
        {QStringLiteral("C"), QStringLiteral("Cancelado"), {140, 0, 140}},
        {QStringLiteral("F"), QStringLiteral("Faturado"), {128, 128, 128}},
        {QStringLiteral("R"), QStringLiteral("Reprovado"), {255, 111, 40}},
    };
    return lista;
}

const SituacaoPedido *SituacaoPedido::porCodigo(const QString &codigo)
{
    for (const SituacaoPedido &s : todas())
        if (s.codigo == codigo)
            return &s;
    return nullptr;
}

const SituacaoPedido *SituacaoPedido::porTexto(const QString &texto)
{
    // Case and accents count: "Em Expedição" is found, "em expedicao" is not.
    for (const SituacaoPedido &s : todas())
        if (s.texto == texto)
            return &s;
    return nullptr;
}

CorRgb SituacaoPedido::corDoTexto(const QString &texto)
{
    const SituacaoPedido *s = porTexto(texto);
    // A CorRgb with no values given is 0, 0, 0, which is the black an unknown text gets.
    return s ? s->cor : CorRgb{};
}

CorRgb SituacaoPedido::corTextoSelecao() { return {255, 255, 255}; }
CorRgb SituacaoPedido::corFundoSelecao() { return {10, 36, 106}; }

} // namespace orvex::sales
