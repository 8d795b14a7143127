// Adding, changing and removing the items of a call's order: the rule object
// over the call's data module, the item dialog replaced by a hook that types
// into the list row, the item rules by an owner that may refuse.
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "sales/order/InsercaoItens.h"

namespace orvex::test {
namespace {

using sales::InsercaoItens;

// The owner standing for the item rules: refuses the temporary row of one product.
class DonoRegras : public FakeOwner {
public:
    DonoRegras() : FakeOwner(Kind::Atendimento) {}
    // The base runs first so that the call is recorded in calls even when the row is refused.
    // Abort then throws EAbort, which keeps the row from being posted.
    void CDS_TempItemPedidoBeforePost(data::DataSet &ds) override
    {
        FakeOwner::CDS_TempItemPedidoBeforePost(ds);
        if (ds.field(QStringLiteral("SEQUENCIAL_PRODUTO")).asDouble() == recusa)
            Abort();
    }
    // Key of the product to refuse; 0 matches neither product of the tests, so nothing is refused
    // by default.
    double recusa = 0;
};

// Order 9000 of client 500 stored (the list stores the header at the first
// add); the product list holds products 1 (101 Queijo Prato, "UN") and 2
// (102 Presunto Cozido, 12 a package) with their list prices.
class InsercaoItensTest : public CallTest {
protected:
    void SetUp() override
    {
        CallTest::SetUp();
        // With the sequence set to 7000, the next stored item gets key 7001, the number the tests
        // expect.
        db.exec(QStringLiteral(
            "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
            " sequencial_tabela_preco, sequencial_condicao_pagamento, codigo_representante, data_emissao)"
            " VALUES (9000, '9000', 1, 500, 'A', 10, 1, 7, '2024-05-15');"
            "SELECT setval('orvex_ven.sq_item_pedido', 7000);"));
        // Set before any row is posted, so that the temporary items pass through this owner's
        // rule.
        dm->setOwner(&regras);
        dm->Query_State = QStringLiteral("Insert");
        // Query_State and CDS_Item belong together: Insert goes with the temporary items, Edit
        // with CDS_ItemPedidoEdicao. Change both, as the edit mode test does.
        dm->CDS_Item = &dm->CDS_TempItemPedido;
        abre(dm->CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                              {QStringLiteral("SEQUENCIAL_PEDIDO"), 9000.0}});
        dm->CDS_Pedido.edit();
        abre(dm->CDS_TempItemPedido, {{QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 10}});
        abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 9000}});
        // The columns filled in by the dialog have no source in the tables, so they are typed
        // nulls. A null QUANTIDADE means that the product is not in the order.
        dm->CDS_ConsultaPrecos.setSql(QStringLiteral(
            "SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO, IP.PRECO, CAST(0 AS NUMERIC) PRECO_PROMOCIONAL,"
            " CAST(NULL AS VARCHAR(1)) FORMA_EXPEDICAO_PADRAO, CAST(0 AS NUMERIC) ID_CAMPANHA_FIFO,"
            " CAST(NULL AS NUMERIC) QUANTIDADE, CAST(NULL AS NUMERIC) VALOR_UNITARIO, CAST(NULL AS NUMERIC) VALOR_TOTAL,"
            " CAST(NULL AS VARCHAR(2)) UNIDADE_MEDIDA_PEDIDO, CAST(NULL AS VARCHAR(500)) OBSERVACAO_ITEM"
            " FROM ORVEX_VEN.PRODUTO P JOIN ORVEX_VEN.ITEM_PRECO IP ON IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
            " AND IP.SEQUENCIAL_TABELA_PRECO = 10 ORDER BY 1"));
        dm->CDS_ConsultaPrecos.open();
        insercaoPtr = std::make_unique<InsercaoItens>(*dm);
        // Stands for the item dialog: false is a cancel and leaves the row untouched, true is a
        // confirmation after the fields are filled.
        insercaoPtr->mostraDialogoItem = [this](bool) {
            ++dialogos;
            if (!digitar)
                return false;
            data::DataSet &l = dm->CDS_ConsultaPrecos;
            l.field(QStringLiteral("QUANTIDADE")).setValue(quantidade);
            l.field(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).setValue(QStringLiteral("UN"));
            // Uses the unit price that incluiProduto has proposed in the row before the hook runs:
            // 3 units at 20 give 60.
            l.field(QStringLiteral("VALOR_TOTAL")).setValue(quantidade * l.field(QStringLiteral("VALOR_UNITARIO")).asDouble());
            l.field(QStringLiteral("OBSERVACAO_ITEM")).setValue(observacao);
            return true;
        };
    }

    // Adds product `produto` through the dialog hook typing `q`.
    void adiciona(double produto, double q, bool confirma = true)
    {
        // incluiProduto takes no product and works on the current row of the list, so the cursor
        // has to be placed first.
        dm->CDS_ConsultaPrecos.locate(QStringLiteral("SEQUENCIAL_PRODUTO"), produto);
        quantidade = q;
        digitar = confirma;
        insercaoPtr->incluiProduto(false);
    }

    // The last column links the temporary row to its stored item; "-" means that it has none. The
    // cast to float8 prints 3 without trailing decimals.
    QStringList temporarios()
    {
        return rows(conn, QStringLiteral("SELECT sequencial_produto, quantidade::float8, tipo_unidade_medida,"
                                         " coalesce(sequencial_item_pedido::text, '-') FROM orvex_crm.temp_item_pedido ORDER BY 1"));
    }
    QStringList armazenados()
    {
        return rows(conn, QStringLiteral("SELECT sequencial_item_pedido, sequencial_produto, quantidade::float8,"
                                         " coalesce(observacao, '-') FROM orvex_ven.item_pedido ORDER BY 1"));
    }
    // Reads the product list in memory, not the tables, to show what the agent would see after the
    // operation.
    QVariant naLista(double produto, const char *campo)
    {
        return dm->CDS_ConsultaPrecos.lookup({QStringLiteral("SEQUENCIAL_PRODUTO")}, {produto}, QString::fromLatin1(campo));
    }

    DonoRegras regras;
    std::unique_ptr<InsercaoItens> insercaoPtr;
    ScriptedDialogs dialogs;
    // Counts the times the dialog was opened, so a test can show that a check stopped the work
    // before it.
    int dialogos = 0;
    bool digitar = true;
    double quantidade = 0;
    QString observacao;
};

