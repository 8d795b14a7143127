// The batch tax registry check without a window: the lists, the marks, the
// check of the marked clients with a scripted checker, and the counts the
// order header reads.
#include "SintegraMarchantFixture.h"
#include "data/Field.h"
#include "sales/taxregistry/SintegraMarchant.h"

#include <gtest/gtest.h>

using orvex::sales::SintegraMarchant;

namespace orvex::test {
namespace {

// Each row's columns as text, joined by "/".
QStringList linhas(data::DataSet &ds, const QStringList &campos)
{
    // The rows are walked in dataset order, so a comparison checks order as well as content. A
    // null column comes out as empty text: client 507, without a situation, gives "507 -
    // /BA/J//0".
    QStringList r;
    // The walk moves the dataset's cursor, and alternaMarca works on the current row. Without this
    // bookmark a listing between two steps of a test would change which client gets marked.
    const auto marca = ds.bookmark();
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList l;
        for (const QString &c : campos)
            l << ds.field(c).asString();
        r << l.join(u'/');
    }
    ds.gotoBookmark(marca);
    return r;
}

// The order of these names is the order of the parts in the expected texts: "501/1/OK/3/0" is
// client 501, marked, STATUS "OK", HABILITADO 3 (no answer from a check yet), not blocked.
const QStringList Estado{QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("CONSULTAR"), QStringLiteral("STATUS"),
                         QStringLiteral("HABILITADO"), QStringLiteral("BLOQUEADO")};

TEST_F(SintegraMarchantTest, RepresentativesOfTheClientsEntityThenTheOrdersOwn)
{
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    // Agents 200 and 300 share entity 10 with client 500. Agent 100 belongs to entity 20 and comes
    // last despite the lowest code, because it is there only as the order's own. Agent 400 has no
    // entity and stays out.
    EXPECT_EQ(linhas(m.CDS_Representante, {QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("RAZAO_SOCIAL")}),
              QStringList({QStringLiteral("200/Compras Grupo"), QStringLiteral("300/Compras Filial"),
                           QStringLiteral("100/Agente da Casa")}));
    // Opening also chooses an agent, the first of the list, and the clients loaded are that
    // agent's.
    EXPECT_EQ(m.representante(), 200);

    // The order's own agent of the group is listed once.
    auto p = pedido();
    p.codigoRepresentante = 300;
    // Opening again on the same object replaces the list: two rows, not these two added to the
    // three from before.
    m.abre(p, anexo());
    EXPECT_EQ(linhas(m.CDS_Representante, {QStringLiteral("CODIGO_REPRESENTANTE")}),
              QStringList({QStringLiteral("200"), QStringLiteral("300")}));
}

TEST_F(SintegraMarchantTest, ClientsFilteredNormalisedAndUnblockedFirst)
{
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    // The registration loses its punctuation and gains capitals: "12.345.678-9/a" becomes
    // "123456789A". 501 starts as "OK" through its attachment for this order, while the one of 507
    // names 123456789, which merely begins with the same digits, so the order number has to match
    // whole. 506 has "B" and "D" on one date, and the later id decides.
    EXPECT_EQ(linhas(m.CDS_Clientes,
                     {QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("INSCRICAO_ESTADUAL"), QStringLiteral("CLIENTE"),
                      QStringLiteral("UF"), QStringLiteral("TIPO_PESSOA"), QStringLiteral("CODIGO_SITUACAO"),
                      QStringLiteral("CONSULTAR"), QStringLiteral("STATUS"), QStringLiteral("HABILITADO"),
                      QStringLiteral("BLOQUEADO")}),
              QStringList({QStringLiteral("501/123456789A/501 - Loja Um/BA/J/2/0/OK/3/0"),
                           QStringLiteral("506/666/506 - Loja Seis/SP/J/1/0//3/0"),
                           QStringLiteral("507/777/507 - /BA/J//0//3/0"),
                           QStringLiteral("509/999/509 - Loja Nove/GO/J/1/0//3/0"),
                           QStringLiteral("505/555/505 - Loja Cinco/MG/J/1/0//3/1")}));
    EXPECT_TRUE(m.consultaHabilitada());
    EXPECT_FALSE(m.legendaHabilitada());
    // The counts are 0 although 501 already shows "OK": they are taken when a check runs, not when
    // the list opens.
    EXPECT_EQ(m.resultado().consultou, 0);
    EXPECT_EQ(m.resultado().habilitados, 0);
}

// Another agent reloads the list for the same order; an agent without
// clients leaves nothing to check.
TEST_F(SintegraMarchantTest, ChoosingAnotherRepresentativeReloadsTheList)
{
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    // Marks are set first so that the reloads below can show that none survives a change of agent.
    m.selecionaTodos();
    m.selecionarRepresentante(300);
    EXPECT_EQ(linhas(m.CDS_Clientes, Estado), QStringList({QStringLiteral("511/0//3/0")}));
    m.selecionarRepresentante(100);
    EXPECT_TRUE(m.CDS_Clientes.isEmpty());
    EXPECT_FALSE(m.consultaHabilitada());
    m.selecionarRepresentante(200);
    EXPECT_EQ(m.CDS_Clientes.recordCount(), 5);
    // Back at agent 200 the current row is unmarked again: the rows were read anew, not kept from
    // the first visit.
    EXPECT_EQ(m.CDS_Clientes.field(QStringLiteral("CONSULTAR")).asInteger(), 0);
}

// The marks never touch STATUS, which only a check writes; marking and
// closing without a check leaves both counts at 0.
TEST_F(SintegraMarchantTest, MarksSetOnlyTheConsultarColumn)
{
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    m.selecionaTodos();
    // The blocked client 505 is marked like the others; leaving it out is the work of consultar,
    // not of the marking.
    EXPECT_EQ(linhas(m.CDS_Clientes, Estado),
              QStringList({QStringLiteral("501/1/OK/3/0"), QStringLiteral("506/1//3/0"), QStringLiteral("507/1//3/0"),
                           QStringLiteral("509/1//3/0"), QStringLiteral("505/1//3/1")}));
    m.desmarcaTodos();
    EXPECT_EQ(linhas(m.CDS_Clientes, Estado),
              QStringList({QStringLiteral("501/0/OK/3/0"), QStringLiteral("506/0//3/0"), QStringLiteral("507/0//3/0"),
                           QStringLiteral("509/0//3/0"), QStringLiteral("505/0//3/1")}));
    // Positions count from 0, so this is the second row, client 506.
    m.CDS_Clientes.moveTo(1);
    m.alternaMarca();
    EXPECT_EQ(m.CDS_Clientes.field(QStringLiteral("CONSULTAR")).asInteger(), 1);
    EXPECT_EQ(m.resultado().consultou, 0);
    EXPECT_EQ(m.resultado().habilitados, 0);
    // No checker is created by opening or marking; the factory is first called when a check needs
    // one.
    EXPECT_EQ(roteiro.criadas, 0);
}

// One check of every marked client: 501 enabled, 506 not enabled (blocked
// by the check), 507 an unknown code, 509 in GO never asked, 505 blocked
// before and never asked.
TEST_F(SintegraMarchantTest, ConsultationOfEveryMarkedClient)
{
    // The key is the normalised registration, since that is what the checker receives. The two
    // bytes after the tag show that the page reaches the attachment byte for byte.
    roteiro.respostas.insert(QStringLiteral("123456789A"),
                             resposta(0, QStringLiteral("HABILITADO"), QByteArray("<b>ok</b>\xc3\xa7")));
    roteiro.respostas.insert(QStringLiteral("666"), resposta(1, QStringLiteral("NÃO HABILITADO"), "<b>nao</b>"));
    roteiro.respostas.insert(QStringLiteral("777"), resposta(7, QString()));
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    m.selecionaTodos();
    m.consultar();

    EXPECT_EQ(roteiro.pedidas, QStringList({QStringLiteral("BA/123456789A"), QStringLiteral("SP/666"),
                                            QStringLiteral("BA/777")}));
    // One checker is created for each client asked about, so 509 and 505 cost none.
    EXPECT_EQ(roteiro.criadas, 3);
    // Both 501 and 506 get "OK", which means answered, not enabled; HABILITADO tells them apart.
    // 506 still shows BLOQUEADO 0 here although its block entry is already written.
    EXPECT_EQ(linhas(m.CDS_Clientes, Estado),
              QStringList({QStringLiteral("501/1/OK/1/0"), QStringLiteral("506/1/OK/0/0"),
                           QStringLiteral("507/1//3/0"), QStringLiteral("509/1//3/0"),
                           QStringLiteral("505/1//3/1")}));
    // The page of 506 is not attached: an attachment is made for the enabled client alone.
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos[0].cliente, 501);
    EXPECT_EQ(anexos[0].pagina, QByteArray("<b>ok</b>\xc3\xa7"));
    EXPECT_EQ(anexos[0].observacao, QStringLiteral("Consulta Sintegra referente ao Pedido: 12345678"));
    EXPECT_EQ(anexos[0].situacao, QStringLiteral("HABILITADO"));
    // The fixture moves the sequence to 100, so the entries counted as new have ids above it. The
    // 11 is the key of situation code 1, the one 506 had before the block.
    EXPECT_EQ(bloqueiosNovos(),
              QStringList({QStringLiteral(
                  "506/B/1/CLIENTE NAO HABILITADO NO SITE DO SINTEGRA/TESTE/11/1/2024-05-15 10:00")}));
    // One message appears, though three marked clients (507, 509 and 505) end with HABILITADO
    // still 3.
    EXPECT_EQ(dialogs.takeTexts(),
              QStringList({QStringLiteral("Efetuar a Consulta no Sintegra antes de efetuar a Venda!")}));
    EXPECT_TRUE(m.legendaHabilitada());
    // consultou counts the rows with STATUS "OK" (501 and 506), habilitados those with HABILITADO
    // 1 (501).
    EXPECT_EQ(m.resultado().consultou, 2);
    EXPECT_EQ(m.resultado().habilitados, 1);

