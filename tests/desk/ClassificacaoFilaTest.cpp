// The queue's classification as a table: one client per case, each with the
// schedule, call and orders that decide its type, read through the desk's
// statement (type and legend). The week is Sunday 12 to Saturday 18 May 2024
// (Monday 13); its window runs from Sunday 00:00 up to, not including, the
// next Sunday 00:00, for calls, orders and schedules alike.
#include "ConnectedTest.h"

#include "data/DataSet.h"
#include "data/Field.h"
#include "desk/DadosTelemarketing.h"

#include <QMap>
#include <QPair>
#include <iterator>

namespace orvex::test {
namespace {

using desk::DadosTelemarketing;

// The few rows every case needs: the company, the client situations and the
// agent of the login.
void dadosBase(const TestDatabase &db)
{
    db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Um');
INSERT INTO orvex_fin.situacao_cliente (sequencial_situacao_cliente, codigo_situacao, descricao, bloqueia_venda)
VALUES (1, 1, 'Normal', 0), (2, 2, 'Bloqueado', 1);
INSERT INTO orvex_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao) VALUES (1, 'Venda realizada'), (2, 'Sem compra');
INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (200, 'Agente Sete', 1);
INSERT INTO orvex_rh.funcionario (codigo_funcionario, nome, username, id_entidade) VALUES (1, 'Teste', 'TESTE', 200);
INSERT INTO orvex_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)
VALUES (7, 200, 'Sete Repr', 'Agente Sete');
)SQL"));
}

// CODIGO_CLIENTE -> (TIPO, LEGENDA) of the desk's queue for the week of Monday 13 May 2024.
QMap<int, QPair<QString, QString>> fila()
{
    DadosTelemarketing dados;
    dados.abreFila(false, QStringLiteral("T"), QDate(2024, 5, 13));
    data::DataSet &f = dados.CDS_Telemarketing;
    QMap<int, QPair<QString, QString>> r;
    for (f.first(); !f.eof(); f.next())
        r.insert(f.field(QStringLiteral("CODIGO_CLIENTE")).asInteger(),
                 {f.field(QStringLiteral("TIPO")).asString(), f.field(QStringLiteral("LEGENDA")).asString()});
    return r;
}

struct CasoFila {
    int cliente;
    const char *caso;
    bool bloqueado;
    const char *matriz;         // head-office CNPJ ("" none)
    bool compraQuarta;          // a buying day on Wednesday (today)
    const char *agenda;         // an open schedule ("" none)
    const char *atendimento;    // a call of the client ("" none)
    bool atendeAgenda;          // the call attends that schedule
    const char *pedidoChamada;  // situation of an order the call's occurrence names ("" none)
    const char *pedido;         // creation of an order taken without a call ("" none)
    const char *situacaoPedido; // its situation
    const char *tipo;
    const char *legenda;
};