TEST(PrecoPadraoItem, BandsListPriceAndPromotion)
{
    // precoPadrao works from the row alone, so a connection without a database and fields made by
    // hand are enough.
    data::Connection semBanco;
    data::DataSet linha(semBanco);
    for (const char *c : {"PRECO", "PRECO_PROMOCIONAL", "FAIXA1", "FAIXA2", "FAIXA3", "FAIXA4", "FAIXA5", "FAIXA6",
                          "PRECO_FAIXA1", "PRECO_FAIXA2", "PRECO_FAIXA3", "PRECO_FAIXA4", "PRECO_FAIXA5", "PRECO_FAIXA6"})
        linha.addField(QString::fromLatin1(c), QMetaType::fromType<double>());
    for (const char *c : {"TITULO_FAIXA1", "TITULO_FAIXA2", "TITULO_FAIXA3", "TITULO_FAIXA4", "TITULO_FAIXA5", "TITULO_FAIXA6"})
        linha.addField(QString::fromLatin1(c), QMetaType::fromType<QString>());
    linha.createDataSet();
    linha.append();
    auto poe = [&](const char *c, const QVariant &v) { linha.field(QString::fromLatin1(c)).setValue(v); };
    // Bands 3 to 6 stay null, so the choice has to work with only the first two filled in.
    poe("PRECO", 12.0);
    poe("FAIXA1", 10.0);
    poe("FAIXA2", 50.0);
    poe("TITULO_FAIXA1", QStringLiteral("Até 10 Un."));
    poe("TITULO_FAIXA2", QStringLiteral("11 Un. ou mais"));
    poe("PRECO_FAIXA1", 11.0);
    poe("PRECO_FAIXA2", 10.0);
    // With the mix, 10 units are still in band 1 and cost 11, and 11 units move to band 2 at 10.
    // Without it the bands are ignored and the list price 12 applies. A promotion wins only when
    // it is lower: 9.5 replaces 12, 13 does not, and 0 means that there is none.
    struct Caso {
        const char *nome;
        bool mix;
        double q, promocao, preco;
    } casos[] = {
        {"faixa 1 no limite", true, 10, 0, 11},
        {"uma unidade a mais", true, 11, 0, 10},
        {"por item", false, 11, 0, 12},
        {"promocao menor vence", false, 1, 9.5, 9.5},
        {"promocao maior ignorada", false, 1, 13, 12},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one row, so the promotion is written each time, or the 9.5 of one case
        // would reach the next.
        poe("PRECO_PROMOCIONAL", c.promocao);
        EXPECT_DOUBLE_EQ(InsercaoItens::precoPadrao(linha, c.mix, c.q), c.preco);
    }
}