    // A second check finds 506 blocked by the first one and leaves it be.
    roteiro.pedidas.clear();
    m.desmarcaTodos();
    m.CDS_Clientes.moveTo(1);
    m.alternaMarca();
    m.consultar();
    EXPECT_TRUE(roteiro.pedidas.isEmpty());
    // The block is looked up again at the check, which turns the 0 left by the first one into 1.
    EXPECT_EQ(m.CDS_Clientes.field(QStringLiteral("BLOQUEADO")).asInteger(), 1);
    EXPECT_EQ(bloqueiosNovos().size(), 1);
}

// The client's previous situation is the key of its situation code.
TEST_F(SintegraMarchantTest, BlockEntryCarriesThePreviousSituationKey)
{
    // Code 1 blocks with this text too: the status must not be blank, but it need not be a
    // particular wording.
    roteiro.respostas.insert(QStringLiteral("123456789A"), resposta(1, QStringLiteral("BAIXADA")));
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    // After opening, the cursor is on the first row, so no move is needed.
    m.alternaMarca(); // 501, situation code 2
    m.consultar();
    EXPECT_EQ(bloqueiosNovos(),
              QStringList({QStringLiteral("501/B/1/CLIENTE NAO HABILITADO NO SITE DO SINTEGRA/TESTE/12/1/2024-05-15 10:00")}));
    EXPECT_TRUE(anexos.isEmpty());
    // A block by itself raises no message.
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(m.resultado().consultou, 1);
    EXPECT_EQ(m.resultado().habilitados, 0);
}