// Today is Wednesday 15 May 2024, 10:00.
const CasoFila kCasos[] = {
    // calls: the window opens at Sunday 00:00 and closes before the next Sunday 00:00
    {601, "call at the week's first instant", false, "", false, "", "2024-05-12 00:00", false, "", "", "", "L", "SV"},
    {602, "call on Saturday 23:59", false, "", false, "", "2024-05-18 23:59", false, "", "", "", "L", "SV"},
    {603, "call at the next Sunday 00:00", false, "", false, "", "2024-05-19 00:00", false, "", "", "", "N", "NH"},
    {604, "call on the Saturday before", false, "", false, "", "2024-05-11 23:59", false, "", "", "", "N", "NH"},
    // orders taken without a call: the same window
    {605, "order at the week's first instant", false, "11000000000100", false, "", "", false, "", "2024-05-12 00:00", "A", "X", "NH"},
    {606, "order at the next Sunday 00:00", false, "", false, "", "", false, "", "2024-05-19 00:00", "A", "N", "NH"},
    {607, "order on Saturday 23:59", false, "", false, "", "", false, "", "2024-05-18 23:59", "A", "X", "NH"},
    {608, "order on the Saturday before", false, "", false, "", "", false, "", "2024-05-11 23:59", "A", "N", "NH"},
    // sales and cancelled orders
    {609, "call that sold", false, "", false, "", "2024-05-13 10:00", false, "A", "", "", "M", "VR"},
    {610, "call whose order was cancelled", false, "", false, "", "2024-05-13 10:00", false, "C", "", "", "L", "SV"},
    {611, "only a cancelled order", false, "22000000000100", false, "", "", false, "", "2024-05-14 10:00", "C", "N", "NH"},
    {612, "store of a network that bought", false, "11000000000100", false, "", "", false, "", "", "", "Z", "NH"},
    {613, "store of a network whose order was cancelled", false, "22000000000100", false, "", "", false, "", "", "", "N", "NH"},
    // schedules: the same window, overdue before today, open from today on
    {614, "schedule on Saturday 23:59", false, "", false, "2024-05-18 23:59", "", false, "", "", "", "A", "AG"},
    {615, "schedule at the next Sunday 00:00", false, "", false, "2024-05-19 00:00", "", false, "", "", "", "N", "NH"},
    {616, "schedule of yesterday", false, "", false, "2024-05-14 09:00", "", false, "", "", "", "B", "AT"},
    {617, "schedule of today, an hour ago", false, "", false, "2024-05-15 09:00", "", false, "", "", "", "A", "AG"},
    {618, "schedule at the week's first instant", false, "", false, "2024-05-12 00:00", "", false, "", "", "", "B", "AT"},
    {619, "schedule of the week before, never attended", false, "", false, "2024-05-11 23:59", "", false, "", "", "", "B", "AT"},
    {620, "schedule attended this week", false, "", false, "2024-05-14 09:00", "2024-05-14 09:10", true, "", "", "", "L", "SV"},
    {621, "call without sale, then a call back promised", false, "", false, "2024-05-16 10:00", "2024-05-13 10:00", false, "", "", "", "A", "AG"},
    {622, "buys on Wednesdays", false, "", true, "", "", false, "", "", "", "C", "AG"},
    {623, "nothing this week", false, "", false, "", "", false, "", "", "", "N", "NH"},
    // blocked clients in every state: only a call's outcome keeps its legend
    {631, "blocked, scheduled", true, "", false, "2024-05-16 09:00", "", false, "", "", "", "A", "BL"},
    {632, "blocked, overdue", true, "", false, "2024-05-14 09:00", "", false, "", "", "", "B", "BL"},
    {633, "blocked, buying day", true, "", true, "", "", false, "", "", "", "C", "BL"},
    {634, "blocked, nothing", true, "", false, "", "", false, "", "", "", "N", "BL"},
    {635, "blocked, called without sale", true, "", false, "", "2024-05-13 10:00", false, "", "", "", "L", "SV"},
    {636, "blocked, called and sold", true, "", false, "", "2024-05-13 10:00", false, "A", "", "", "M", "VR"},
    {637, "blocked, order without a call", true, "", false, "", "", false, "", "2024-05-14 10:00", "A", "X", "BL"},
    {638, "blocked, store of a network that bought", true, "11000000000100", false, "", "", false, "", "", "", "Z", "BL"},
};

QString literal(const char *texto)
{
    return *texto ? QStringLiteral("'%1'").arg(QString::fromUtf8(texto)) : QStringLiteral("NULL");
}

// The rows of one case, keyed by the client code.
QString sqlDoCaso(const CasoFila &c)
{
    const int k = c.cliente;
    QString sql = QStringLiteral(
        "INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (%1, 'Cliente %2', 1);\n"
        "INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, cgc_matriz,"
        " codigo_situacao, compra_qua) VALUES (%2, %1, 'Cliente %2 Ltda', 'Cliente %2', lpad('%2', 14, '0'), %3, %4, %5);\n")
        .arg(10000 + k).arg(k).arg(literal(c.matriz)).arg(c.bloqueado ? 2 : 1).arg(c.compraQuarta ? 1 : 0);
    if (*c.agenda)
        sql += QStringLiteral("INSERT INTO orvex_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                              " id_agente_vendas, data_agenda) VALUES (%1, 1, %2, 7, %3);\n")
                   .arg(20000 + k).arg(k).arg(literal(c.agenda));
    if (*c.atendimento) {
        sql += QStringLiteral("INSERT INTO orvex_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa,"
                              " id_agenda_callcenter, codigo_cliente, id_agente_vendas, inicio_atendimento)"
                              " VALUES (%1, 1, %2, %3, 7, %4);\n")
                   .arg(30000 + k).arg(c.atendeAgenda ? QString::number(20000 + k) : QStringLiteral("NULL"))
                   .arg(k).arg(literal(c.atendimento));
        const bool comPedido = *c.pedidoChamada;
        if (comPedido)
            sql += QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
                                  " codigo_cliente, codigo_representante, situacao, data_criacao, data_emissao)"
                                  " VALUES (%1, %1, 1, %2, 7, %3, %4, %4);\n")
                       .arg(40000 + k).arg(k).arg(literal(c.pedidoChamada)).arg(literal(c.atendimento));
        sql += QStringLiteral("INSERT INTO orvex_crm.historico_ocorrencia (id_historico_ocorrencia, id_atendimento_callcenter,"
                              " id_tipo_ocorrencia, codigo_empresa, codigo_cliente, id_agente_vendas, sequencial_pedido, data)"
                              " VALUES (%1, %1, %2, 1, %3, 7, %4, %5);\n")
                   .arg(30000 + k).arg(comPedido ? 1 : 2).arg(k)
                   .arg(comPedido ? QString::number(40000 + k) : QStringLiteral("NULL")).arg(literal(c.atendimento));
    }
    if (*c.pedido)
        sql += QStringLiteral("INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa,"
                              " codigo_cliente, codigo_representante, situacao, data_criacao, data_emissao)"
                              " VALUES (%1, %1, 1, %2, 7, %3, %4, %4);\n")
                   .arg(50000 + k).arg(k).arg(literal(c.situacaoPedido)).arg(literal(c.pedido));
    return sql;
}

