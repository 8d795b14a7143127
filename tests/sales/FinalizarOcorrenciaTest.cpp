// The OK of the finalize dialog without its window: the agent's answers as a
// value, the questions answered by scripted dialogs, failures injected by
// triggers.
#include "FinalizarFixture.h"

#include "data/DataSet.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "sales/call/DadosFinalizar.h"
#include "sales/call/FinalizarOcorrencia.h"

namespace orvex::test {
namespace {

using sales::FinalizarOcorrencia;
using Button = Dialogs::Button;

// The fixture of FinalizarFixture.h, with the rules' OK under test.
class FinalizarOcorrenciaTest : public FinalizarFixture {
protected:
    void SetUp() override
    {
        FinalizarFixture::SetUp();
        // The values are positional and must follow the order of the members: order 9000, call
        // 300, company 1, client 500, agent 7 and cancellation type 5 match the fixture's rows.
        fin.contexto = {true, 9000, true, 300, 1, 500, 7, 0, 5};
        // The hook only records the order number, so links shows whether a payment link was asked
        // for, and for which order.
        fin.criaLinkPagamento = [this](double pedido) { links << pedido; };
        // The answer carries the sale flag beside the type's key, so the two must agree with type
        // 3 of the fixture.
        venda.idTipoOcorrencia = 3;
        venda.ocorrenciaVenda = true;
        venda.observacao = QStringLiteral("Pedido fechado");
        venda.contato = QStringLiteral("MARIA");
        venda.telefone = QStringLiteral("(62) 3333-4444");
        venda.chamadaAtiva = true;
        // The remaining members keep their defaults; the non-sale tests need ocorrenciaVenda to be
        // false here.
        retorno.idTipoOcorrencia = 4;
        retorno.contato = QStringLiteral("JOSE");
    }

    // Answers are queued before the click that needs them, and takeTexts empties the list of texts
    // seen, so each check covers only what was shown since the last one.
    ScriptedDialogs dialogs;
    FinalizarOcorrencia fin{conn};
    FinalizarOcorrencia::Resposta venda;
    FinalizarOcorrencia::Resposta retorno;
    QList<double> links;
};

// The full path of a sale: expected quantity, redeemed cuts, closing, end of the call, history and
// payment link, without a question to the agent.
TEST_F(FinalizarOcorrenciaTest, SaleClosesTheOrderAndEndsTheCall)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET quantidade_corte = 2 WHERE sequencial_item_pedido = 7001"));
    // Key 91 lists the items whose cut is redeemed. Item 7001 is listed and has a cut of 2, so its
    // quantidade_resgatada becomes 2; item 7002 is not listed and stays null. The list is filled
    // and counted on conn, the connection fin works with.
    data::Query cortes(conn, QStringLiteral("SELECT orvex.insere_clausula_in_numeros(91, ARRAY[7001]::numeric[])"));
    cortes.exec();
    fin.contexto.mixQuantidadePrevista = true;
    fin.contexto.quantidadePrevista = 6;
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT quantidade_prevista::float8 FROM orvex_ven.pedido")), QStringList({"6"}));
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT coalesce(quantidade_resgatada::float8::text, '-') FROM orvex_ven.item_pedido"
                                        " ORDER BY sequencial_item_pedido")),
              QStringList({"2", "-"}));
    // The OK has to empty the list, or the keys of this order would still be there for the next
    // one.
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex.clausula_in")), QStringList({"0"}));
    EXPECT_TRUE(dialogs.empty());
    // Closing sets fechado and turns revalidar_pedido to 0, but leaves situacao at A.
    EXPECT_EQ(pedido(), QStringList({"1/0/A/-"}));
    // The end is a fixed 10:00, ten minutes after the seeded start, so the test relies on a pinned
    // clock. The A comes with venda, which sets chamadaAtiva; retorno leaves it unset and gives P.
    EXPECT_EQ(chamada(), QStringList({"A/2024-05-15 10:00"}));
    EXPECT_EQ(historico(), QStringList({"3/9000/MARIA/-/0"}));
    EXPECT_EQ(links, QList<double>({9000}));
    // With no transaction open beforehand, the OK has to finish the one it works in.
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(FinalizarOcorrenciaTest, NonSaleAsksThenCancelsWithoutValidatingOrClosing)
{
    // Without price the order would fail validation: a non-sale outcome never asks it.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET valor_unitario = 0"));
    // Taken after the prices are set to zero, so the comparison covers only what the click does.
    const QStringList antes = tudo();
    dialogs.answer(Button::No);
    EXPECT_FALSE(fin.B_OKClick(retorno));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::PerguntaNaoVenda}));
    EXPECT_EQ(tudo(), antes);

    dialogs.answer(Button::Yes);
    EXPECT_TRUE(fin.B_OKClick(retorno));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::PerguntaNaoVenda}));
    // Cancelled with reason 3, while fechado and revalidar_pedido stay null: the order did not
    // pass through closing.
    EXPECT_EQ(pedido(), QStringList({"-/-/C/3"}));
    EXPECT_EQ(chamada(), QStringList({"P/2024-05-15 10:00"}));
    // The schedule type proposes two days ahead at 09:00 (no buying days).
    EXPECT_EQ(historico(), QStringList({"4/-/JOSE/2024-05-17 09:00/0"}));
    EXPECT_TRUE(links.isEmpty());
}