// No result, or "not enabled" without any status read from the page:
// nobody is blocked, the rest is not checked, and the counts still show
// what the list holds.
struct SemResultado {
    // Ends the name of the generated test, so it must be unique among the cases and hold no spaces
    // or punctuation.
    const char *nome;
    int codigo;
    const char *status;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const SemResultado &c, std::ostream *os)
{
    *os << c.nome;
}

class SintegraMarchantSemResultadoTest : public SintegraMarchantTest,
                                         public ::testing::WithParamInterface<SemResultado> {};

TEST_P(SintegraMarchantSemResultadoTest, StopsWithoutBlocking)
{
    roteiro.respostas.insert(QStringLiteral("666"), resposta(GetParam().codigo, QString::fromUtf8(GetParam().status)));
    // A good answer waits for 507, the next client in the list, so a check that went on after 506
    // would show up in the requests and in the attachments.
    roteiro.respostas.insert(QStringLiteral("777"), resposta(0, QStringLiteral("HABILITADO")));
    SintegraMarchant m(roteiro.fabrica());
    m.abre(pedido(), anexo());
    m.selecionaTodos();
    m.CDS_Clientes.first();
    m.alternaMarca(); // 501 not marked: the first check is 506
    m.consultar();
    EXPECT_EQ(roteiro.pedidas, QStringList({QStringLiteral("SP/666")}));
    EXPECT_EQ(dialogs.takeTexts(), QStringList({QStringLiteral("Não foi possível consultar!")}));
    EXPECT_TRUE(bloqueiosNovos().isEmpty());
    EXPECT_TRUE(anexos.isEmpty());
    EXPECT_EQ(linhas(m.CDS_Clientes, Estado),
              QStringList({QStringLiteral("501/0/OK/3/0"), QStringLiteral("506/1//3/0"), QStringLiteral("507/1//3/0"),
                           QStringLiteral("509/1//3/0"), QStringLiteral("505/1//3/1")}));
    // The 1 comes from 501, which was not checked here but holds "OK" from its earlier attachment.
    EXPECT_EQ(m.resultado().consultou, 1);
    EXPECT_EQ(m.resultado().habilitados, 0);
}

