// The demo company (db/demo): what a new user sees on the desk must be
// there, dated in the current week of the database clock.

#include "TestDatabase.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

using orvex::test::TestDatabase;

namespace {

// Tables that the desk, the call screen and the customer profile read.
const char *const kTabelasLidas[] = {
    "orvex_fis.empresa", "orvex.usuario_empresa", "orvex.config_orvex", "orvex_ven.parametros",
    "orvex_crm.parametro_callcenter", "orvex_ven.permissao_analise_credito", "orvex_rh.funcionario",
    "orvex_ven.setup_entidade", "orvex_ven.item_setup_entidade", "orvex_fin.representante", "orvex_ven.entidade",
    "orvex_ven.telefone_entidade", "orvex_fin.cliente", "orvex_fin.cliente_representante",
    "orvex_fin.cliente_tabela_preco", "orvex_fin.cliente_secao_comercial", "orvex_crm.cliente_callcenter",
    "orvex_crm.tipo_ocorrencia", "orvex_crm.agenda_callcenter", "orvex_crm.atendimento_callcenter",
    "orvex_crm.historico_ocorrencia", "orvex_fin.situacao_cliente", "orvex_fin.situacao_cliente_condicao",
    "orvex_fin.tipo_cliente", "orvex_fin.tipo_comissao", "orvex_fin.tipo_analise_credito", "orvex_ven.regiao_venda",
    "orvex_ven.equipe_venda", "orvex_ven.secao_comercial", "orvex_fin.cidade", "orvex_fin.cep", "orvex_mat.estado",
    "orvex_fin.especie_cobranca", "orvex_fin.especie_cobranca_cliente", "orvex_fin.especie_cobranca_repres",
    "orvex_fin.historico_bloqueio_cliente", "orvex_fin.local_entrega", "orvex_fin.limite_solicitacao",
    "orvex_fin.anexo_cliente", "orvex_fin.titulo_receber", "orvex_fin.relacionamento_titulo_receber",
    "orvex_fin.tipo_baixa", "orvex_fin.cheque_pre", "orvex_fin.devolucao_cheque_pre", "orvex_fin.indice",
    "orvex_ven.pedido", "orvex_ven.item_pedido", "orvex_ven.item_pedido_lote", "orvex_ven.pedido_distribuicao_rede",
    "orvex_ven.romaneio", "orvex_ven.nota_saida", "orvex_ven.item_nota_saida", "orvex_ven.boletim_ocorrencia_dev",
    "orvex_ven.item_boletim_ocorrencia_dev", "orvex_ven.motivo_devolucao", "orvex_ven.motivo_cancelamento",
    "orvex_ven.historico_reentrega", "orvex_ven.historico_transacao_cartao", "orvex_ven.motivo_autorizacao_pagamento",
    "orvex_ven.categoria_pedido", "orvex_ven.categoria_pedido_empresa", "orvex_ven.categoria_pedido_representante",
    "orvex_ven.categoria_pedido_cliente", "orvex_ven.item_grupo_icms", "orvex_ven.linha",
    "orvex_ven.linha_representante", "orvex_ven.produto", "orvex_mat.material", "orvex_mat.historico_bloqueio_material",
    "orvex_mat.unidade_medida", "orvex_mat.almoxarifado", "orvex_mat.saldo_estoque", "orvex_ven.tabela_preco",
    "orvex_ven.tabela_preco_representante", "orvex_ven.ocorrencia_tabela_preco", "orvex_ven.tabela_preco_condicao",
    "orvex_ven.item_preco", "orvex_ven.condicao_pagamento", "orvex_ven.parcela_condicao", "orvex_ven.faixa_fifo",
    "orvex_ven.campanha_fifo", "orvex_ven.campanha_fifo_tabela_preco", "orvex_ven.campanha_fifo_representante",
    "orvex_ven.campanha_fifo_produto", "orvex_ven.promocao", "orvex_ven.promocao_representante",
    "orvex_ven.item_promocao", "orvex_ven.condicao_desconto", "orvex_ven.disponibilidade_regiao",
    "orvex_fis.modalidade_frete_nfe", "orvex_mat.integracao_api", "orvex_mat.integracao_recurso",
    "orvex_mat.integracao_log", "orvex_pcp.ordem_transferencia",
};

// A table passes when it holds at least one row for whatever company; the contents are left to the
// tests below. EXPECT rather than ASSERT keeps the loop going after a failure, so one run names
// every empty table. A table newly read by those screens has to be added to the list above, or its
// emptiness goes unnoticed here.
TEST(DemoTest, EveryTableTheDeskAndTheCallScreenReadHasRows)
{
    // One database serves the whole loop, because the queries only read and cannot affect each
    // other.
    TestDatabase db(TestDatabase::demoTemplate());
    for (const char *tabela : kTabelasLidas) {
        // The name is put into the text with arg() because SQL takes no bound parameter in place
        // of a table name; the names come from the constant list above. EXISTS yields one boolean
        // row even for an empty table, and PostgreSQL writes true as "t".
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(QLatin1String(tabela))), u"t")
            << tabela << " is empty";
    }
}