TEST_F(InsercaoItensTest, ANewProductGetsOneTemporaryAndOneStoredRowWithAStableKey)
{
    // The quote, the comment marks and the accent must be stored as typed, which fails if the text
    // is pasted into the SQL.
    observacao = QStringLiteral("sem 'sal'; -- frágil");
    adiciona(1, 3);
    EXPECT_EQ(temporarios(), QStringList{QStringLiteral("1/3/U/7001")});
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("7001/1/3/sem 'sal'; -- frágil")});
    EXPECT_TRUE(regras.calls.contains(QStringLiteral("CDS_TempItemPedidoBeforePost")));
    // The list price was proposed to the dialog.
    EXPECT_EQ(naLista(1, "VALOR_UNITARIO").toDouble(), 20);
    observacao.clear();
    // Adding the same product again changes its row: the quantity becomes 5, the key stays 7001
    // and no second row appears. The cleared note is stored as null and reads "-".
    adiciona(1, 5);
    EXPECT_EQ(temporarios(), QStringList{QStringLiteral("1/5/U/7001")});
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("7001/1/5/-")});
    EXPECT_EQ(dm->CDS_TempItemPedido.recordCount(), 1);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(InsercaoItensTest, ATemporaryRowWithoutQuantityOrPriceIsNotStored)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.item_preco SET preco = 0 WHERE sequencial_produto = 2"));
    // The list read its prices in SetUp, so it must be read again to see the zero.
    dm->CDS_ConsultaPrecos.refresh();
    adiciona(2, 4);
    // The temporary row exists but has no stored item behind it, hence "-" as its key.
    EXPECT_EQ(temporarios(), QStringList{QStringLiteral("2/4/U/-")});
    EXPECT_TRUE(armazenados().isEmpty());
}

// Each kind of failure runs once for a new product and once for one already in the order.
// Afterwards the tables, the data set and the product list must all show the state from before the
// attempt.
TEST_F(InsercaoItensTest, FailuresLeaveTheOrderAsItWas)
{
    // Servidor is a quantity the database refuses, Regra an abort by the owner, Gatilho a failing
    // write of the stored item.
    enum Falha { Servidor, Regra, Gatilho };
    for (Falha falha : {Servidor, Regra, Gatilho}) {
        for (bool existente : {false, true}) {
            SCOPED_TRACE(QStringLiteral("falha %1, existente %2").arg(falha).arg(existente).toStdString());
            // Removes the rows and the trigger of the previous round first; with the trigger still
            // there, the add that prepares an existing item would fail.
            db.exec(QStringLiteral("DELETE FROM orvex_ven.item_pedido; DELETE FROM orvex_crm.temp_item_pedido_sessao;"
                                   " DROP TRIGGER IF EXISTS falha ON orvex_ven.item_pedido;"));
            // The rows were deleted directly in the database, so the data sets must be read again.
            // Closing and opening the list also clears the quantities typed in the last round.
            dm->CDS_TempItemPedido.refresh();
            dm->CDS_ConsultaPrecos.close();
            dm->CDS_ConsultaPrecos.open();
            regras.recusa = 0;
            // The existing item is added before the failure is prepared, so this first add
            // succeeds with quantity 3.
            if (existente)
                adiciona(1, 3);
            const QStringList temp = temporarios(), itens = armazenados();
            switch (falha) {
            case Servidor: break; // 2.5 units
            case Regra: regras.recusa = 1; break;
            case Gatilho:
                db.exec(QStringLiteral(
                    "CREATE OR REPLACE FUNCTION public.falha() RETURNS trigger LANGUAGE plpgsql AS"
                    " $$BEGIN RAISE EXCEPTION 'gravação recusada'; END$$;"
                    "CREATE TRIGGER falha BEFORE INSERT OR UPDATE ON orvex_ven.item_pedido"
                    " FOR EACH ROW EXECUTE FUNCTION public.falha();"));
                break;
            }
            try {
                // Only the first kind uses 2.5; the others type a valid 4, so their failure can
                // come only from the rule or the trigger.
                adiciona(1, falha == Servidor ? 2.5 : 4);
                // Reached only when nothing was thrown, which is itself a failure of the test.
                ADD_FAILURE() << "accepted";
            } catch (const EAbort &) {
                // An abort by the owner arrives as EAbort, the two failures in the database as
                // DatabaseError.
                EXPECT_EQ(falha, Regra);
            } catch (const data::DatabaseError &e) {
                if (falha == Servidor)
                    EXPECT_EQ(sales::TDMTelemarketing::mensagemErro(e).left(50),
                              QStringLiteral("ATENÇÃO: A quantidade informada do produto 101 dev"));
                else
                    EXPECT_EQ(falha, Gatilho);
            }
            EXPECT_EQ(temporarios(), temp);
            EXPECT_EQ(armazenados(), itens);
            EXPECT_FALSE(conn.inTransaction());
            // The data set in memory must be restored as well, or the screen would show an item
            // that the table does not have.
            EXPECT_EQ(dm->CDS_TempItemPedido.recordCount(), existente ? 1 : 0);
            if (existente) {
                // The list goes back to the stored 3, not to the refused 4 or 2.5.
                EXPECT_EQ(naLista(1, "QUANTIDADE").toDouble(), 3);
            } else {
                EXPECT_TRUE(naLista(1, "QUANTIDADE").isNull());
            }
        }
    }
}

