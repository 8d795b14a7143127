// Rules of the queue that need no window: filters, the schedule boxes, the
// search condition, the week and the colours.
#include "desk/CoresTelemarketing.h"
#include "desk/FiltroClientes.h"
#include "desk/SemanaTelemarketing.h"

#include <gtest/gtest.h>

namespace orvex::desk {
namespace {

// Checks the queue's rules as plain functions, with neither window nor database. Tables of inputs
// and expected results cover the client filter, the schedule box to check again and the search
// condition; direct comparisons cover the name column, the week's dates, the spacer width and the
// row colours. The tests share no state and can run in any order.
struct CasoFiltro {
    TiposMarcados tipos;
    bool pesquisa;
    const char *esperado;
};

TEST(FiltroClientes, BuildsTheTypeListAndTheDay)
{
    // Day and month differ, so swapping them in the filter's dd/MM/yyyy text would show.
    const QDate dia(2024, 3, 5);
    // The first flag gives A, the second B and the fifth L; the third and fourth together give N,
    // C, M, X and Z. With no flag set the list holds '0' instead of being empty, as an empty IN
    // list would not be valid. A search drops the condition on the day.
    const CasoFiltro casos[] = {
        {{true, true, false, false, false}, false, " TIPO IN ( 'A' , 'B' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"},
        {{false, false, true, true, true}, false,
         " TIPO IN ( 'N' , 'C' , 'M' , 'X' , 'Z' , 'L' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"},
        {{false, false, false, false, false}, false, " TIPO IN ( '0' ) AND DATA_AGENDA_FILTRO = '05/03/2024'"},
        {{true, false, false, false, true}, true, " TIPO IN ( 'A' , 'L' ) "},
    };
    for (const CasoFiltro &c : casos)
        EXPECT_EQ(montaFiltroClientes(c.tipos, dia, c.pesquisa), QString::fromLatin1(c.esperado));
}

TEST(FiltroClientes, KeepsOneScheduleBoxChecked)
{
    struct Caso {
        TiposMarcados depois;
        CaixaAgenda desmarcada;
        std::optional<CaixaAgenda> remarcar;
    };
    // The first three flags are the schedule boxes, and the last two do not count towards keeping
    // one checked. Clearing the last schedule box checks SemAgenda again, or Agendados when
    // SemAgenda was the one cleared. If another is still checked, the answer is nullopt.
    const Caso casos[] = {
        {{false, false, false, true, true}, CaixaAgenda::Agendados, CaixaAgenda::SemAgenda},
        {{false, false, false, true, true}, CaixaAgenda::Atrasados, CaixaAgenda::SemAgenda},
        {{false, false, false, false, false}, CaixaAgenda::SemAgenda, CaixaAgenda::Agendados},
        {{false, true, false, true, true}, CaixaAgenda::Agendados, std::nullopt},
        {{true, false, false, true, true}, CaixaAgenda::SemAgenda, std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(caixaParaRemarcar(c.depois, c.desmarcada), c.remarcar);
}

TEST(FiltroClientes, SearchConditionPerChoice)
{
    using Op = desk::OperadorPesquisa;
    struct Caso {
        const char *opcao;
        const char *texto;
        const char *campo; // empty: no condition
        Op op;
        const char *valor;
    };
    // A code is trimmed and compared for equality, and 0 or an empty text gives no condition. The
    // other known choices wrap the text in % signs and leave an apostrophe as typed. An unknown
    // choice such as "Data" gives no condition.
    const Caso casos[] = {
        {"Código", " 501 ", "CODIGO_CLIENTE", Op::Igual, "501"},
        {"Código", "0", "", Op::Igual, ""},
        {"Código", "", "", Op::Igual, ""},
        {"CNPJ", "0001", "CGC", Op::Contendo, "%0001%"},
        {"Nome Fantasia", "d'Ouro", "NOME_FANTASIA", Op::Contendo, "%d'Ouro%"},
        {"Razão Social", "ltda", "RAZAO_SOCIAL", Op::Contendo, "%ltda%"},
        {"Agente última Compra", "Ana", "NOME_AGENTE_ULTIMA_COMPRA", Op::Contendo, "%Ana%"},
        {"Cidade", "Goi", "DESC_CIDADE", Op::Contendo, "%Goi%"},
        {"Data", "x", "", Op::Igual, ""},
    };
    for (const Caso &c : casos) {
        const auto cond = condicaoPesquisa(QString::fromUtf8(c.opcao), QString::fromUtf8(c.texto));
        SCOPED_TRACE(c.opcao);
        if (!*c.campo) {
            EXPECT_FALSE(cond.has_value());
            continue;
        }
        // Stops the test here if there is no condition, since the lines below read the optional.
        ASSERT_TRUE(cond.has_value());
        EXPECT_EQ(cond->campo, QString::fromLatin1(c.campo));
        EXPECT_EQ(cond->operador, c.op);
        EXPECT_EQ(cond->valor.toString(), QString::fromUtf8(c.valor));
    }
    // A search by Razão Social shows that column even with F as the second argument. For the other
    // two choices the argument decides: R gives the corporate name and F the trade name.
    EXPECT_EQ(colunaNomePesquisa(QStringLiteral("Razão Social"), QStringLiteral("F")), u"RAZAO_SOCIAL");
    EXPECT_EQ(colunaNomePesquisa(QStringLiteral("Cidade"), QStringLiteral("R")), u"RAZAO_SOCIAL");
    EXPECT_EQ(colunaNomePesquisa(QStringLiteral("Código"), QStringLiteral("F")), u"NOME_FANTASIA");
}

TEST(SemanaTelemarketing, DatesOfTheStripAndTheSpacer)
{
    const QDate quarta(2024, 5, 15);
    // Days count from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, where Monday is 1.
    // Wednesday is therefore 4.
    EXPECT_EQ(diaDaSemana(quarta), 4);
    EXPECT_EQ(diaDaSemana(QDate(2024, 5, 12)), 1);
    EXPECT_EQ(diaDaSemana(QDate(2024, 5, 18)), 7);
    const auto atual = datasDaSemana(quarta, 0);
    EXPECT_EQ(atual.front(), QDate(2024, 5, 12));
    EXPECT_EQ(atual[1], QDate(2024, 5, 13));
    EXPECT_EQ(atual.back(), QDate(2024, 5, 18));
    // The second argument moves by whole weeks, so 1 gives the Sunday after.
    EXPECT_EQ(datasDaSemana(quarta, 1).front(), QDate(2024, 5, 19));
    // A Sunday opens its own week and does not close the one before.
    EXPECT_EQ(datasDaSemana(QDate(2024, 5, 12), 0).front(), QDate(2024, 5, 12));
    EXPECT_EQ(larguraEspacoSemana(1066), 100);
    EXPECT_EQ(larguraEspacoSemana(1067), 101); // 100.5 rounds away from zero
}

TEST(CoresTelemarketing, RowColoursByTypeAndBlock)
{
    // Type A turns from green to red when blocked, while blocked L and M have colours of their
    // own, so block alone does not settle the colour.
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("A"), QStringLiteral("Liberado")), QColor(0, 98, 0));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("C"), QStringLiteral("Liberado")), QColor(0, 98, 0));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("B"), QStringLiteral("Liberado")), QColor(128, 0, 255));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("L"), QStringLiteral("Bloqueado")), QColor(192, 150, 1));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("M"), QStringLiteral("Bloqueado")), QColor(Qt::blue));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("A"), QStringLiteral("Bloqueado")), QColor(Qt::red));
    EXPECT_EQ(CoresTelemarketing::daLinha(QStringLiteral("X"), QStringLiteral("Liberado")), QColor(Qt::black));
}

} // namespace
} // namespace orvex::desk
