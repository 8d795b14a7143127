/*
 * Finds the agents who may take a client's call and settles on one. The list is reopened for the
 * client, then its size decides: none gives a warning, one is taken at once, and several go to the
 * callback the window supplies. The chosen row stays current in the shared dataset, and the result
 * is read from that row.
 */
#include "sales/call/SelecaoAgente.h"

#include "core/Dialogs.h"
#include "data/DataSet.h"
#include "data/Field.h"

#include <stdexcept>

namespace orvex::sales {

// The client's current agents (no exclusion date) whose entity is active,
// by priority: the login's own agents, the agent of the last purchase, the
// rest; an inactive agent cannot take a call, so it is never offered.
const QString SelecaoAgente::SqlSelecionaAgente = QStringLiteral(R"SQL(
SELECT /*PROG# 7507*/ T.CODIGO_REPRESENTANTE, T.NOME_FANTASIA, T.PRIORIDADE
  FROM (SELECT R.CODIGO_REPRESENTANTE, COALESCE(R.NOME_FANTASIA, R.RAZAO_SOCIAL) AS NOME_FANTASIA,
               (CASE WHEN EXISTS (SELECT 1 FROM ORVEX_RH.FUNCIONARIO F
                                   WHERE F.ID_ENTIDADE = R.ID_ENTIDADE AND F.USERNAME = orvex.usuario()) THEN 1
                     WHEN R.CODIGO_REPRESENTANTE = :CODIGO_AGENTE_ULTIMA_VENDA THEN 2
                     ELSE 3 END) AS PRIORIDADE
          FROM ORVEX_FIN.CLIENTE_REPRESENTANTE CR
          JOIN ORVEX_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE
          JOIN ORVEX_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE AND E.ATIVA = 1
         WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE
           AND CR.DATA_EXCLUSAO IS NULL) T
 ORDER BY T.PRIORIDADE, T.NOME_FANTASIA, T.CODIGO_REPRESENTANTE
)SQL");

const QString SelecaoAgente::MensagemSemAgente =
    QStringLiteral("Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
                   "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");
const QString SelecaoAgente::TituloSemAgente = QStringLiteral("Atenção");
const QString SelecaoAgente::CampoCodigo = QStringLiteral("CODIGO_REPRESENTANTE");
const QString SelecaoAgente::CampoNome = QStringLiteral("NOME_FANTASIA");

SelecaoAgente::SelecaoAgente(data::DataSet &candidatos) : m_candidatos(candidatos) {}

SelecaoAgente::Escolha SelecaoAgente::seleciona(double codigoAgenteUltimaVenda, double codigoCliente)
{
    m_candidatos.close();
    m_candidatos.setSql(SqlSelecionaAgente);
    m_candidatos.setParam(QStringLiteral("CODIGO_CLIENTE"), codigoCliente);
    m_candidatos.setParam(QStringLiteral("CODIGO_AGENTE_ULTIMA_VENDA"), codigoAgenteUltimaVenda);
    m_candidatos.open();

    if (m_candidatos.isEmpty()) {
        Dialogs::warning(MensagemSemAgente, TituloSemAgente);
        return {Resultado::SemAgente, 0, {}};
    }
    m_candidatos.first();
    // The count is checked before the callback, so a client with one agent works even where no
    // callback was set.
    if (m_candidatos.recordCount() == 1)
        return linhaAtual();

    if (!perguntaAgente)
        throw std::logic_error("SelecaoAgente: several candidates and no way to ask");
    // The list stands on its first row here, so the preselected key is the candidate of best
    // priority: one of the login's own agents if there is any, else the agent of the last
    // purchase.
    const QVariant chave = perguntaAgente(m_candidatos, m_candidatos.field(CampoCodigo).value());
    // The row of the key chosen, wherever the window left the list.
    if (chave.isNull() || !m_candidatos.locate(CampoCodigo, chave))
        return {Resultado::Cancelado, 0, {}};
    // A successful locate has moved the list to the chosen key, which linhaAtual depends on.
    return linhaAtual();
}

// Reads code and name from the current row, so the list must be open and positioned before the
// call.
SelecaoAgente::Escolha SelecaoAgente::linhaAtual() const
{
    return {Resultado::Escolhido, m_candidatos.field(CampoCodigo).asDouble(), m_candidatos.field(CampoNome).asString()};
}

} // namespace orvex::sales
