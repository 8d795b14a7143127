// The credit figures of the call screen, decided without a window: which
// dataset each limit and situation figure reads for the side the order
// header chose, and that every figure names a field its dataset has.
#include "CallFixture.h"

#include "sales/call/FigurasCredito.h"
#include "sales/order/CabecalhoPedido.h"

#include <gtest/gtest.h>

namespace orvex::test {
namespace {

using sales::FigurasCredito;

class FigurasCreditoTest : public CallTest {
protected:
    // The side of the call's client 500, a branch of head office 600.
    static sales::LimiteCreditoExibido lado(bool rede)
    {
        return sales::limiteCreditoExibido(rede ? QStringLiteral("33333333000133") : QString(), 0);
    }
};

TEST_F(FigurasCreditoTest, TheSideInUseFeedsEveryPanelAndTheOtherSummaryColumnIsZero)
{
    const struct {
        bool rede;
        QString titulo;
        data::DataSet *limite;
        data::DataSet *cliente;   // the summary's "Cliente" column (null: zero)
        data::DataSet *redeCol;   // the summary's "Rede" column
    } casos[] = {
        {true, QStringLiteral("Limite Crédito - Rede"), &dm->CDS_FinanceiroRede, nullptr, &dm->CDS_Credito_Rede},
        {false, QStringLiteral("Limite Crédito - Cliente"), &dm->CDS_Financeiro, &dm->CDS_Credito_Cliente, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.rede);
        const FigurasCredito::Exibicao e = FigurasCredito::exibicao(*dm, lado(c.rede));
        EXPECT_EQ(e.tituloLimite, c.titulo);

        ASSERT_EQ(e.limite.size(), FigurasCredito::limite().size());
        for (qsizetype i = 0; i < e.limite.size(); ++i) {
            EXPECT_EQ(e.limite[i].origem, c.limite) << i;
            EXPECT_EQ(e.limite[i].campo, FigurasCredito::limite()[i].campo);
        }
        ASSERT_EQ(e.situacao.size(), FigurasCredito::situacao().size());
        for (qsizetype i = 0; i < e.situacao.size(); ++i) {
            const QString &campo = FigurasCredito::situacao()[i].campo;
            EXPECT_EQ(e.situacao[i].cliente.origem, c.cliente) << campo.toStdString();
            EXPECT_EQ(e.situacao[i].rede.origem, c.redeCol) << campo.toStdString();
            // The column in use reads the row's figure.
            EXPECT_EQ((c.rede ? e.situacao[i].rede : e.situacao[i].cliente).campo, campo);
        }
    }
    // The last block is the client's own on either side.
    EXPECT_EQ(FigurasCredito::ultimoBloqueio(*dm).origem, &dm->CDS_Financeiro);
}

TEST_F(FigurasCreditoTest, EveryFigureIsAFieldOfTheDatasetItReads)
{
    const QList<QPair<QString, QVariant>> cliente = {{QStringLiteral("CODIGO_CLIENTE"), 500.0},
                                                     {QStringLiteral("CODIGO_EMPRESA"), 1.0}};
    for (data::DataSet *ds : {&dm->CDS_Financeiro, &dm->CDS_FinanceiroRede})
        abre(*ds, cliente);
    for (data::DataSet *ds : {&dm->CDS_Credito_Cliente, &dm->CDS_Credito_Rede})
        abre(*ds, cliente + QList<QPair<QString, QVariant>>{{QStringLiteral("SEQUENCIAL_PEDIDO"), 0.0}});

    QList<FigurasCredito::Ligacao> ligacoes{FigurasCredito::ultimoBloqueio(*dm)};
    for (const bool rede : {true, false}) {
        const FigurasCredito::Exibicao e = FigurasCredito::exibicao(*dm, lado(rede));
        ligacoes += e.limite;
        for (const FigurasCredito::LinhaSituacao &l : e.situacao)
            ligacoes << l.cliente << l.rede;
    }
    for (const FigurasCredito::Ligacao &l : ligacoes) {
        if (!l.origem)
            continue;
        ASSERT_TRUE(l.origem->isActive());
        EXPECT_NE(l.origem->findField(l.campo), nullptr) << l.campo.toStdString() << " in " << l.origem->objectName().toStdString();
    }
}

} // namespace
} // namespace orvex::test