// The week of the desk: the data was dated from the database clock's day
// when it was loaded; the test pins the clock at noon of that day.
class DemoWeekTest : public ::testing::Test {
protected:
    // The order matters: read the load day, check it, and only then pin the clock. With the clock
    // pinned first, the check would compare the load day with a clock derived from itself and
    // could not fail. The ASSERTs are fatal, so googletest does not run the test body on data of
    // the wrong day.
    void SetUp() override
    {
        // Taken as text in this fixed form, the day can be compared directly with the environment
        // variable and extended with a time to an ISO timestamp.
        const QString hoje = db.scalar(QStringLiteral("SELECT to_char(hoje, 'YYYY-MM-DD') FROM orvex_demo.carga"));
        // Dated from the day scripts/erpdb was given (ORVEX_DEMO_DAY), else
        // loaded within the last day of the database clock.
        const QString diaFixo = qEnvironmentVariable("ORVEX_DEMO_DAY");
        // An unset and an empty variable both go to the range check. It accepts yesterday as well
        // as today, so that a load just before midnight still passes: data of the 14th is accepted
        // on the 14th and 15th and refused on the 16th. A fixed day may be of whatever age, since
        // only equality is asked.
        if (!diaFixo.isEmpty())
            ASSERT_EQ(hoje, diaFixo);
        else
            ASSERT_EQ(db.scalar(QStringLiteral(
                          "SELECT hoje BETWEEN date_trunc('day', orvex.sysdate()) - interval '1 day' "
                          "                AND date_trunc('day', orvex.sysdate()) FROM orvex_demo.carga")),
                      u"t");
        // The time of day decides what counts: the queries on calls take only those that began
        // before orvex.sysdate(), so a call of this morning is included and one dated after noon
        // is not.
        db.setServerClock(QDateTime::fromString(hoje + QStringLiteral("T12:00:00"), Qt::ISODate));
    }

    // Built before SetUp runs. googletest makes a new fixture object for each TEST_F, so each test
    // has its own TestDatabase and pins the clock again.
    TestDatabase db{TestDatabase::demoTemplate()};
};

// The week in these statements starts at today minus its dow, which PostgreSQL counts from 0 for
// Sunday. On a Wednesday dow is 3: three days back is this Sunday at 00:00, and 7 - 3 = 4 days
// ahead is the next Sunday, which is excluded.
struct CasoSemana {
    const char *nome;
    // Must return a single integer, above zero when the case is present. A case that needs two
    // things at once takes the smaller count: 3 promotions and 0 campaigns give 0, and the case
    // fails.
    const char *sql; // counts the rows of the case in company 1
};

