/*
 * Turns the FONT texts of a state's result page into a status text and an enabled flag.
 * ValidaResultado() looks for a label, steps on by the state's offset and keeps the text found
 * there. situacaoSintegraHabilitada() then judges that text by the whole words that palavras()
 * cuts from it.
 */
#include "sales/taxregistry/ValidacaoSintegra.h"

namespace orvex::sales {

namespace {

// Anything that is not a letter, digit or mark ends a word, so "NÃO-HABILITADO." gives "não" and
// "habilitado".
QStringList palavras(const QString &texto)
{
    // Composed first, so a page that spells "não" with a combining tilde
    // still yields one word.
    const QString t = texto.normalized(QString::NormalizationForm_C).toLower();
    QStringList lista;
    QString atual;
    for (const QChar c : t) {
        if (c.isLetterOrNumber() || c.isMark()) {
            atual.append(c);
        } else if (!atual.isEmpty()) {
            lista.append(atual);
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        lista.append(atual);
    return lista;
}

} // namespace

int deslocamentoSituacaoSintegra(const QString &uf)
{
    const QString sigla = uf.trimmed().toUpper();
    return sigla == QLatin1String("MG") || sigla == QLatin1String("PA") || sigla == QLatin1String("AL") ? 4 : 1;
}

LeituraSintegra ValidaResultado(const QString &uf, const QStringList &fontes)
{
    static const QStringList rotulos{QStringLiteral("Situação Cadastral Vigente:"), QStringLiteral("Situação Atual:"),
                                     QStringLiteral("SITUAÇÃO CADASTRAL"),
                                     QStringLiteral("Situação Cadastral Atual:")};
    const int deslocamento = deslocamentoSituacaoSintegra(uf);
    LeituraSintegra leitura;
    for (qsizetype i = 0; i < fontes.size(); ++i) {
        if (!rotulos.contains(fontes.at(i).trimmed().normalized(QString::NormalizationForm_C)))
            continue;
        const qsizetype j = i + deslocamento;
        // For MG a label at index 5 reads index 9. A later label replaces what an earlier one
        // found, even with an empty text when its offset runs past the end.
        leitura.resultadoPesquisa = j < fontes.size() ? fontes.at(j).trimmed() : QString();
    }
    leitura.situacaoPesquisa = situacaoSintegraHabilitada(leitura.resultadoPesquisa);
    return leitura;
}

bool situacaoSintegraHabilitada(const QString &resultadoPesquisa)
{
    const QStringList p = palavras(resultadoPesquisa);
    // The negation is tested first, because "não habilitado" also holds the word "habilitado". An
    // empty text has no words and ends as not enabled.
    if (p.contains(QStringLiteral("não")) || p.contains(QStringLiteral("nao")))
        return false;
    return p.contains(QStringLiteral("habilitado")) || p.contains(QStringLiteral("ativo"))
           || p.contains(QStringLiteral("ativa"));
}

} // namespace orvex::sales