class ClassificacaoFila : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        dadosBase(db);
        db.setServerClock(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    }
};

TEST_F(ClassificacaoFila, EveryCaseOfTheTable)
{
    QString sql;
    for (const CasoFila &c : kCasos)
        sql += sqlDoCaso(c);
    db.exec(sql);
    const auto linhas = fila();
    EXPECT_EQ(linhas.size(), int(std::size(kCasos)));
    for (const CasoFila &c : kCasos) {
        SCOPED_TRACE(std::to_string(c.cliente) + " " + c.caso);
        ASSERT_TRUE(linhas.contains(c.cliente));
        EXPECT_EQ(linhas[c.cliente].first.toStdString(), c.tipo);
        EXPECT_EQ(linhas[c.cliente].second.toStdString(), c.legenda);
    }
}

// Each day of the week reads its own buying-day column, at its first and
// its last minute; Sunday has none.
struct CasoDia {
    int dia;       // 12 (Sunday) to 18 (Saturday) May 2024
    QTime hora;
    int compra;    // the client of that day's column, 0 for none
};

void PrintTo(const CasoDia &c, std::ostream *os)
{
    *os << "2024-05-" << c.dia << " " << c.hora.toString(QStringLiteral("HH:mm")).toStdString() << " compra " << c.compra;
}

class DiaDeCompra : public ClassificacaoFila, public ::testing::WithParamInterface<CasoDia> {};

TEST_P(DiaDeCompra, ReadsTheColumnOfTheDay)
{
    const CasoDia &p = GetParam();
    db.setServerClock(QDateTime(QDate(2024, 5, p.dia), p.hora));
    // Clients 701..706 buy on Monday..Saturday only.
    const char *colunas[] = {"compra_seg", "compra_ter", "compra_qua", "compra_qui", "compra_sex", "compra_sab"};
    QString sql;
    for (int i = 0; i < 6; ++i) {
        const int k = 701 + i;
        sql += QStringLiteral("INSERT INTO orvex_ven.entidade (id_entidade, nome, ativa) VALUES (%1, 'Cliente %2', 1);\n"
                              "INSERT INTO orvex_fin.cliente (codigo_cliente, id_entidade, razao_social, codigo_situacao, %3)"
                              " VALUES (%2, %1, 'Cliente %2', 1, 1);\n")
                   .arg(10000 + k).arg(k).arg(QLatin1String(colunas[i]));
    }
    db.exec(sql);
    const auto linhas = fila();
    for (int k = 701; k <= 706; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(linhas.value(k).first.toStdString(), k == p.compra ? "C" : "N");
    }
}

std::string nomeDoDia(const ::testing::TestParamInfo<CasoDia> &i)
{
    static const char *nomes[] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};
    return std::string(nomes[i.param.dia - 12]) + (i.param.hora.hour() == 0 ? "As0000" : "As2359");
}

INSTANTIATE_TEST_SUITE_P(
    Semana, DiaDeCompra,
    ::testing::Values(CasoDia{12, QTime(0, 0), 0}, CasoDia{12, QTime(23, 59), 0},
                      CasoDia{13, QTime(0, 0), 701}, CasoDia{13, QTime(23, 59), 701},
                      CasoDia{14, QTime(0, 0), 702}, CasoDia{14, QTime(23, 59), 702},
                      CasoDia{15, QTime(0, 0), 703}, CasoDia{15, QTime(23, 59), 703},
                      CasoDia{16, QTime(0, 0), 704}, CasoDia{16, QTime(23, 59), 704},
                      CasoDia{17, QTime(0, 0), 705}, CasoDia{17, QTime(23, 59), 705},
                      CasoDia{18, QTime(0, 0), 706}, CasoDia{18, QTime(23, 59), 706}),
    nomeDoDia);

} // namespace
} // namespace orvex::test
