// The choice of the agent who takes a call, driven without a window: the
// candidates in their priority, and the decision for none, one and several,
// with the window's answer scripted through the hook.
#include "ConnectedTest.h"
#include "ScriptedDialogs.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "sales/call/SelecaoAgente.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace orvex::test {
namespace {

using sales::SelecaoAgente;
using Resultado = SelecaoAgente::Resultado;

// Agents: 7 "Agente Sete" (the login TESTE's own entity), 8 "Agente Oito",
// 9 "Agente Nove" (inactive entity), 10 (no trade name: "Dez Repr"), 11
// "Agente Onze", 12 "Agente Alfa". Client 500 has 7, 8, 9, 10, 12 and 11
// (excluded); client 501 only 9 and 11; client 502 has 8 and 9.
class SelecaoAgenteTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES
  (200, 'Sete', 1), (201, 'Oito', 1), (202, 'Nove', 0), (203, 'Dez', 1), (204, 'Onze', 1), (205, 'Alfa', 1);
INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, id_entidade) VALUES (1, 'Teste', 'TESTE', 200);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia) VALUES
  (7, 200, 'Sete Repr', 'Agente Sete'), (8, 201, 'Oito Repr', 'Agente Oito'), (9, 202, 'Nove Repr', 'Agente Nove'),
  (10, 203, 'Dez Repr', NULL), (11, 204, 'Onze Repr', 'Agente Onze'), (12, 205, 'Alfa Repr', 'Agente Alfa');
INSERT INTO orvex_fin.cliente (codigo_cliente, razao_social) VALUES (500, 'Quinhentos'), (501, 'Quinhentos e Um'),
  (502, 'Quinhentos e Dois');
INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante, data_exclusao) VALUES
  (500, 7, NULL), (500, 8, NULL), (500, 9, NULL), (500, 10, NULL), (500, 11, '2024-01-01'), (500, 12, NULL),
  (501, 9, NULL), (501, 11, '2024-01-01'), (502, 8, NULL), (502, 9, NULL);
)SQL"));
    }

    // The hook as a window would be: records what it was shown and answers.
    void responde(const std::function<QVariant(data::DataSet &)> &resposta)
    {
        selecao.perguntaAgente = [this, resposta](data::DataSet &lista, const QVariant &preselecionado) {
            ++perguntas;
            mostrados.clear();
            for (lista.first(); !lista.eof(); lista.next())
                mostrados << lista.field(SelecaoAgente::CampoCodigo).asDouble();
            this->preselecionado = preselecionado;
            return resposta(lista);
        };
    }

    ScriptedDialogs dialogs;
    data::DataSet candidatos{conn};
    SelecaoAgente selecao{candidatos};
    int perguntas = 0;
    QList<double> mostrados;
    QVariant preselecionado;
};

TEST_F(SelecaoAgenteTest, CandidatesComeByPriorityAndTheFirstIsPreselected)
{
    const struct {
        double ultimaVenda;
        QList<double> ordem;
    } casos[] = {
        // The login's agent, the last purchase's, the rest by name ("Dez
        // Repr" stands for the agent without a trade name).
        {10, {7, 10, 12, 8}},
        {0, {7, 12, 8, 10}},
        // The login's agent stays first even when it made the last purchase.
        {7, {7, 12, 8, 10}},
        // An inactive or excluded last purchase agent is never offered.
        {9, {7, 12, 8, 10}},
        {11, {7, 12, 8, 10}},
    };
    responde([](data::DataSet &) { return QVariant(); });
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ultimaVenda);
        selecao.seleciona(c.ultimaVenda, 500);
        EXPECT_EQ(mostrados, c.ordem);
        EXPECT_EQ(preselecionado.toDouble(), c.ordem.first());
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(SelecaoAgenteTest, NoneWarnsOneIsTakenSeveralAsk)
{
    const struct {
        const char *caso;
        double cliente;
        QVariant resposta;      // what the window answers, when asked
        bool pergunta;
        Resultado resultado;
        double agente;
        QString nome;
    } casos[] = {
        {"only an inactive and an excluded agent", 501, {}, false, Resultado::SemAgente, 0, {}},
        {"unknown client", 999, {}, false, Resultado::SemAgente, 0, {}},
        {"one active agent", 502, {}, false, Resultado::Escolhido, 8, QStringLiteral("Agente Oito")},
        {"the agent chose one", 500, 12.0, true, Resultado::Escolhido, 12, QStringLiteral("Agente Alfa")},
        {"the agent chose the one without a trade name", 500, 10.0, true, Resultado::Escolhido, 10,
         QStringLiteral("Dez Repr")},
        {"the agent cancelled", 500, {}, true, Resultado::Cancelado, 0, {}},
        {"a key that is not a candidate", 500, 9.0, true, Resultado::Cancelado, 0, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        perguntas = 0;
        // The window leaves the list wherever it likes; the rule finds the row.
        responde([&](data::DataSet &lista) {
            lista.last();
            return c.resposta;
        });
        const SelecaoAgente::Escolha e = selecao.seleciona(0, c.cliente);
        EXPECT_EQ(perguntas, c.pergunta ? 1 : 0);
        EXPECT_EQ(e.resultado, c.resultado);
        EXPECT_EQ(e.cancelado(), c.resultado != Resultado::Escolhido);
        EXPECT_EQ(e.codigoRepresentante, c.agente);
        EXPECT_EQ(e.nomeRepresentante, c.nome);
        if (c.resultado == Resultado::Escolhido) {
            EXPECT_EQ(candidatos.field(SelecaoAgente::CampoCodigo).asDouble(), c.agente) << "the list on the chosen row";
        }
        const QList<ScriptedDialogs::Message> vistas = dialogs.take();
        if (c.resultado == Resultado::SemAgente) {
            ASSERT_EQ(vistas.size(), 1);
            EXPECT_EQ(vistas.front().kind, Dialogs::Kind::Warning);
            EXPECT_EQ(vistas.front().title, u"Atenção");
            EXPECT_EQ(vistas.front().text,
                      u"Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
                      "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");
        } else {
            EXPECT_TRUE(vistas.isEmpty());
        }
    }
}

TEST_F(SelecaoAgenteTest, SeveralCandidatesWithoutAWayToAskIsAnError)
{
    EXPECT_THROW(selecao.seleciona(0, 500), std::logic_error);
    // One candidate needs no window at all.
    EXPECT_EQ(selecao.seleciona(0, 502).codigoRepresentante, 8);
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::test
