/*
 * Runs the order side of the telemarketing data module against a PostgreSQL database: what a post
 * writes, what a new row starts with, which events the owner hears, and what a refused write
 * leaves behind. The usual path is to seed rows through db, open a data set with abre, edit and
 * post it through the module, then read the tables back, so the stored data decides. Temporary
 * items belong to a database session, so they are seeded over conn or a second connection. A
 * FakeOwner given to a module records the forwarded events in its calls list.
 */
#include "CallFixture.h"

#include "data/Query.h"
#include "core/EAbort.h"

#include <gtest/gtest.h>

using namespace orvex;
using namespace orvex::test;
using Kind = sales::TelemarketingOwner::Kind;

namespace {

// Adds one seeded order and a way to open it. abrePedido takes the module as an argument because
// the event test opens the order in modules of its own, not in dm.
class TDMTelemarketingPedidoTest : public CallTest {
protected:
    // Order 900 of client 500 with one unit item (3 units of product 2 at
    // 30.00) and one weight item (5 kg of product 1 at 20.00).
    void pedido()
    {
        // The tests search by the literal keys 900, 9001 and 9002. The planned quantity of 20
        // feeds the remaining mix, and obs_cont is left out so that it starts empty.
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
  sequencial_tabela_preco, sequencial_condicao_pagamento, id_especie_cobranca, sequencial_categoria_pedido, situacao,
  comissao, data_emissao, quantidade_prevista)
VALUES (900, 900, 1, 500, 7, 10, 1, 1, 1, 'E', 2.5, '2024-05-14', 20);
INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
  tipo_unidade_medida, valor_unitario, valor_unitario_tabela)
VALUES (9001, 900, 2, 3, 'U', 30, 30), (9002, 900, 1, 5, 'P', 20, 20);
)SQL"));
    }
    void abrePedido(sales::TDMTelemarketing &m)
    {
        abre(m.CDS_Pedido, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0},
                            {QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    }
};

TEST_F(TDMTelemarketingPedidoTest, PostingTheHeaderWritesOnlyTheOrdersOwnColumns)
{
    pedido();
    abrePedido(*dm);
    ASSERT_EQ(dm->CDS_Pedido.recordCount(), 1);
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("VALOR_TOTAL")).asDouble(), 190.0); // 3 x 30 + 5 x 20
    // The weight item counts in units: 5 kg of product 1 at 2.5 kg a unit make 2. So 20 planned,
    // less 3 and less 2, leaves 15.
    EXPECT_DOUBLE_EQ(dm->CDS_Pedido.field(QStringLiteral("RESTANTE_MIX_PRODUTO")).asDouble(), 20 - 3 - 2.0);

    // Four fields change in one edit, but the note alone may reach the database.
    dm->CDS_Pedido.edit();
    dm->CDS_Pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("ligar antes"));
    dm->CDS_Pedido.field(QStringLiteral("COMISSAO")).setValue(9.0);           // kept by the commission process
    dm->CDS_Pedido.field(QStringLiteral("RAZAO_SOCIAL_CLIENTE")).setValue(QStringLiteral("Outro Nome"));
    dm->CDS_Pedido.field(QStringLiteral("VALOR_TOTAL")).setValue(1.0);
    dm->post(dm->CDS_Pedido);

    // The commission must still be the seeded 2.5, printed with four decimals, although the row
    // held 9 when it was posted.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT obs_cont || '|' || comissao FROM orvex_ven.pedido WHERE sequencial_pedido = 900")),
              QStringLiteral("ligar antes|2.5000"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT razao_social FROM orvex_fin.cliente WHERE codigo_cliente = 500")),
              QStringLiteral("Mercado Bom Preco Ltda"));
    // The key alone finds the row.
    const data::Field &chave = dm->CDS_Pedido.field(QStringLiteral("SEQUENCIAL_PEDIDO"));
    EXPECT_TRUE(chave.providerFlags().testFlag(data::ProviderFlag::Key));
    // If the old note were part of the search, a note changed by someone else in the meantime
    // would leave the update without a row to hit.
    EXPECT_FALSE(dm->CDS_Pedido.field(QStringLiteral("OBS_CONT")).providerFlags().testFlag(data::ProviderFlag::Where));
    // With no flags at all the field is neither written nor searched by, which is why the 9 above
    // is dropped.
    EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("COMISSAO")).providerFlags(), data::ProviderFlags());
}