// A sale whose order fails validation. No leaves everything as it was and returns false; Yes lets
// the OK succeed, but with the order cancelled instead of closed.
TEST_F(FinalizarOcorrenciaTest, ValidationErrorAsksAndCancelsOnlyOnYes)
{
    // Only the second item loses its price, so the message has to name product 102 and not the
    // first item.
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_item_pedido = 7002"));
    const QString erro = QString::fromUtf8(
        "O item está com o valor unitário zerado. Verifique! Produto: 102 - Presunto Cozido");
    const QStringList antes = tudo();
    dialogs.answer(Button::No);
    EXPECT_FALSE(fin.B_OKClick(venda));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::perguntaErroValidacao(erro, 9000)}));
    EXPECT_EQ(tudo(), antes);
    EXPECT_TRUE(links.isEmpty());

    dialogs.answer(Button::Yes);
    EXPECT_TRUE(fin.B_OKClick(venda));
    dialogs.takeTexts();
    // The cancelled order and the second history row are checked after both calls, the OK and then
    // this confirmation.
    EXPECT_TRUE(fin.confirmaFechamentoPedido());
    EXPECT_EQ(pedido(), QStringList({"-/-/C/3"}));
    // The first row keeps the type the agent chose, 3; the second has the cancellation type from
    // contexto, 5. Both refer to the order and carry the contact.
    EXPECT_EQ(historico(), QStringList({"3/9000/MARIA/-/0", "5/9000/MARIA/-/0"}));
    EXPECT_TRUE(links.isEmpty()) << "no link for an order being cancelled";
}

// The same zero price that stops a sale in the validation test passes here without a question,
// because an order left open is not validated.
TEST_F(FinalizarOcorrenciaTest, LeaveOpenBoxSkipsValidationAndClosing)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET valor_unitario = 0 WHERE sequencial_item_pedido = 7002"));
    venda.finalizarSemFecharPedido = true;
    // The box needs this permission as well as the agent's tick; the next test has the tick alone.
    fin.contexto.permiteFinalizarVendaSemFecharPedido = 1;
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(pedido(), QStringList({"-/-/A/-"}));
    // The last column, 1, records that the sale was finished with its order left open.
    EXPECT_EQ(historico(), QStringList({"3/9000/MARIA/-/1"}));
}

// Without the permission in contexto the tick is ignored, and the order is closed as in a plain
// sale.
TEST_F(FinalizarOcorrenciaTest, TheBoxCountsOnlyWhereTheDeskAllowsIt)
{
    venda.finalizarSemFecharPedido = true;
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_EQ(pedido(), QStringList({"1/0/A/-"}));
}

// With finalizar off, the click only records an occurrence: the zero prices raise no question, the
// order stays open and the history row has no order number.
TEST_F(FinalizarOcorrenciaTest, OccurrenceModeRefersToNoOrder)
{
    fin.contexto.finalizar = false;
    fin.contexto.encerraAtendimento = false;
    db.exec(QStringLiteral("UPDATE orvex_ven.item_pedido SET valor_unitario = 0"));
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(pedido(), QStringList({"-/-/A/-"}));
    // The type of the call is written even though its end stays null, since encerraAtendimento is
    // off.
    EXPECT_EQ(chamada(), QStringList({"A/-"}));
    EXPECT_EQ(historico(), QStringList({"3/-/MARIA/-/0"}));
    EXPECT_TRUE(links.isEmpty());
}