// "week" is the desk's strip: Sunday to Saturday around today.
const CasoSemana kCasosSemana[] = {
    {"schedules due today, not called yet",
     "SELECT count(*) FROM orvex_crm.agenda_callcenter a "
     " WHERE a.codigo_empresa = 1 AND date_trunc('day', a.data_agenda) = date_trunc('day', orvex.sysdate()) "
     "   AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter t WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)"},
    {"overdue schedules (before today, never called)",
     "SELECT count(*) FROM orvex_crm.agenda_callcenter a "
     " WHERE a.codigo_empresa = 1 AND a.data_agenda < date_trunc('day', orvex.sysdate()) "
     "   AND a.data_agenda >= date_trunc('day', orvex.sysdate()) - interval '7 days' "
     "   AND NOT EXISTS (SELECT 1 FROM orvex_crm.atendimento_callcenter t WHERE t.id_agenda_callcenter = a.id_agenda_callcenter)"},
    {"schedules of later days of the week or the next",
     "SELECT count(*) FROM orvex_crm.agenda_callcenter a "
     " WHERE a.codigo_empresa = 1 AND a.data_agenda >= date_trunc('day', orvex.sysdate()) + interval '1 day'"},
    {"clients of an agent without a schedule this week",
     "SELECT count(*) FROM orvex_fin.cliente c "
     " WHERE EXISTS (SELECT 1 FROM orvex_fin.cliente_representante r "
     "                WHERE r.codigo_cliente = c.codigo_cliente AND r.data_exclusao IS NULL) "
     "   AND NOT EXISTS (SELECT 1 FROM orvex_crm.agenda_callcenter a WHERE a.codigo_cliente = c.codigo_cliente "
     "                      AND a.data_agenda >= date_trunc('day', orvex.sysdate()) - make_interval(days => extract(dow FROM orvex.sysdate())::int) "
     "                      AND a.data_agenda < date_trunc('day', orvex.sysdate()) + make_interval(days => 7 - extract(dow FROM orvex.sysdate())::int))"},
    {"calls of this week without a sale",
     "SELECT count(*) FROM orvex_crm.atendimento_callcenter t "
     "  JOIN orvex_crm.historico_ocorrencia h ON h.id_atendimento_callcenter = t.id_atendimento_callcenter "
     "  JOIN orvex_crm.tipo_ocorrencia o ON o.id_tipo_ocorrencia = h.id_tipo_ocorrencia "
     " WHERE t.codigo_empresa = 1 AND o.ocorrencia_venda = 0 AND h.sequencial_pedido IS NULL "
     "   AND t.inicio_atendimento >= date_trunc('day', orvex.sysdate()) - make_interval(days => extract(dow FROM orvex.sysdate())::int) "
     "   AND t.inicio_atendimento < orvex.sysdate()"},
    {"calls of this week with a sale (the order tied to the call)",
     "SELECT count(*) FROM orvex_crm.atendimento_callcenter t "
     "  JOIN orvex_crm.historico_ocorrencia h ON h.id_atendimento_callcenter = t.id_atendimento_callcenter "
     "  JOIN orvex_crm.tipo_ocorrencia o ON o.id_tipo_ocorrencia = h.id_tipo_ocorrencia "
     "  JOIN orvex_ven.pedido p ON p.sequencial_pedido = h.sequencial_pedido AND p.codigo_cliente = t.codigo_cliente "
     " WHERE t.codigo_empresa = 1 AND o.ocorrencia_venda = 1 "
     "   AND t.inicio_atendimento >= date_trunc('day', orvex.sysdate()) - make_interval(days => extract(dow FROM orvex.sysdate())::int) "
     "   AND t.inicio_atendimento < orvex.sysdate()"},
    {"orders ANA typed today",
     "SELECT count(*) FROM orvex_ven.pedido p "
     " WHERE p.codigo_empresa = 1 AND p.usuario_digitacao = 'ANA' AND p.data_emissao = date_trunc('day', orvex.sysdate())"},
    {"blocked clients with a schedule this week (latest block entry 'B')",
     "SELECT count(*) FROM orvex_fin.cliente c "
     "  JOIN orvex_fin.situacao_cliente s ON s.codigo_situacao = c.codigo_situacao AND s.bloqueia_venda = 1 "
     " WHERE (SELECT h.tipo FROM orvex_fin.historico_bloqueio_cliente h WHERE h.codigo_cliente = c.codigo_cliente "
     "         ORDER BY h.data DESC, h.id_historico_bloqueio DESC LIMIT 1) = 'B' "
     "   AND EXISTS (SELECT 1 FROM orvex_crm.agenda_callcenter a WHERE a.codigo_cliente = c.codigo_cliente "
     "                  AND a.data_agenda >= date_trunc('day', orvex.sysdate()) - interval '7 days')"},
    {"blocked clients that pay by card",
     "SELECT count(*) FROM orvex_fin.cliente c "
     "  JOIN orvex_fin.especie_cobranca_cliente ec ON ec.codigo_cliente = c.codigo_cliente "
     "  JOIN orvex_fin.especie_cobranca e ON e.id_especie_cobranca = ec.id_especie_cobranca AND e.tipo = 'CT' "
     " WHERE c.codigo_situacao = 3"},
    {"clients whose entity is inactive",
     "SELECT count(*) FROM orvex_fin.cliente c JOIN orvex_ven.entidade e ON e.id_entidade = c.id_entidade WHERE e.ativa = 0"},
    {"overdue receivable titles",
     "SELECT count(*) FROM orvex_fin.titulo_receber t "
     " WHERE t.data_baixa IS NULL AND t.data_vencimento < date_trunc('day', orvex.sysdate())"},
    {"cut items",
     "SELECT count(*) FROM orvex_ven.item_pedido i WHERE i.quantidade_corte > 0"},
    {"promotions and FIFO campaigns in force",
     "SELECT least((SELECT count(*) FROM orvex_ven.promocao p WHERE orvex.sysdate() BETWEEN p.data_inicial AND p.data_final), "
     "             (SELECT count(*) FROM orvex_ven.campanha_fifo c "
     "               WHERE orvex.sysdate() BETWEEN c.data_vigencia_inicial AND c.data_vigencia_final))"},
};