TEST_F(TDMTelemarketingPedidoTest, PostingAStoredItemWritesOnlyTheItemsOwnColumns)
{
    pedido();
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    // The set holds both items of the order, so the edit must first be placed on 9001; going on
    // after a failed search would change the wrong row.
    ASSERT_TRUE(dm->CDS_ItemPedidoEdicao.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9001.0));
    dm->CDS_ItemPedidoEdicao.edit();
    dm->CDS_ItemPedidoEdicao.field(QStringLiteral("QUANTIDADE")).setValue(4.0);
    dm->CDS_ItemPedidoEdicao.field(QStringLiteral("OBSERVACAO_ITEM")).setValue(QStringLiteral("sem gordura"));
    dm->CDS_ItemPedidoEdicao.field(QStringLiteral("VALOR_UNITARIO_TABELA")).setValue(99.0); // not written
    dm->CDS_ItemPedidoEdicao.field(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Outro"));
    dm->post(dm->CDS_ItemPedidoEdicao);
    // In SQL, || gives NULL as soon as one operand is NULL, so this one text also shows that none
    // of the three columns was emptied. OBSERVACAO_ITEM lands in the column observacao, and the
    // table price stays 30 despite the 99.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT quantidade || '|' || observacao || '|' || valor_unitario_tabela"
                                       " FROM orvex_ven.item_pedido WHERE sequencial_item_pedido = 9001")),
              QStringLiteral("4.000|sem gordura|30.0000"));
    // DESCRICAO shows the product's own text; writing it back from an item would rename the
    // product wherever it is sold.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT descricao FROM orvex_ven.produto WHERE sequencial_produto = 2")),
              QStringLiteral("Presunto Cozido"));
}