// An exception from the link hook leaves B_OKClick with its type kept, and the sale must not be
// stored without its link.
TEST_F(FinalizarOcorrenciaTest, ALinkFailureWritesNothing)
{
    fin.criaLinkPagamento = [](double) { throw std::runtime_error("Erro ao comunicar com a Cielo \rsem rede"); };
    const QStringList antes = tudo();
    EXPECT_THROW(fin.B_OKClick(venda), std::runtime_error);
    EXPECT_EQ(tudo(), antes);
}

// Each round breaks one write, checks that the snapshot is unchanged, removes the trigger and
// repeats the click on the same fin. The second click must succeed and write its rows once, so
// neither the database nor the object may keep anything from the failed attempt.
TEST_F(FinalizarOcorrenciaTest, AFailureAnywhereLeavesTheDatabaseAsBeforeAndASecondOkWritesOnce)
{
    struct Caso {
        const char *nome;
        QString tabela, evento, condicao;
        FinalizarOcorrencia::Resposta resposta;
        // How many Yes answers one click uses up: the cancellation through retorno asks once, a
        // valid sale asks nothing.
        int respostasSim;
    };
    // The cases stop the work at different steps. The conditions are narrow on purpose: the
    // cancellation case rejects only an update that sets situacao to C, and the last case only one
    // that fills final_atendimento, so other updates of those tables pass.
    const Caso casos[] = {
        {"ocorrencia", QStringLiteral("orvex_crm.historico_ocorrencia"), QStringLiteral("INSERT"), QStringLiteral("true"),
         venda, 0},
        {"distribuicao", QStringLiteral("orvex_ven.pedido"), QStringLiteral("INSERT"), QStringLiteral("true"), venda, 0},
        {"cancelamento", QStringLiteral("orvex_ven.pedido"), QStringLiteral("UPDATE"),
         QStringLiteral("NEW.situacao = 'C'"), retorno, 1},
        {"final do atendimento", QStringLiteral("orvex_crm.atendimento_callcenter"), QStringLiteral("UPDATE"),
         QStringLiteral("NEW.final_atendimento IS NOT NULL"), venda, 0},
    };
    // A network order: closing it generates the store order of client 600.
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.pedido SET distribuicao_rede = 1 WHERE sequencial_pedido = 9000;"
        "INSERT INTO orvex_ven.pedido_distribuicao_rede (id_pedido_distribuicao_rede, sequencial_item_pedido,"
        " codigo_cliente_1, quantidade_1) VALUES (1, 7001, 600, 1);"));
    for (const Caso &c : casos) {
        // Taken anew in each round, before the trigger exists.
        const QStringList antes = tudo();
        falhaEm(c.tabela, c.evento, c.condicao);
        for (int i = 0; i < c.respostasSim; ++i)
            dialogs.answer(Button::Yes);
        EXPECT_THROW(fin.B_OKClick(c.resposta), std::exception) << c.nome;
        // Drops the texts of the failed click, so that they do not mix with those of the retry.
        dialogs.takeTexts();
        EXPECT_EQ(tudo(), antes) << c.nome;
        EXPECT_FALSE(conn.inTransaction()) << c.nome;
        // The retry needs the table writable again, and the next round creates a trigger of the
        // same name.
        db.exec(QStringLiteral("DROP TRIGGER falha_teste ON %1").arg(c.tabela));

        for (int i = 0; i < c.respostasSim; ++i)
            dialogs.answer(Button::Yes);
        EXPECT_TRUE(fin.B_OKClick(c.resposta)) << c.nome;
        dialogs.takeTexts();
        // A count of 2 would mean that the failed attempt had left its history row behind.
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.historico_ocorrencia")), QStringList({"1"}))
            << c.nome;
        // Closing the network order as a sale generates one store order with 9000 as its origin;
        // the cancelled one generates none.
        EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_ven.pedido WHERE sequencial_pedido_origem = 9000")),
                  QStringList({c.resposta.ocorrenciaVenda ? "1" : "0"}))
            << c.nome;
        // Back to the start for the next case.
        db.exec(QStringLiteral(
            "DELETE FROM orvex_crm.historico_ocorrencia; DELETE FROM orvex_crm.agenda_callcenter;"
            "DELETE FROM orvex_ven.item_pedido WHERE sequencial_pedido <> 9000;"
            "DELETE FROM orvex_ven.pedido WHERE sequencial_pedido <> 9000;"
            "UPDATE orvex_ven.pedido SET fechado = NULL, revalidar_pedido = NULL, situacao = 'A',"
            " data_cancelamento = NULL, sequencial_motivo_cancelamento = NULL;"
            "UPDATE orvex_crm.atendimento_callcenter SET tipo_atendimento = NULL, final_atendimento = NULL;"));
    }
}

