// The agent selection window.
#include "DeskFixture.h"

#include "data/DataSet.h"
#include "desk/TF_TelemarketingSelecionaAgente.h"
#include "framework/ActionButton.h"
#include "framework/DBLookupComboBox.h"

namespace orvex::test {
namespace {

using desk::TF_TelemarketingSelecionaAgente;

class SelecionaAgente : public DeskTest {
protected:
    struct Escolha {
        double agente = 0;
        QString nome;
        bool cancelar = false;
    };
    Escolha seleciona(double cliente, double agenteRow, double ultimaCompra)
    {
        TF_TelemarketingSelecionaAgente f;
        Escolha e;
        e.agente = agenteRow;
        f.selecionarRepresentante(e.agente, e.nome, e.cancelar, ultimaCompra, cliente);
        return e;
    }
    int janelas = 0;
};

TEST_F(SelecionaAgente, NoAgentWarnsAndCancels)
{
    setModalHandler([this](QDialog *) { ++janelas; return 0; });
    db.exec(QStringLiteral("DELETE FROM orvex_fin.cliente_representante WHERE codigo_cliente = 503"));
    const Escolha e = seleciona(503, 7, 0);
    EXPECT_TRUE(e.cancelar);
    EXPECT_EQ(e.agente, 0);
    EXPECT_TRUE(e.nome.isEmpty());
    EXPECT_EQ(janelas, 0);
    const auto msgs = dialogs.take();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_EQ(msgs.front().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(msgs.front().title, u"Atenção");
    EXPECT_EQ(msgs.front().text,
              u"Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
              "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\"");
}

TEST_F(SelecionaAgente, OneAgentIsTakenWithoutTheWindow)
{
    setModalHandler([this](QDialog *) { ++janelas; return 0; });
    // The inactive agent 9 is not a candidate.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (502, 9)"));
    const Escolha e = seleciona(502, 7, 0);
    EXPECT_FALSE(e.cancelar);
    EXPECT_EQ(e.agente, 7);
    EXPECT_EQ(e.nome, u"Agente Sete");
    EXPECT_EQ(janelas, 0);
}

TEST_F(SelecionaAgente, SeveralAgentsByPriorityAndTheChoiceWins)
{
    db.exec(QStringLiteral("INSERT INTO orvex_fin.cliente_representante (codigo_cliente, codigo_representante)"
                           " VALUES (504, 7), (504, 9), (504, 10)"));
    struct Caso {
        bool cancela;
        int linha;
        double agente;
    };
    for (const Caso c : {Caso{false, 0, 7}, Caso{false, 1, 10}, Caso{true, 1, 0}}) {
        QList<double> ordem;
        setModalHandler([&](QDialog *w) {
            auto *f = qobject_cast<TF_TelemarketingSelecionaAgente *>(w);
            data::DataSet &lista = f->CDS_SelecionaAgente;
            for (lista.first(); !lista.eof(); lista.next())
                ordem << lista.field(QStringLiteral("CODIGO_REPRESENTANTE")).asDouble();
            EXPECT_EQ(f->DBLookupComboBoxSelecionaAgente->keyValue().toDouble(), 7);
            f->DBLookupComboBoxSelecionaAgente->setCurrentIndex(c.linha);
            Q_EMIT f->DBLookupComboBoxSelecionaAgente->activated(c.linha);
            (c.cancela ? f->B_Cancelar : f->B_Ok)->click();
            return f->result();
        });
        const Escolha e = seleciona(504, 8, 10);
        // The login's own agent, the last purchase's, then the rest; never the inactive one.
        EXPECT_EQ(ordem, (QList<double>{7, 10, 8}));
        EXPECT_EQ(e.cancelar, c.cancela);
        if (!c.cancela) {
            EXPECT_EQ(e.agente, c.agente);
        }
    }
}

} // namespace
} // namespace orvex::test
