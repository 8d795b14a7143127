#pragma once

#include <QString>
#include <QStringList>

namespace orvex::sales {

// Reading the registration status from a state's result page.
struct LeituraSintegra {
    QString resultadoPesquisa; // the status text (empty when the page has no label)
    bool situacaoPesquisa = false; // enabled
    bool operator==(const LeituraSintegra &) const = default;
};

// How many FONT elements after its label a state's page puts the status:
// 4 for MG, PA and AL, else 1.
int deslocamentoSituacaoSintegra(const QString &uf);

// ValidaResultado: `fontes` are the texts of the page's FONT elements in
// document order. Where the trimmed text of one is a status label
// ("Situação Cadastral Vigente:", "Situação Atual:", "SITUAÇÃO CADASTRAL",
// "Situação Cadastral Atual:"), the status is the trimmed text of the
// element the state's offset further on (empty past the last one); the
// last label wins.
LeituraSintegra ValidaResultado(const QString &uf, const QStringList &fontes);

// Whether a status text means "enabled". Read word by word after Unicode
// lower-casing: a word "não" or "nao" means not enabled; otherwise one of
// the whole words "habilitado", "ativo" or "ativa" means enabled. So
// "NÃO HABILITADO", "INATIVA" and "DESABILITADO" are not enabled.
bool situacaoSintegraHabilitada(const QString &resultadoPesquisa);

} // namespace orvex::sales