// The missing type is refused in both modes, when finalizing and when only recording an
// occurrence.
TEST_F(FinalizarOcorrenciaTest, WithoutAnOccurrenceTypeItWarnsAndWritesNothing)
{
    for (const bool finalizar : {true, false}) {
        fin.contexto.finalizar = finalizar;
        // A copy, so that venda stays complete for the second round.
        FinalizarOcorrencia::Resposta semTipo = venda;
        semTipo.idTipoOcorrencia = 0;
        semTipo.ocorrenciaVenda = false;
        const QStringList antes = tudo();
        EXPECT_FALSE(fin.B_OKClick(semTipo));
        // Exactly one text: although the answer is not a sale, the warning ends the click before
        // the non-sale question.
        EXPECT_EQ(dialogs.takeTexts(), QStringList({FinalizarOcorrencia::MensagemSemOcorrencia})) << finalizar;
        EXPECT_EQ(tudo(), antes);
        EXPECT_TRUE(links.isEmpty());
    }
}

// The table holds all four combinations of mode and permission, and only true with 1 offers the
// box.
TEST_F(FinalizarOcorrenciaTest, TheLeaveOpenBoxIsOfferedOnlyWhenFinalizingWhereAllowed)
{
    const struct {
        bool finalizar;
        int permite;
        bool oferece;
    } casos[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}, {false, 0, false}};
    for (const auto &c : casos) {
        fin.contexto.finalizar = c.finalizar;
        fin.contexto.permiteFinalizarVendaSemFecharPedido = c.permite;
        EXPECT_EQ(fin.ofereceFinalizarSemFecharPedido(), c.oferece) << c.finalizar << " " << c.permite;
    }
}

// Inside a transaction of the caller the OK does its work but leaves the commit to the caller: the
// closed order is visible on conn, and the rollback takes all of it back.
TEST_F(FinalizarOcorrenciaTest, InsideTheCallersTransactionNothingIsCommitted)
{
    const QStringList antes = tudo();
    conn.begin();
    EXPECT_TRUE(fin.B_OKClick(venda));
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(pedido(), QStringList({"1/0/A/-"}));
    conn.rollback();
    EXPECT_EQ(tudo(), antes);
}

} // namespace
} // namespace orvex::test