TEST_F(InsercaoItensTest, ACancelledDialogClearsANewProductAndKeepsAnExistingOne)
{
    adiciona(2, 1, false);
    // The proposed price is cleared along with the quantity, so the product looks as if it had not
    // been chosen.
    EXPECT_TRUE(naLista(2, "QUANTIDADE").isNull());
    EXPECT_TRUE(naLista(2, "VALOR_UNITARIO").isNull());
    adiciona(1, 3);
    // The hook returns before typing, so the 9 does not reach the row; the quantity of 3 and the
    // price of 20 must still be there afterwards.
    adiciona(1, 9, false);
    EXPECT_EQ(naLista(1, "QUANTIDADE").toDouble(), 3);
    EXPECT_EQ(naLista(1, "VALOR_UNITARIO").toDouble(), 20);
    EXPECT_EQ(temporarios(), QStringList{QStringLiteral("1/3/U/7001")});
}

// Three conditions end the add with EAbort before the dialog opens: no package quantity, no
// intended quantity in mix mode, and a blocked client.
TEST_F(InsercaoItensTest, StopsBeforeTheDialog)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.produto SET quantidade_embalagem = NULL WHERE sequencial_produto = 2"));
    EXPECT_THROW(adiciona(2, 1), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{InsercaoItens::mensagemEmbalagem(QStringLiteral("Presunto Cozido"))});
    // The intended quantity is left unset, which is what the mix mode refuses.
    insercaoPtr->mixQuantidadePrevista = true;
    EXPECT_THROW(adiciona(1, 1), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{InsercaoItens::MensagemQuantidadePretendida});
    // Turned off again, or the next throw could come from this check instead of the blocked
    // client.
    insercaoPtr->mixQuantidadePrevista = false;
    insercaoPtr->clienteBloqueado = [] { return true; };
    EXPECT_THROW(adiciona(1, 1), EAbort);
    EXPECT_EQ(dialogos, 0);
}

TEST_F(InsercaoItensTest, EditModeWritesEveryItemInPlace)
{
    // The item is stored after SetUp opened CDS_ItemPedidoEdicao, so the 6 expected below shows
    // that the load reads the database again.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                           " quantidade, tipo_unidade_medida, valor_unitario) VALUES (55, 9000, 2, 6, 'U', 30)"));
    dm->Query_State = QStringLiteral("Edit");
    dm->CDS_Item = &dm->CDS_ItemPedidoEdicao;
    insercaoPtr->carregaItensPedidoEdicao();
    EXPECT_EQ(naLista(2, "QUANTIDADE").toDouble(), 6);
    adiciona(1, 2);
    // Product 2 is already in the order and keeps key 55 with its new quantity, while product 1 is
    // new and takes 7001 from the sequence.
    adiciona(2, 7);
    EXPECT_EQ(armazenados(), (QStringList{QStringLiteral("55/2/7/-"), QStringLiteral("7001/1/2/-")}));
    EXPECT_EQ(temporarios(), (QStringList{QStringLiteral("1/2/U/7001"), QStringLiteral("2/7/U/55")}));
    EXPECT_EQ(dm->CDS_ItemPedidoEdicao.recordCount(), 2);
}