// The data must satisfy these cases whatever weekday it was loaded on. On a Sunday dow is 0, so
// the calls of this week have to fall in the twelve hours between midnight and the pinned noon.
TEST_F(DemoWeekTest, ThisWeekHoldsEveryKindOfQueueRow)
{
    for (const CasoSemana &caso : kCasosSemana) {
        const QString n = db.scalar(QString::fromUtf8(caso.sql));
        // Only presence is required, so the amounts in the demo data may change freely. toInt()
        // gives 0 for text that is not a number, so an empty result fails as well.
        EXPECT_GT(n.toInt(), 0) << caso.nome;
    }
}

// ANA's day on "Minhas Vendas": her orders of today cover the situations the
// desk tells apart.
TEST_F(DemoWeekTest, TodaysOrdersOfAnaCoverTheSituationsOfMySales)
{
    // Classified by the same view the tab reads.
    const QString situacoes = db.scalar(QStringLiteral(
        "SELECT string_agg(DISTINCT s.situacao_ped_filtro, '' ORDER BY s.situacao_ped_filtro) "
        "  FROM orvex_ven.situacao_pedido s "
        " WHERE s.usuario_digitacao = 'ANA' AND s.data_emissao >= date_trunc('day', orvex.sysdate()) "
        "   AND s.data_emissao < date_trunc('day', orvex.sysdate()) + interval '1 day'"));
    // DISTINCT and ORDER BY reduce the orders to one sorted letter per situation: three orders in
    // A and one in C would read "AC". The comparison is therefore exact in both directions, and a
    // missing situation fails just as an additional one does.
    EXPECT_EQ(situacoes, u"ACEFIPRX");
}