// With code -1 the text does not matter, even "HABILITADO". With code 1 a text of two spaces
// counts as no text, so the client is not blocked on it.
INSTANTIATE_TEST_SUITE_P(Casos, SintegraMarchantSemResultadoTest,
                         ::testing::Values(SemResultado{"SemResultado", -1, ""},
                                           SemResultado{"SemResultadoComTexto", -1, "HABILITADO"},
                                           SemResultado{"NaoHabilitadoSemTexto", 1, ""},
                                           SemResultado{"NaoHabilitadoEmBranco", 1, "  "}),
                         [](const ::testing::TestParamInfo<SemResultado> &i) { return std::string(i.param.nome); });

TEST(SintegraMarchantCores, RowColours)
{
    using Cor = SintegraMarchant::Cor;
    struct Caso {
        int habilitado, bloqueado;
        Cor cor;
    };
    // HABILITADO 0 gives red whether blocked or not. For the other values a block gives green, and
    // without one 1 is blue and 3 is black.
    const Caso casos[] = {
        {1, 0, Cor::Azul}, {0, 0, Cor::Vermelho}, {0, 1, Cor::Vermelho}, {1, 1, Cor::Verde},
        {3, 1, Cor::Verde}, {3, 0, Cor::Preto},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SintegraMarchant::corLinha(c.habilitado, c.bloqueado), c.cor) << c.habilitado << "/" << c.bloqueado;
}

TEST(SintegraMarchantObservacao, WholeOrderKey)
{
    // The key must appear in plain digits, with no grouping, padding or exponent: this is the same
    // text that the fixture's attachment carries for 501.
    EXPECT_EQ(SintegraMarchant::observacaoAnexo(12345678),
              QStringLiteral("Consulta Sintegra referente ao Pedido: 12345678"));
    EXPECT_EQ(SintegraMarchant::observacaoAnexo(7), QStringLiteral("Consulta Sintegra referente ao Pedido: 7"));
}

} // namespace
} // namespace orvex::test