TEST_F(TDMTelemarketingPedidoTest, ANewItemHasTheDefaultsAndAKeyFromTheSequence)
{
    pedido(); // an item belongs to a stored order
    // setval marks 41 as already used, so the next value drawn is 42, whatever ran before.
    db.exec(QStringLiteral("SELECT setval('orvex_ven.sq_item_pedido', 41)"));
    const double proximo = 42;
    abre(dm->CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    // The append itself must fill the key and the defaults: the checks that follow run before the
    // test sets a field or posts.
    dm->CDS_ItemPedidoEdicao.append();
    data::DataSet &i = dm->CDS_ItemPedidoEdicao;
    EXPECT_DOUBLE_EQ(i.field(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).asDouble(), proximo);
    EXPECT_EQ(i.field(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("U"));
    EXPECT_EQ(i.field(QStringLiteral("DESC_TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("Unidade"));
    EXPECT_EQ(i.field(QStringLiteral("TIPO_ACRESCIMO_DESCONTO")).asString(), QStringLiteral("DV"));
    EXPECT_EQ(i.field(QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO")).asString(), QStringLiteral("-$"));
    // Checked apart from the number because an empty field and a zero differ in the database: an
    // empty one would turn the concatenation read back below into NULL.
    EXPECT_FALSE(i.field(QStringLiteral("ACRESCIMO_DESCONTO")).isNull());
    EXPECT_DOUBLE_EQ(i.field(QStringLiteral("ACRESCIMO_DESCONTO")).asDouble(), 0);
    i.field(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(900.0);
    i.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(1.0);
    i.field(QStringLiteral("QUANTIDADE")).setValue(2.0);
    dm->post(i);
    // The three defaults read back as one text: U, then DV, then the zero with four decimals.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT tipo_unidade_medida || tipo_acrescimo_desconto || acrescimo_desconto"
                                       " FROM orvex_ven.item_pedido WHERE sequencial_item_pedido = %1")
                            .arg(qint64(proximo))),
              QStringLiteral("UDV0.0000"));

    // The temporary set gets the same texts (its key is the product).
    abre(dm->CDS_TempItemPedido);
    dm->CDS_TempItemPedido.append();
    EXPECT_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("DESC_TIPO_ACRESCIMO_DESCONTO")).asString(), QStringLiteral("-$"));
    EXPECT_EQ(dm->CDS_TempItemPedido.field(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString(), QStringLiteral("U"));
    dm->CDS_TempItemPedido.cancel();
}

TEST_F(TDMTelemarketingPedidoTest, AProfileItemTakesTheProfilesSelectedOrder)
{
    // The owner is declared before the module that receives its address, so it is destroyed after
    // it.
    FakeOwner perfil(Kind::PerfilCliente);
    perfil.pedidoSelecionado = 900;
    sales::TDMTelemarketing m(&perfil, conn);
    abre(m.CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
    m.CDS_ItemPedidoEdicao.append();
    EXPECT_DOUBLE_EQ(m.CDS_ItemPedidoEdicao.field(QStringLiteral("SEQUENCIAL_PEDIDO")).asDouble(), 900);
    // Order 900 is not stored in this test, so the row is dropped and not posted.
    m.CDS_ItemPedidoEdicao.cancel();
}

TEST_F(TDMTelemarketingPedidoTest, CreatingAndDestroyingAModuleEmptiesOnlyThisSessionsTemporaryItems)
{
    // Inserted over conn so that the row belongs to the session whose items the module will empty.
    // The query is kept because the same insert runs again below.
    data::Query insere(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (1, 2)"));
    insere.exec();
    data::Connection outra;
    connectAs(QStringLiteral("agente2"), outra);
    data::Query insereOutra(outra, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade) VALUES (2, 7)"));
    insereOutra.exec();
    // temp_item_pedido shows a session its own rows, while temp_item_pedido_sessao holds those of
    // both agents, so this count covers the two sessions together.
    const QString conta = QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido_sessao");
    EXPECT_EQ(db.scalar(conta), QStringLiteral("2"));

    {
        sales::TDMTelemarketing segunda(nullptr, conn); // e.g. the queue's category check
        // Construction has removed the row of conn's session; the query after this one finds none
        // there, so the one left is the other agent's.
        EXPECT_EQ(db.scalar(conta), QStringLiteral("1"));
        data::Query q(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.temp_item_pedido"));
        q.exec();
        EXPECT_EQ(q.scalar().toInt(), 0);
        // Puts a row back after the constructor has done its emptying, so that the destructor at
        // the end of this block has something to remove.
        insere.exec();
    }
    // Destruction empties them again; the other agent's item stays.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT string_agg(sequencial_produto::text, ',') FROM orvex_crm.temp_item_pedido_sessao")),
              QStringLiteral("2"));
    outra.close();
}

TEST_F(TDMTelemarketingPedidoTest, TheSharedReferenceNeverNamesAFreedModule)
{
    // The shared reference is a plain pointer and m owns the module, so freeing the module does
    // not by itself reset the reference.
    auto m = std::make_unique<sales::TDMTelemarketing>(nullptr, conn);
    sales::setDMTelemarketing(m.get());
    EXPECT_EQ(sales::DMTelemarketing(), m.get());
    sales::setDMTelemarketing(nullptr); // the creator clears it first
    m.reset();
    EXPECT_EQ(sales::DMTelemarketing(), nullptr);

    // A creator that forgets: the instance clears it as it goes.
    m = std::make_unique<sales::TDMTelemarketing>(nullptr, conn);
    sales::setDMTelemarketing(m.get());
    m.reset();
    EXPECT_EQ(sales::DMTelemarketing(), nullptr);
}

// Which owner kind receives each forwarded event.
TEST_F(TDMTelemarketingPedidoTest, EventsReachOnlyTheOwnerKindsTheyAreMeantFor)
{
    // Seeded once, ahead of the loop: the three passes share these rows, so each pass has to leave
    // behind what the next one needs.
    pedido();
    // These are the names the fake owner records. The two lists have no name in common, and an
    // owner of kind Outro expects neither.
    const QStringList atendimento = {
        QStringLiteral("CDS_PedidoBeforePost"), QStringLiteral("CDS_ItemPedidoEdicaoBeforePost"),
        QStringLiteral("CDS_ItemPedidoEdicaoBeforeDelete"), QStringLiteral("Q_TempItemPedidoBeforeOpen"),
        QStringLiteral("Q_TempItemPedidoAfterScroll"), QStringLiteral("CDS_TempItemPedidoAfterOpen"),
        QStringLiteral("CDS_TempItemPedidoAfterScroll"), QStringLiteral("CDS_TempItemPedidoBeforePost"),
        QStringLiteral("CDS_TempItemPedidoAfterPost"), QStringLiteral("CDS_PedidoAfterInsert"),
        QStringLiteral("CDS_ConsultaPrecosAfterOpen"), QStringLiteral("CDS_ItemDistribuicaoRedeBeforePost")};
    const QStringList perfil = {QStringLiteral("CDS_UltimasComprasBeforePost"), QStringLiteral("CDS_FinanceiroAfterOpen"),
                                QStringLiteral("CDS_FinanceiroRedeAfterOpen"), QStringLiteral("CDS_ClienteAfterOpen")};

    for (const Kind kind : {Kind::Atendimento, Kind::PerfilCliente, Kind::Outro}) {
        SCOPED_TRACE(int(kind));
        FakeOwner dono(kind);
        sales::TDMTelemarketing m(&dono, conn);
        const QList<QPair<QString, QVariant>> cliente = {{QStringLiteral("CODIGO_CLIENTE"), 500.0},
                                                         {QStringLiteral("CODIGO_EMPRESA"), 1.0}};
        // Call-screen events.
        abrePedido(m);
        m.CDS_Pedido.edit();
        m.CDS_Pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("x"));
        m.post(m.CDS_Pedido);
        abre(m.CDS_ItemPedidoEdicao, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
        m.CDS_ItemPedidoEdicao.edit();
        m.CDS_ItemPedidoEdicao.field(QStringLiteral("QUANTIDADE")).setValue(6.0);
        m.post(m.CDS_ItemPedidoEdicao);
        abre(m.CDS_TempItemPedido);
        // The product is the key of this set, yet product 1 can be appended in each pass, because
        // creating the module has emptied the session's items.
        m.CDS_TempItemPedido.append();
        m.CDS_TempItemPedido.field(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(1.0);
        m.CDS_TempItemPedido.field(QStringLiteral("QUANTIDADE")).setValue(1.0);
        m.post(m.CDS_TempItemPedido);
        abre(m.CDS_ConsultaPrecos, {{QStringLiteral("CODIGO_REPRESENTANTE"), 7.0}, {QStringLiteral("CODIGO_CLIENTE"), 500.0},
                                    {QStringLiteral("CODIGO_EMPRESA"), 1.0}, {QStringLiteral("SEQUENCIAL_TABELA_PRECO"), 10.0},
                                    {QStringLiteral("ID_CAMPANHA_FIFO"), 0.0}});
        m.CDS_Pedido.insert(); // AfterInsert
        // The insert is wanted just for its event; cancelling keeps an empty order out of the
        // database.
        m.CDS_Pedido.cancel();
        // The id differs by kind, and ON CONFLICT DO NOTHING lets a later pass go on if its row
        // clashes with one from an earlier pass.
        db.exec(QStringLiteral("INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido)"
                               " VALUES (%1, 9001) ON CONFLICT DO NOTHING").arg(int(kind) + 1));
        abre(m.CDS_ItemDistribuicaoRede, {{QStringLiteral("SEQUENCIAL_PEDIDO"), 900.0}});
        ASSERT_TRUE(m.CDS_ItemDistribuicaoRede.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9001.0));
        m.CDS_ItemDistribuicaoRede.edit();
        m.CDS_ItemDistribuicaoRede.field(QStringLiteral("QUANTIDADE_1")).setValue(1.0);
        m.post(m.CDS_ItemDistribuicaoRede);
        // Profile events.
        abre(m.CDS_Financeiro, cliente);
        abre(m.CDS_FinanceiroRede, cliente);
        abre(m.CDS_Cliente, cliente);
        abre(m.CDS_UltimasCompras, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("QTD"), 10}});
        m.SetFlagKey(m.CDS_UltimasCompras, {QStringLiteral("SEQUENCIAL_PEDIDO")});
        m.CDS_UltimasCompras.edit();
        m.CDS_UltimasCompras.field(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(QVariant());
        m.CDS_UltimasCompras.field(QStringLiteral("DATA_ENTREGA")).setValue(QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
        m.post(m.CDS_UltimasCompras);
        // Last, the delete (its item goes).
        ASSERT_TRUE(m.CDS_ItemPedidoEdicao.locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), 9002.0));
        // The delete comes last because steps above use the order's items. The insert after it
        // restores 9002 under the same key, or the locate in the next pass would fail.
        m.deleteRecord(m.CDS_ItemPedidoEdicao);
        db.exec(QStringLiteral("INSERT INTO orvex_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
                               " quantidade, tipo_unidade_medida, valor_unitario) VALUES (9002, 900, 1, 5, 'P', 20)"));

        QStringList esperado = kind == Kind::Atendimento ? atendimento : kind == Kind::PerfilCliente ? perfil : QStringList();
        QStringList recebido = dono.calls;
        // Repeats and order are not under test, so both lists become sorted names without
        // duplicates. Comparing them whole catches a missing event as well as one sent to the
        // wrong kind.
        recebido.removeDuplicates();
        std::sort(esperado.begin(), esperado.end());
        std::sort(recebido.begin(), recebido.end());
        EXPECT_EQ(recebido, esperado);
    }
}

TEST_F(TDMTelemarketingPedidoTest, ATemporaryItemWithoutChangesIsNeitherCheckedNorReported)
{
    data::Query q(conn, QStringLiteral("INSERT INTO orvex_crm.temp_item_pedido (sequencial_produto, quantidade, valor_unitario,"
                                       " valor_total) VALUES (1, 2, 20, 40)"));
    q.exec();
    abre(dm->CDS_TempItemPedido);
    owner.calls.clear();
    dm->CDS_TempItemPedido.edit();
    dm->post(dm->CDS_TempItemPedido); // nothing changed
    EXPECT_FALSE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoBeforePost")));
    EXPECT_FALSE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoAfterPost")));

    dm->CDS_TempItemPedido.edit();
    // The quantity goes from the stored 2 to 3, a real change, so this time both events must come.
    dm->CDS_TempItemPedido.field(QStringLiteral("QUANTIDADE")).setValue(3.0);
    dm->post(dm->CDS_TempItemPedido);
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoBeforePost")));
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("CDS_TempItemPedidoAfterPost")));
    data::Query v(conn, QStringLiteral("SELECT quantidade FROM orvex_crm.temp_item_pedido WHERE sequencial_produto = 1"));
    v.exec();
    EXPECT_DOUBLE_EQ(v.scalar().toDouble(), 3.0);
}

// A failed write shows the server's text and keeps the edit or reverts the row.
TEST_F(TDMTelemarketingPedidoTest, AFailedWriteAsksWhetherToKeepTheEdit)
{
    pedido();
    // The trigger refuses one text and lets other notes through. Its message carries a code before
    // the colon, which the dialog is expected to drop.
    db.exec(QStringLiteral(
        "CREATE FUNCTION orvex_ven.recusa_obs() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
        " IF NEW.obs_cont = 'proibido' THEN RAISE EXCEPTION 'ORVEX-20001: Observação não permitida.'; END IF;"
        " RETURN NEW; END $$;"
        "CREATE TRIGGER recusa_obs BEFORE UPDATE ON orvex_ven.pedido FOR EACH ROW EXECUTE FUNCTION orvex_ven.recusa_obs();"));
    ScriptedDialogs dialogs;
    abrePedido(*dm);
    for (const auto &[resposta, emEdicao] : {std::pair{Dialogs::Button::Yes, true}, std::pair{Dialogs::Button::No, false}}) {
        dm->CDS_Pedido.edit();
        dm->CDS_Pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("proibido"));
        // The answer has to be waiting before the post, because the question is asked while post
        // is still running.
        dialogs.answer(resposta);
        // Both answers end in EAbort, so the caller learns that the write failed; the answer
        // decides just the state of the row.
        EXPECT_THROW(dm->post(dm->CDS_Pedido), EAbort);
        const QStringList textos = dialogs.takeTexts();
        ASSERT_EQ(textos.size(), 1);
        EXPECT_TRUE(textos[0].startsWith(QStringLiteral("Observação não permitida.\n"))) << textos[0].toStdString();
        EXPECT_EQ(dm->CDS_Pedido.isEditing(), emEdicao);
        // After No the field is back at its stored value, which is empty because pedido leaves
        // obs_cont out.
        EXPECT_EQ(dm->CDS_Pedido.field(QStringLiteral("OBS_CONT")).asString(), emEdicao ? QStringLiteral("proibido") : QString());
        // After Yes the row is still being edited; dropping the change lets the next pass start
        // from the stored row.
        dm->CDS_Pedido.cancel();
    }
}

} // namespace