// Nothing here depends on the date, so the test does without the week fixture and its pinned
// clock.
TEST(DemoTest, AnaCallsAboutAThirdOfTheClients)
{
    TestDatabase db(TestDatabase::demoTemplate());
    // FILTER limits the first count to agent 1 while the second takes all rows. The cast to float
    // is needed because dividing two integer counts would drop the fraction: 40 of 120 would give
    // 0 instead of 0.333.
    const double parte = db.scalar(QStringLiteral(
        "SELECT count(*) FILTER (WHERE id_agente_vendas = 1)::float / count(*) FROM orvex_crm.cliente_callcenter")).toDouble();
    // Both bounds are exclusive and leave room for changes in the data: of 100 clients, 29 to 41
    // may be hers.
    EXPECT_GT(parte, 0.28);
    EXPECT_LT(parte, 0.42);
    // her agent shares the entity of her employee record
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT count(*) FROM orvex_rh.funcionario f JOIN orvex_fin.representante r ON r.id_entidade = f.id_entidade "
                  " WHERE f.username IN ('ANA', 'BRUNO', 'CARLA') AND r.ativo = 1")),
              u"3");
    // Role names are in lower case here, as PostgreSQL folds unquoted identifiers, while the
    // usernames in the tables are in upper case. The roles must not inherit, so the rights of
    // orvex_user come to them through SET ROLE. 'MEMBER' tests membership alone; 'USAGE' would ask
    // for rights available without SET ROLE.
    EXPECT_EQ(db.scalar(QStringLiteral(
                  "SELECT count(*) FROM pg_roles r WHERE r.rolname IN ('ana', 'bruno', 'carla') AND r.rolcanlogin "
                  "   AND NOT r.rolinherit AND pg_has_role(r.oid, 'orvex_user', 'MEMBER')")),
              u"3");
}

// Every CNPJ and CPF of the clients carries valid check digits.
TEST(DemoTest, ClientDocumentsHaveValidCheckDigits)
{
    TestDatabase db(TestDatabase::demoTemplate());
    // Each document gives two rows, one per check digit, where len is the number of digits before
    // it: 9 and 10 for a CPF, 12 and 13 for a CNPJ. Weights fall to 2 at the last of these digits;
    // for a CNPJ those above 9 drop by 8, giving 5, 4, 3, 2, 9 down to 2 for the first check
    // digit. For the CPF digits 111444777 the sum is 162, the remainder by 11 is 8, and the check
    // digit is 11 - 8 = 3.
    const QString invalidos = db.scalar(QStringLiteral(
        "WITH d AS (SELECT c.codigo_cliente, regexp_replace(c.cgc, '[^0-9]', '', 'g') AS n FROM orvex_fin.cliente c), "
        "v AS (SELECT d.codigo_cliente, d.n, k.len, "
        "         (SELECT sum(substr(d.n, i, 1)::int * "
        "                 CASE WHEN length(d.n) = 14 THEN (CASE WHEN k.len - i + 2 > 9 THEN k.len - i + 2 - 8 ELSE k.len - i + 2 END) "
        "                      ELSE k.len - i + 2 END) "
        "            FROM generate_series(1, k.len) i) AS s "
        "       FROM d, LATERAL (VALUES (length(d.n) - 2), (length(d.n) - 1)) k(len)) "
        "SELECT count(*) FROM v "
        " WHERE length(v.n) NOT IN (11, 14) "
        "    OR substr(v.n, v.len + 1, 1)::int <> CASE WHEN v.s % 11 < 2 THEN 0 ELSE 11 - v.s % 11 END"));
    // The count is of check digits, not clients, so one bad document can add two. A null cgc makes
    // both conditions null and is not counted.
    EXPECT_EQ(invalidos, u"0");
}

} // namespace