namespace orvex::test {
namespace {

using sales::DadosFinalizar;

TEST_F(FinalizarOcorrenciaTest, TheDialogListsOccurrencesContactsPhonesAndTheScheduleDate)
{
    // The rows probe the filters: MARIA appears both in the call and in the agenda, one agenda row
    // has no contact, one belongs to client 600, and one phone has no area code while another
    // belongs to entity 200.
    db.exec(QStringLiteral(
        "INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, ocorrencia_venda, acao)"
        " VALUES (6, 'Ausente', 0, 'AU'), (7, 'Venda Programada', 1, NULL);"
        "UPDATE orvex_crm.atendimento_callcenter SET nome_contato = 'MARIA';"
        "INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente, nome_contato)"
        " VALUES (1, 1, 500, 'JOSE'), (2, 1, 500, 'MARIA'), (3, 1, 500, NULL), (4, 1, 600, 'OUTRO');"
        "INSERT INTO orvex_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone, ddi, ddd,"
        " numero_telefone) VALUES (1, 100, 'PR', 55, 62, 33334444), (2, 100, 'CE', 55, NULL, 999887766),"
        " (3, 200, 'RC', 55, 11, 12345678);"));
    DadosFinalizar dados(conn);
    // Marks a sale with " *", so one list of texts checks order, description and flag together.
    auto nomes = [](const QList<DadosFinalizar::TipoOcorrencia> &tipos) {
        QStringList r;
        for (const auto &t : tipos)
            r << QStringLiteral("%1 %2%3").arg(t.id).arg(t.descricao, t.ocorrenciaVenda ? QStringLiteral(" *") : QString());
        return r;
    };
    // When finalizing, sales come first, otherwise last; within each group the descriptions are in
    // alphabetical order. Type 5 is left out because it is passed as the cancellation type.
    EXPECT_EQ(nomes(dados.ocorrencias(true, 5)),
              QStringList({"3 Venda *", "7 Venda Programada *", "6 Ausente", "4 Retornar"}));
    EXPECT_EQ(nomes(dados.ocorrencias(false, 5)),
              QStringList({"6 Ausente", "4 Retornar", "3 Venda *", "7 Venda Programada *"}));
    // No type has key 0, so nothing is left out: types 3 to 7 make five.
    EXPECT_EQ(nomes(dados.ocorrencias(true, 0)).size(), 5);
    const auto tipos = dados.ocorrencias(true, 5);
    // The date a listed type starts with is the next day at 10:00, before any schedule rule is
    // applied.
    EXPECT_EQ(tipos[0].data, QDateTime(QDate(2024, 5, 16), QTime(10, 0)));
    EXPECT_TRUE(tipos[3].exigeAgendamento);
    EXPECT_EQ(tipos[2].acao, QStringLiteral("AU"));

    // MARIA is listed once, and the null contact and the one of client 600 are left out.
    EXPECT_EQ(dados.contatos(500), QStringList({"JOSE", "MARIA"}));
    QStringList fones;
    for (const auto &t : dados.telefones(500))
        fones << t.telefone + QStringLiteral(" ") + t.tipo;
    // Without an area code the country code takes its place in the brackets, hence (55) for the
    // second phone. The phone of entity 200 is not listed for client 500.
    EXPECT_EQ(fones, QStringList({"(62) 33334444 Principal", "(55) 999887766 Celular"}));
    // Type 4 asks for 2 days ahead: 15 May plus 2 gives 17 May, at 09:00.
    EXPECT_EQ(dados.dataAgendamento(4, 500), QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
}

} // namespace
} // namespace orvex::test

namespace orvex::test {
namespace {

using sales::DadosFinalizar;

TEST_F(FinalizarOcorrenciaTest, TheLookupListProposesAScheduleOnItsCurrentRow)
{
    DadosFinalizar dados(conn);
    data::DataSet lista(conn);
    // A closed list gives an empty type with key 0 and an invalid date instead of an error, so
    // callers may ask before the list is open.
    EXPECT_EQ(DadosFinalizar::tipoAtual(lista).id, 0) << "closed list";
    EXPECT_FALSE(dados.propoeDataAgendamento(lista, 500).isValid());

    dados.abreOcorrencias(lista, false, 5);
    // Three types in the fixture less the cancellation type leave two; type 4 is current because
    // non-sales come first in this mode.
    EXPECT_EQ(lista.recordCount(), 2);
    DadosFinalizar::TipoOcorrencia tipo = DadosFinalizar::tipoAtual(lista);
    EXPECT_EQ(tipo.id, 4);
    EXPECT_EQ(tipo.descricao, QStringLiteral("Retornar"));
    EXPECT_TRUE(tipo.exigeAgendamento);
    EXPECT_FALSE(tipo.ocorrenciaVenda);
    EXPECT_EQ(tipo.data, QDateTime(QDate(2024, 5, 16), QTime(10, 0)));

    // The proposal is returned and also written into the current row, replacing the default of 16
    // May at 10:00.
    EXPECT_EQ(dados.propoeDataAgendamento(lista, 500), QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    EXPECT_EQ(DadosFinalizar::tipoAtual(lista).data, QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
    // The changed row must be posted and not left in edit. The date stays in the list: no agenda
    // row is stored until the OK.
    EXPECT_FALSE(lista.isEditing());
    EXPECT_EQ(rows(conn, QStringLiteral("SELECT count(*) FROM orvex_crm.agenda_callcenter")), QStringList({"0"}));

    // The same data set is opened again in the other mode, and its rows and current row must
    // follow the new order.
    dados.abreOcorrencias(lista, true, 5);
    tipo = DadosFinalizar::tipoAtual(lista);
    EXPECT_EQ(tipo.id, 3) << "a sale first when finalizing";
    EXPECT_TRUE(tipo.ocorrenciaVenda);
}

} // namespace
} // namespace orvex::test