// The same item goes through three clicks: refused by the agent, failing in the database, and
// successful. Only the last one may change anything or release the header.
TEST_F(InsercaoItensTest, DeletingAnItem)
{
    bool liberou = false;
    insercaoPtr->liberaCabecalho = [&] { liberou = true; };
    adiciona(1, 3);
    // Gives the item a distribution row, which has to be deleted together with it.
    db.exec(QStringLiteral("UPDATE orvex_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = 9000;"
                           "INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede,"
                           " sequencial_item_pedido) VALUES (1, 7001)"));
    // b_excluiClick deletes the item on the current temporary row, so the cursor is placed on it.
    dm->CDS_TempItemPedido.first();
    // No: nothing.
    dialogs.answer(Dialogs::Button::No);
    insercaoPtr->b_excluiClick();
    EXPECT_EQ(armazenados().size(), 1);
    // A failing delete: its message, and everything as before.
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION public.falha() RETURNS trigger LANGUAGE plpgsql AS"
                           " $$BEGIN RAISE EXCEPTION 'exclusão recusada'; END$$;"
                           "CREATE TRIGGER falha BEFORE DELETE ON orvex_ven.item_pedido FOR EACH ROW EXECUTE FUNCTION public.falha();"));
    // Discards the question answered with No, so that vistas holds only the messages of the next
    // click.
    dialogs.take();
    dialogs.answer(Dialogs::Button::Yes);
    insercaoPtr->b_excluiClick();
    const QList<ScriptedDialogs::Message> vistas = dialogs.take();
    // The question comes first, then the error. The failure is shown as a message and does not
    // leave b_excluiClick as an exception.
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas[0].title, QStringLiteral(".:Aviso:."));
    EXPECT_TRUE(vistas[0].topmost);
    EXPECT_EQ(vistas[1].text, QStringLiteral("exclusão recusada"));
    EXPECT_EQ(temporarios().size(), 1);
    EXPECT_EQ(naLista(1, "QUANTIDADE").toDouble(), 3);
    // The header may be released only after the delete has succeeded.
    EXPECT_FALSE(liberou);
    // Yes: temporary, stored and distribution rows gone, the list row cleared.
    db.exec(QStringLiteral("DROP TRIGGER falha ON orvex_ven.item_pedido"));
    dialogs.answer(Dialogs::Button::Yes);
    insercaoPtr->b_excluiClick();
    EXPECT_TRUE(temporarios().isEmpty());
    EXPECT_TRUE(armazenados().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido_distribuicao_rede")), QStringLiteral("0"));
    EXPECT_TRUE(naLista(1, "QUANTIDADE").isNull());
    EXPECT_TRUE(liberou);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{InsercaoItens::PerguntaExcluir});
}

// The change between add and delete must reuse the first row; a second row would survive the
// delete.
TEST_F(InsercaoItensTest, AddChangeDeleteLeavesNoGhost)
{
    adiciona(1, 3);
    adiciona(1, 4);
    dm->CDS_TempItemPedido.first();
    dialogs.answer(Dialogs::Button::Yes);
    insercaoPtr->b_excluiClick();
    EXPECT_TRUE(armazenados().isEmpty());
    EXPECT_TRUE(temporarios().isEmpty());
    EXPECT_EQ(dialogs.takeTexts(), QStringList{InsercaoItens::PerguntaExcluir});
}

// The refused item must be undone without ending the transaction that the caller opened, so the
// caller can still commit its own update.
TEST_F(InsercaoItensTest, InsideACallersTransactionOnlyItsOwnWorkIsUndone)
{
    conn.begin();
    // Runs on conn, so that the update belongs to the open transaction.
    data::Query(conn, QStringLiteral("UPDATE orvex_ven.pedido SET observacao = 'do chamador' WHERE sequencial_pedido = 9000")).exec();
    regras.recusa = 1;
    EXPECT_THROW(adiciona(1, 3), EAbort);
    EXPECT_TRUE(conn.inTransaction());
    conn.commit();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT observacao FROM orvex_ven.pedido WHERE sequencial_pedido = 9000")),
              QStringLiteral("do chamador"));
    EXPECT_TRUE(temporarios().isEmpty());
}

} // namespace
} // namespace orvex::test
