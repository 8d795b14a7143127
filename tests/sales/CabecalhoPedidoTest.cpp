// The order header rules installed on the call's data module: a new
// header's defaults, the checks of every save, the tax registry, the blocked
// client, charge kinds, freight, delivery place, credit and card panels.
#include "CallFixture.h"

#include "core/EAbort.h"
#include "data/Query.h"
#include "sales/order/CabecalhoPedido.h"
#include "sales/call/CargaAtendimento.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvex;
using namespace orvex::test;
using sales::CabecalhoPedido;

namespace {

// Freight modes 0 to 4 and 9; the company's default is 0.
class CabecalhoPedidoTest : public CallTest {
protected:
    // Sets up a call for client 500 and agent 7 as the application would: the context first, then
    // the loader, then the header rules, which are made the module's owner so that they take part
    // in its inserts and saves.
    void SetUp() override
    {
        CallTest::SetUp();
        db.exec(QStringLiteral(R"SQL(
INSERT INTO orvex_fis.modalidade_frete_nfe VALUES (0, 'Emitente'), (1, 'Destinatario'), (2, 'Terceiros'),
  (3, 'Proprio remetente'), (4, 'Proprio destinatario'), (9, 'Sem frete');
UPDATE orvex_fin.cliente SET sequencial_regiao_venda = 4 WHERE codigo_cliente = 500;
)SQL"));
        // The context must be complete before the next two objects are built from it. Region 4,
        // stored just above, is what the default of the new header is later checked against.
        contexto.codigo_cliente = 500;
        contexto.codigoRepresentante = 7;
        contexto.cgc = QStringLiteral("11111111000111");
        contexto.cgc_matriz = QStringLiteral("33333333000133");
        contexto.codigoEmpresa = 1;
        carga = std::make_unique<sales::CargaAtendimento>(*dm, contexto);
        cabecalho = std::make_unique<CabecalhoPedido>(*dm, *carga, contexto);
        dm->setOwner(cabecalho.get());
    }
    void TearDown() override
    {
        // The module still points at the header rules, so they are detached before the base class
        // tears down.
        dm->setOwner(nullptr);
        CallTest::TearDown();
    }

    // Loads the call; in "Insert" the new header is left being inserted.
    data::DataSet &carrega(const QString &modo = QStringLiteral("Insert"), double pedido = 0)
    {
        // The mode and order number are set before the two loads that depend on them. "Insert"
        // goes with order 0; "Edit" needs the number of an order that is already stored.
        carga->setQueryState(modo, pedido);
        carga->carregaPerfilCliente();
        carga->carregaDadosAtendimento();
        return dm->CDS_Pedido;
    }
    data::Field &campo(const char *nome) { return dm->CDS_Pedido.field(QString::fromLatin1(nome)); }
    // Reads the stored order from the database, not the dataset, so it shows what a save really
    // wrote. `coluna` is placed in the statement as it stands, which lets callers pass expressions
    // such as `count(*)`. The key is printed without decimals or exponent, since 1234567 must
    // arrive digit for digit.
    QString gravado(const QString &coluna, double pedido)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM orvex_ven.pedido WHERE sequencial_pedido = %2")
                             .arg(coluna).arg(pedido, 0, 'f', 0));
    }
    // An order of the client to alter: condition 1, kind 9, category 1.
    void pedidoGravado(double pedido, const QString &extra = {})
    {
        // Inserts with plain SQL, so none of the header rules run on it. `extra` is joined after
        // the number has been filled in; it is not searched for placeholders and must name its
        // order itself.
        db.exec(QStringLiteral(
                    "INSERT INTO orvex_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                    " codigo_representante, sequencial_tabela_preco, sequencial_condicao_pagamento,"
                    " sequencial_categoria_pedido, id_especie_cobranca, situacao, data_emissao, pedido_cliente)"
                    " VALUES (%1, %1, 1, 500, 7, 10, 1, 1, 9, 'A', '2024-05-10', 'X1');")
                    .arg(pedido) + extra);
    }

    // Records the message boxes; a test that expects none ends by checking that this is empty.
    ScriptedDialogs dialogs;
    sales::ContextoAtendimento contexto;
    std::unique_ptr<sales::CargaAtendimento> carga;
    std::unique_ptr<CabecalhoPedido> cabecalho;
};

TEST_F(CabecalhoPedidoTest, ANewHeaderTakesItsDefaultsAndIsStoredByItsFirstSave)
{
    // The sequence hands out the value after the one set here, so the new order gets 1234567.
    // Seven digits also show up any place that would print the number with an exponent.
    db.exec(QStringLiteral("SELECT setval('orvex_ven.sq_pedido', 1234566)"));
    data::DataSet &pedido = carrega();
    ASSERT_EQ(pedido.state(), data::DataSet::State::Insert);

    // The test server's clock stands at 15 May 2024, 10:00. The header's two dates carry the day
    // only, so they are compared at midnight.
    const QDateTime hoje(QDate(2024, 5, 15), QTime(0, 0));
    const std::pair<const char *, QVariant> esperados[] = {
        {"SEQUENCIAL_PEDIDO", 1234567.0}, {"NUMERO_PEDIDO", 1234567.0}, {"CODIGO_EMPRESA", 1.0},
        {"CODIGO_CLIENTE", 500.0}, {"CODIGO_REPRESENTANTE", 7.0}, {"SEQUENCIAL_REGIAO_VENDA", 4.0},
        {"MERCADO", QStringLiteral("I")}, {"SITUACAO", QStringLiteral("A")}, {"ORIGEM", QStringLiteral("T")},
        {"TIPO_FRETE", QStringLiteral("C")}, {"PERCENTUAL_FATURAMENTO", 0.0}, {"PERCENTUAL_RECEBIMENTO", 0.0},
        {"ORDEM_CARREGAMENTO", 0.0}, {"DESCONTO_PROMOCIONAL", 0.0}, {"DESCONTO_ESPECIAL", 0.0},
        {"DESCONTO_DUPLICATA", 0.0}, {"COBRAR_FRETE_VENDA", 0.0}, {"CODIGO_MODALIDADE_FRETE", 0.0},
        {"USUARIO_DIGITACAO", QStringLiteral("TESTE")}, {"USUARIO_CRIACAO", QStringLiteral("TESTE")},
        {"DATA_CHEGADA", hoje}, {"DATA_EMISSAO", hoje}, {"SEQUENCIAL_TABELA_PRECO", 10.0},
        {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1.0}, {"SEQUENCIAL_CATEGORIA_PEDIDO", 1.0},
        // The texts the category, table and condition lookups show.
        {"DESCRICAO_CATEGORIA", QStringLiteral("1 - Venda")}, {"PED_DESCRICAO_CATEGORIA", QStringLiteral("1 - Venda")},
        {"PED_DESCRICAO_TABELA_PRECO", QStringLiteral("10-Tabela Dez")},
        {"PED_DESCRICAO_COND_PGTO", QStringLiteral("001 - A vista")},
    };
    // Numbers are compared as doubles, so the numeric type a field happens to deliver does not
    // matter. Texts and dates must match exactly, type included.
    for (const auto &[nome, valor] : esperados) {
        const QVariant v = campo(nome).value();
        if (valor.metaType().id() == QMetaType::Double)
            EXPECT_EQ(v.toDouble(), valor.toDouble()) << nome;
        else
            EXPECT_EQ(v, valor) << nome;
    }
    EXPECT_EQ(campo("NUMERO_PEDIDO").asString(), u"1234567");
    EXPECT_TRUE(campo("PEDIDO_CLIENTE").isNull());
    EXPECT_TRUE(campo("OBS_CONT").isNull());
    // Charge and delivery texts are taken from the client's row, so they are compared with that
    // row and not with fixed words. The check below that the charge text is not empty keeps two
    // empty texts from passing as a match.
    EXPECT_EQ(campo("COBRANCA").asString(), dm->CDS_Cliente.field(QStringLiteral("COBRANCA")).asString());
    EXPECT_EQ(campo("LOCAL_ENTREGA").asString(), dm->CDS_Cliente.field(QStringLiteral("LOCAL_ENTREGA")).asString());
    EXPECT_FALSE(campo("COBRANCA").asString().isEmpty());
    // The credit data of the new order are open.
    EXPECT_TRUE(dm->CDS_Credito_Cliente.isActive());
    EXPECT_TRUE(dm->CDS_Credito_Rede.isActive());
    EXPECT_TRUE(cabecalho->controles().enderecoPrincipal);
    EXPECT_FALSE(cabecalho->controles().localEntregaHabilitado);

    // The first save fills the charge kind from the company's search and
    // stores the header.
    dm->post(pedido);
    // The save ends the insertion. Two values appear only now: charge kind 9, found by the
    // company's search, and "S/N" for the customer's order number, which was null until the save.
    EXPECT_EQ(pedido.state(), data::DataSet::State::Browse);
    EXPECT_EQ(gravado(QStringLiteral("numero_pedido"), 1234567), u"1234567");
    EXPECT_EQ(gravado(QStringLiteral("id_especie_cobranca"), 1234567), u"9");
    EXPECT_EQ(gravado(QStringLiteral("pedido_cliente"), 1234567), u"S/N");
    EXPECT_EQ(gravado(QStringLiteral("origem || situacao || mercado || tipo_frete"), 1234567), u"TAIC");
    EXPECT_EQ(gravado(QStringLiteral("to_char(data_emissao, 'DD/MM/YYYY HH24:MI')"), 1234567), u"15/05/2024 00:00");
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CabecalhoPedidoTest, ANewHeaderWithoutCategoryIsRefused)
{
    // Takes away the agent's link to the categories, so no default category can be found when the
    // new header is filled in.
    db.exec(QStringLiteral("DELETE FROM orvex_ven.categoria_pedido_representante"));
    EXPECT_THROW(carrega(), EAbort);
    // The loader cancelled the insertion: nothing is left to save.
    EXPECT_FALSE(dm->CDS_Pedido.isEditing());
    // The number of messages is left open: there must be at least one, and each must start with
    // the same sentence.
    const QStringList textos = dialogs.takeTexts();
    ASSERT_FALSE(textos.isEmpty());
    for (const QString &t : textos)
        EXPECT_TRUE(t.startsWith(QStringLiteral("Categoria de Pedido não localizada!"))) << t.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido")), u"0");
}

// ---- Save checks, one fresh call per case.

class CabecalhoPedidoGravacaoTest;

// One case of the save test. `sqlAntes` changes the database before the call loads, `prepara`
// changes the database or the loaded header just before the save, and `verifica` looks at the
// stored order afterwards. The three optional parts may be left empty.
struct CasoGravacao {
    const char *nome;
    const char *sqlAntes;                                    // before the call loads
    // Gets the test, the header being inserted and the rules object, so a case can act on the
    // database, on a field or on the rules' own values.
    std::function<void(CabecalhoPedidoGravacaoTest &, data::DataSet &, CabecalhoPedido &)> prepara;
    QString mensagem;                                        // empty: none
    bool grava;
    // The second argument is the order's key, as `gravado` needs it. It also runs for cases that
    // refuse the save, so such cases leave it empty.
    std::function<void(CabecalhoPedidoGravacaoTest &, double)> verifica;
};

// GoogleTest finds this by its argument's type and prints the case's name in failures. Without it
// the struct would be shown as raw bytes.
void PrintTo(const CasoGravacao &c, std::ostream *os)
{
    *os << c.nome;
}

// The case functions are not members of the fixture, so the two helpers they use are made public
// here.
class CabecalhoPedidoGravacaoTest : public CabecalhoPedidoTest, public ::testing::WithParamInterface<CasoGravacao> {
public:
    using CabecalhoPedidoTest::gravado;
    using CabecalhoPedidoTest::db;
};

// Each case gets a new database state and a new call, so changes made by one never reach another.
// A refused save must leave the header open for correction and store nothing; an accepted one must
// store exactly one row.
TEST_P(CabecalhoPedidoGravacaoTest, EverySaveRunsTheHeaderChecks)
{
    const CasoGravacao &c = GetParam();
    // Runs before the load, for settings that the call reads while it loads; an empty text means
    // there is nothing to run.
    if (*c.sqlAntes)
        db.exec(QString::fromUtf8(c.sqlAntes));
    data::DataSet &pedido = carrega();
    // Read while the header is still open, so the stored row can be looked up after the save.
    const double chave = campo("SEQUENCIAL_PEDIDO").asDouble();
    if (c.prepara)
        c.prepara(*this, pedido, *cabecalho);

    if (c.grava) {
        dm->post(pedido);
        EXPECT_EQ(pedido.state(), data::DataSet::State::Browse);
        EXPECT_EQ(gravado(QStringLiteral("count(*)"), chave), u"1");
    } else {
        // The refusal comes as an `EAbort`, which the rules throw after showing their own message.
        // The header stays in insertion, and the table is still empty because no test data adds an
        // order here.
        EXPECT_THROW(dm->post(pedido), EAbort);
        EXPECT_EQ(pedido.state(), data::DataSet::State::Insert);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM orvex_ven.pedido")), u"0");
    }
    const QList<ScriptedDialogs::Message> mensagens = dialogs.take();
    if (c.mensagem.isEmpty()) {
        EXPECT_TRUE(mensagens.isEmpty()) << (mensagens.isEmpty() ? "" : mensagens.first().text.toStdString());
    } else {
        // Exactly one message is expected, so a refusal must stop at the first failed check and
        // not go on to report others.
        ASSERT_EQ(mensagens.size(), 1);
        EXPECT_EQ(mensagens.first().text, c.mensagem);
    }
    if (c.verifica)
        c.verifica(*this, chave);
}

// The title that warnings from the header rules carry.
const QString Aviso = QStringLiteral(".:Aviso:.");

// The table covers charge kind, payment condition, agreed discount, inactive client or agent, and
// the values filled in at the save. The function at the end makes each case's name part of the
// test name, so names must be unique and use letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoPedidoGravacaoTest,
    ::testing::Values(
        CasoGravacao{"SemEspecieEmLugarNenhum",
                     "UPDATE orvex_ven.parametros SET busca_especie_cobranca_venda = 0", {},
                     CabecalhoPedido::MensagemSemEspecieCobranca, false, {}},
        CasoGravacao{"EspecieDaListaQuandoNaoBusca",
                     "UPDATE orvex_ven.parametros SET busca_especie_cobranca_venda = 0;"
                     "INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca)"
                     " VALUES (7, 1)",
                     {}, {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         // With the company's search switched off, the kind comes from the agent's
                         // own list, whose only entry is 1.
                         EXPECT_EQ(t.gravado(
                                       QStringLiteral("id_especie_cobranca"), k), u"1");
                     }},
        CasoGravacao{"CondicaoSemParcelas", "",
                     [](CabecalhoPedidoGravacaoTest &t, data::DataSet &, CabecalhoPedido &) {
                         // Deleted after the call has loaded, so the check has to look at the
                         // instalments at the time of the save and cannot rely on what was loaded.
                         t.db.exec(
                             QStringLiteral("DELETE FROM orvex_ven.parcela_condicao WHERE sequencial_condicao_pagamento = 1"));
                     },
                     CabecalhoPedido::MensagemSemParcelas, false, {}},
        CasoGravacao{"CondicaoZeroNaoVerificada", "",
                     [](CabecalhoPedidoGravacaoTest &t, data::DataSet &p, CabecalhoPedido &) {
                         // Not one condition has instalments any more, yet the save goes through:
                         // condition 0 is left out of the check.
                         t.db.exec(
                             QStringLiteral("DELETE FROM orvex_ven.parcela_condicao"));
                         p.field(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).setValue(0);
                     },
                     {}, true, {}},
        CasoGravacao{"AcordoCopiado", "",
                     [](CabecalhoPedidoGravacaoTest &, data::DataSet &, CabecalhoPedido &c) {
                         // With the flag at 1 the agreed value is copied to the header; it is read
                         // back with the four decimals of its column.
                         c.vCondicaoDescontoAcrescer = 1;
                         c.vCondicaoDescontoValor = 2.5;
                     },
                     {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         EXPECT_EQ(t.gravado(
                                       QStringLiteral("condicao_desconto_valor || '/' || condicao_desconto_acrescer"), k),
                                   u"2.5000/1");
                     }},
        CasoGravacao{"AcordoLimpo", "",
                     [](CabecalhoPedidoGravacaoTest &, data::DataSet &p, CabecalhoPedido &c) {
                         // With the flag at 0 the value 2.5 does not count. The save also empties
                         // both fields, although they held 3 and 1, so an old agreement does not
                         // stay on the order.
                         c.vCondicaoDescontoAcrescer = 0;
                         c.vCondicaoDescontoValor = 2.5;
                         p.field(QStringLiteral("CONDICAO_DESCONTO_VALOR")).setValue(3);
                         p.field(QStringLiteral("CONDICAO_DESCONTO_ACRESCER")).setValue(1);
                     },
                     {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         EXPECT_EQ(t.gravado(
                                       QStringLiteral("coalesce(condicao_desconto_valor::text, 'vazio')"
                                                      " || coalesce(condicao_desconto_acrescer::text, 'vazio')"), k),
                                   u"vaziovazio");
                     }},
        CasoGravacao{"ClienteInativo", "",
                     [](CabecalhoPedidoGravacaoTest &t, data::DataSet &, CabecalhoPedido &) {
                         // Entity 100 belongs to the client. It is switched off after the load, so
                         // the save has to read its state afresh.
                         t.db.exec(
                             QStringLiteral("UPDATE orvex_ven.entidade SET ativa = 0 WHERE id_entidade = 100"));
                     },
                     CabecalhoPedido::MensagemClienteInativo, false, {}},
        CasoGravacao{"AgenteInativo", "",
                     [](CabecalhoPedidoGravacaoTest &t, data::DataSet &, CabecalhoPedido &) {
                         // Entity 200 belongs to the agent, which is refused with a message of its
                         // own.
                         t.db.exec(
                             QStringLiteral("UPDATE orvex_ven.entidade SET ativa = 0 WHERE id_entidade = 200"));
                     },
                     CabecalhoPedido::MensagemAgenteInativo, false, {}},
        CasoGravacao{"ClienteSemEntidadeNaoEhInativo", "",
                     [](CabecalhoPedidoGravacaoTest &t, data::DataSet &, CabecalhoPedido &) {
                         // A client without an entity is not reported as inactive. The save still
                         // stops, with the message about an empty value for ID_ENTIDADE.
                         t.db.exec(
                             QStringLiteral("UPDATE orvex_fin.cliente SET id_entidade = NULL WHERE codigo_cliente = 500"));
                     },
                     QStringLiteral("'' não é um valor válido para o campo 'ID_ENTIDADE'."), false, {}},
        CasoGravacao{"PedidoClienteEmBranco", "",
                     [](CabecalhoPedidoGravacaoTest &, data::DataSet &p, CabecalhoPedido &) {
                         // Blanks alone count as no order number, so "S/N" is stored in their
                         // place.
                         p.field(QStringLiteral("PEDIDO_CLIENTE")).setValue(QStringLiteral("   "));
                     },
                     {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         EXPECT_EQ(t.gravado(QStringLiteral("pedido_cliente"), k),
                                   u"S/N");
                     }},
        CasoGravacao{"EntregaCopiadaNoEmbarque", "",
                     [](CabecalhoPedidoGravacaoTest &, data::DataSet &p, CabecalhoPedido &) {
                         // Only the delivery date is set; the shipping date is empty, and the save
                         // fills it with the same day.
                         p.field(QStringLiteral("DATA_ENTREGA")).setValue(QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
                     },
                     {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         EXPECT_EQ(t.gravado(
                                       QStringLiteral("to_char(data_embarque, 'DD/MM/YYYY')"), k),
                                   u"20/05/2024");
                     }},
        CasoGravacao{"EmbarqueZeroGravadoVazio", "",
                     [](CabecalhoPedidoGravacaoTest &, data::DataSet &p, CabecalhoPedido &) {
                         // 30 December 1899 is the zero of this date type, so it means "no date"
                         // and must be stored as null, not as a day in 1899.
                         p.field(QStringLiteral("DATA_EMBARQUE")).setValue(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
                     },
                     {}, true,
                     [](CabecalhoPedidoGravacaoTest &t, double k) {
                         EXPECT_EQ(t.gravado(
                                       QStringLiteral("coalesce(data_embarque::text, 'vazio')"), k),
                                   u"vazio");
                     }}),
    [](const ::testing::TestParamInfo<CasoGravacao> &info) { return std::string(info.param.nome); });

// Looks at how the refusals are shown, which the case table leaves out. Both are provoked on one
// header, which works because a refused save leaves it open.
TEST_F(CabecalhoPedidoTest, TheRefusalsAreTopmostWarningsAndTheInactiveEntitiesErrors)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET busca_especie_cobranca_venda = 0"));
    data::DataSet &pedido = carrega();
    EXPECT_THROW(dm->post(pedido), EAbort);
    QList<ScriptedDialogs::Message> m = dialogs.take();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.first().title, Aviso);
    EXPECT_TRUE(m.first().topmost);
    // The text is broken with CR LF, so three breaks make four lines.
    EXPECT_EQ(m.first().text.split(QStringLiteral("\r\n")).size(), 4);

    // Gives the header a charge kind so that the first check passes and the save reaches the check
    // for inactive entities.
    pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(9);
    db.exec(QStringLiteral("UPDATE orvex_ven.entidade SET ativa = 0 WHERE id_entidade = 100"));
    EXPECT_THROW(dm->post(pedido), EAbort);
    m = dialogs.take();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.first().kind, Dialogs::Kind::Error);
}

// ---- Tax registry

class ConsultaRoteirizada : public sales::ConsultaIE {
public:
    explicit ConsultaRoteirizada(QStringList &chamadas) : m_chamadas(chamadas) {}
    sales::ResultadoConsultaIE ConsultarIE(const QString &uf, const QString &ie) override
    {
        m_chamadas << uf + u'/' + ie;
        return {0, QStringLiteral("HABILITADO"), QByteArrayLiteral("<html>ok</html>")};
    }

private:
    // A reference, because the rules get their query object from a factory and the object may not
    // live long; the list has to stay with the test.
    QStringList &m_chamadas;
};

TEST_F(CabecalhoPedidoTest, TheHeaderSendsOnlyCompaniesWithARegistrationOutsideTheSkippedStates)
{
    db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET consulta_sintegra = 1;"
                           // The network's data decide when it has a registration: none here.
                           "UPDATE orvex_fin.cliente SET inscricao_estadual = NULL WHERE codigo_cliente = 600"));
    QStringList chamadas;
    // Installed before the call loads, so that no save in this test can run without it.
    cabecalho->fabricaConsultaIE = [&] { return std::make_unique<ConsultaRoteirizada>(chamadas); };
    data::DataSet &pedido = carrega();
    // Stores the new header once, so that each case below can alter and save it again. The
    // requests this save makes are cleared before the first case.
    dm->post(pedido);

    // The first row shows that dots and dashes are removed before sending: "10.999.888-1" goes out
    // as 109998881. The word "isento", a person of type F and the states GO, DF, RS, PE and RO
    // lead to no query; MG at the end shows that queries still happen after the skipped states.
    const struct {
        const char *tipo, *ie, *uf;
        bool consulta;
    } casos[] = {
        {"J", "10.999.888-1", "SP", true}, {"J", "isento", "SP", false}, {"F", "10999888", "SP", false},
        {"J", "10999888", "GO", false},    {"J", "10999888", "DF", false}, {"J", "10999888", "RS", false},
        {"J", "10999888", "PE", false},    {"J", "10999888", "RO", false}, {"J", "10999888", "MG", true},
    };
    for (const auto &c : casos) {
        db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET tipo_pessoa = '%1', inscricao_estadual = '%2', uf = '%3'"
                               " WHERE codigo_cliente = 500").arg(c.tipo, c.ie, c.uf));
        // The credit data were read before the update and would still show the previous case's
        // client, so they are closed and opened again.
        dm->CDS_Credito_Cliente.close();
        dm->CDS_Credito_Cliente.open();
        chamadas.clear();
        pedido.edit();
        pedido.field(QStringLiteral("OBS_CONT")).setValue(QString::fromLatin1(c.uf) + c.tipo);
        dm->post(pedido);
        if (c.consulta) {
            EXPECT_EQ(chamadas, QStringList{QString::fromLatin1(c.uf) + u'/' + QString::fromLatin1(c.ie).remove(u'.').remove(u'-')})
                << c.uf;
            // The answer stays on the rules object after the save, with the page kept byte for
            // byte.
            EXPECT_EQ(cabecalho->vResult, 0);
            EXPECT_EQ(cabecalho->vResultadoConsulta, u"HABILITADO");
            EXPECT_EQ(cabecalho->vHTMLStream, QByteArrayLiteral("<html>ok</html>"));
        } else {
            EXPECT_TRUE(chamadas.isEmpty()) << c.tipo << c.ie << c.uf;
        }
    }
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CabecalhoPedidoTest, AResellingAgentGoesThroughTheBatchWindowInstead)
{
    // Both parameters are on and the agent's commission type is marked 'R'. Under these settings a
    // save goes to the batch window and not to the single query.
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.parametros SET consulta_sintegra = 1, consulta_sintegra_marchant = 1;"
        "INSERT INTO orvex_fin.tipo_comissao VALUES (1, 'Revenda', 'R');"
        "UPDATE orvex_fin.representante SET id_tipo_comissao = 1 WHERE codigo_representante = 7"));
    // Turns true if the single query is ever asked for; the check near the end expects that it
    // never was.
    bool consultouIE = false;
    cabecalho->fabricaConsultaIE = [&] {
        consultouIE = true;
        return std::unique_ptr<sales::ConsultaIE>();
    };
    // Every byte of the page is kept, zeros and non-text bytes included.
    const QByteArray pagina("<html>\0\xff\xfe</html>", 17);
    // The window function below reads this variable by reference, so setting it before each save
    // decides what the window reports: first the number consulted, then the number enabled.
    sales::ResultadoMarchant resposta;
    sales::PedidoMarchant recebido;
    // Plays the batch window. It keeps the request for checking and hands over a page only when a
    // client was enabled, so of the three saves just the last one leaves an attachment.
    cabecalho->janelaMarchant = [&](const sales::PedidoMarchant &p, const sales::AnexoSintegra &anexo) {
        recebido = p;
        if (resposta.habilitados > 0)
            anexo(500, pagina, QStringLiteral("Consulta Sintegra referente ao Pedido: %1").arg(p.sequencialPedido),
                  QStringLiteral("HABILITADO"));
        return resposta;
    };
    data::DataSet &pedido = carrega();
    const double chave = campo("SEQUENCIAL_PEDIDO").asDouble();

    // Nothing consulted stops the save and leaves the header open, so the same header can be
    // posted again below.
    resposta = {0, 0};
    EXPECT_THROW(dm->post(pedido), EAbort);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{CabecalhoPedido::MensagemNenhumConsultado});
    EXPECT_EQ(pedido.state(), data::DataSet::State::Insert);
    EXPECT_EQ(recebido.sequencialPedido, chave);
    EXPECT_EQ(recebido.codigoCliente, 500);
    EXPECT_EQ(recebido.codigoRepresentante, 7);
    EXPECT_EQ(recebido.codigoEmpresa, 1);

    // Two consulted but none enabled gives a message only: the order is stored all the same.
    resposta = {2, 0};
    dm->post(pedido);
    EXPECT_EQ(dialogs.takeTexts(), QStringList{CabecalhoPedido::MensagemNenhumHabilitado});
    EXPECT_EQ(gravado(QStringLiteral("count(*)"), chave), u"1");

    // One of two enabled saves without any message. The order is already stored, so it has to be
    // put into edit first.
    resposta = {2, 1};
    pedido.edit();
    pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("de novo"));
    dm->post(pedido);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(consultouIE);

    // The page is read back as hexadecimal, so that zero and non-text bytes compare exactly. The
    // date is the server's time, 10:00 on 15 May 2024.
    const QStringList anexos = rows(conn, QStringLiteral(
        "SELECT codigo_cliente, nome_anexo, usuario, observacao, situacao_sintegra, encode(anexo, 'hex'),"
        " to_char(data, 'DD/MM/YYYY HH24:MI') FROM orvex_fin.anexo_cliente"));
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_EQ(anexos.first(), QStringLiteral("500/result.html/TESTE/Consulta Sintegra referente ao Pedido: %1/HABILITADO/%2/"
                                             "15/05/2024 10:00")
                                  .arg(chave)
                                  .arg(QString::fromLatin1(pagina.toHex())));
}

// ---- Blocked client

TEST_F(CabecalhoPedidoTest, TheLatestBlockRowDecidesUnlessTheChargeKindIsACard)
{
    // The newest date decides, whatever the ids: a block of 10 May counts against a release of 1
    // May with a higher id. On equal dates the higher id decides, as the fifth and sixth rows show
    // in both directions. No rows means not blocked.
    const struct {
        const char *linhas; // (id, date, type) rows of client 500
        bool bloqueado;
    } casos[] = {
        {"(1, '2024-05-10', 'B')", true},
        {"(1, '2024-05-10', 'D')", false},
        {"(1, '2024-05-01', 'B'), (2, '2024-05-10', 'D')", false},
        {"(1, '2024-05-10', 'B'), (2, '2024-05-01', 'D')", true},
        {"(1, '2024-05-10', 'D'), (2, '2024-05-10', 'B')", true},
        {"(1, '2024-05-10', 'B'), (2, '2024-05-10', 'D')", false},
        {"", false},
    };
    for (const auto &c : casos) {
        // Clears the rows of the case before, which would otherwise take part in the choice of the
        // newest.
        db.exec(QStringLiteral("DELETE FROM orvex_fin.historico_bloqueio_cliente"));
        // Without rows there is nothing to insert, and an empty VALUES list would be a syntax
        // error.
        if (*c.linhas)
            db.exec(QStringLiteral("INSERT INTO orvex_fin.historico_bloqueio_cliente (id_historico_bloqueio,"
                                   " data, tipo, codigo_cliente) SELECT id, d::timestamp, t, 500 FROM (VALUES %1)"
                                   " AS v(id, d, t)").arg(QString::fromLatin1(c.linhas)));
        EXPECT_EQ(cabecalho->clienteBloqueado(500), c.bloqueado) << c.linhas;
        // The method shows its message itself, so the check covers both ways: one message when
        // blocked, none otherwise.
        EXPECT_EQ(dialogs.takeTexts(),
                  c.bloqueado ? QStringList{CabecalhoPedido::MensagemClienteBloqueado} : QStringList{})
            << c.linhas;
    }

    // A card charge kind (type "CT") is never refused.
    db.exec(QStringLiteral("INSERT INTO orvex_fin.historico_bloqueio_cliente (id_historico_bloqueio, data, tipo,"
                           " codigo_cliente) VALUES (9, '2024-05-14', 'B', 500)"));
    // Makes a card kind the current row of the charge list. Together with the block of 14 May it
    // shows that the card alone changes the answer for the same client.
    abre(dm->CDS_Cobranca, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0},
                            {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 0.0},
                            {QStringLiteral("ID_ESPECIE_COBRANCA"), 2.0}});
    ASSERT_EQ(dm->CDS_Cobranca.field(QStringLiteral("TIPO")).asString(), u"CT");
    EXPECT_FALSE(cabecalho->clienteBloqueado(500));
    EXPECT_TRUE(dialogs.empty());
}

// ---- Charge kinds

TEST_F(CabecalhoPedidoTest, TheChargeKindsAreTheClientsElseTheAgentsAllowedForTheCondition)
{
    // Sets up lists that differ, so the source can be told from the result: the agent has kinds 1
    // and 9, the client has 1 and 2 with 2 as its default. The company's search is off and adds
    // nothing.
    db.exec(QStringLiteral(
        "UPDATE orvex_ven.parametros SET busca_especie_cobranca_venda = 0;"
        "INSERT INTO orvex_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca) VALUES (7, 1), (7, 9);"
        "INSERT INTO orvex_fin.especie_cobranca_cliente (codigo_cliente, id_especie_cobranca, padrao)"
        " VALUES (500, 1, 0), (500, 2, 1)"));
    carrega();
    // Walks the dataset from the first row and leaves it at the end. The selected kind is
    // therefore read from `controles()` and not from the current row.
    auto lista = [&] {
        QStringList r;
        for (dm->CDS_Cobranca.first(); !dm->CDS_Cobranca.eof(); dm->CDS_Cobranca.next())
            r << dm->CDS_Cobranca.field(QStringLiteral("ID_ESPECIE_COBRANCA")).asString();
        return r;
    };
    // The client's own kinds; its default selected.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(cabecalho->controles().especieCobranca.toDouble(), 2);

    // Without kinds of its own, the agent's; a cash kind does not bill a
    // condition paid in 30 days; the first row is selected.
    db.exec(QStringLiteral("DELETE FROM orvex_fin.especie_cobranca_cliente"));
    // The list depends on the current row of the payment conditions, so the condition is moved
    // here before loading again. If it were not found, the next checks would test another
    // condition, hence the assert.
    ASSERT_TRUE(dm->CDS_CondicaoPagamento.locate(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 2.0));
    cabecalho->carregaEspecieCobranca();
    EXPECT_EQ(lista(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(cabecalho->controles().especieCobranca.toDouble(), 1);
    // Back on condition 1, which is paid at once, the cash kind 9 is allowed again.
    ASSERT_TRUE(dm->CDS_CondicaoPagamento.locate(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1.0));
    cabecalho->carregaEspecieCobranca();
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("1"), QStringLiteral("9")}));

    // With the company's search, its default joins the list and is selected.
    db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET busca_especie_cobranca_venda = 1;"
                           "DELETE FROM orvex_fin.especie_cobranca_repres WHERE id_especie_cobranca = 9"));
    // The parameters are held in an open dataset; without reading them again the change just made
    // would not be seen.
    dm->Q_ParametrosVendas.close();
    dm->Q_ParametrosVendas.open();
    cabecalho->carregaEspecieCobranca();
    // Kind 9 was deleted from the agent's list above, so it can only have come from the company's
    // search.
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("1"), QStringLiteral("9")}));
    EXPECT_EQ(cabecalho->controles().especieCobranca.toDouble(), 9);
}

TEST_F(CabecalhoPedidoTest, ChoosingACategoryWithTheCompanysSearchResetsTheChargeKind)
{
    // Agent 7 gets a second category, so there is something to change to.
    db.exec(QStringLiteral("INSERT INTO orvex_ven.categoria_pedido VALUES (2, 'Bonificacao');"
                           "INSERT INTO orvex_ven.categoria_pedido_representante VALUES (2, 7, 1)"));
    data::DataSet &pedido = carrega();
    // Set by hand to a kind other than the company's default, so the return to 9 can be seen.
    pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(1);
    cabecalho->DBLookupComboBox3CloseUp(2.0, QStringLiteral("Bonificacao"));
    EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_PEDIDO").asDouble(), 2);
    EXPECT_EQ(campo("PED_DESCRICAO_CATEGORIA").asString(), u"Bonificacao");
    EXPECT_EQ(campo("ID_ESPECIE_COBRANCA").asDouble(), 9);
    EXPECT_EQ(carga->ultimaCategoriaSelecionada, 2);

    // Leaving the box on the category already taken does nothing; nothing chosen, nothing happens.
    pedido.field(QStringLiteral("ID_ESPECIE_COBRANCA")).setValue(1);
    // Kind 1 acts as a marker: if either of these two calls took the category again, the kind
    // would go back to 9.
    cabecalho->DBLookupComboBox3Exit(2.0, QStringLiteral("Bonificacao"));
    cabecalho->DBLookupComboBox3CloseUp(QVariant(), QString());
    EXPECT_EQ(campo("ID_ESPECIE_COBRANCA").asDouble(), 1);
    // Leaving the box on another category does take it, just as closing the list does.
    cabecalho->DBLookupComboBox3Exit(1.0, QStringLiteral("Venda"));
    EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_PEDIDO").asDouble(), 1);
    EXPECT_EQ(carga->ultimaCategoriaSelecionada, 1);
}

// ---- Freight

TEST_F(CabecalhoPedidoTest, OnlyFreightModesZeroAndThreeMayChargeTheClient)
{
    // Without this parameter the freight controls are not shown.
    db.exec(QStringLiteral("UPDATE orvex_ven.parametros SET utiliza_frete_pedido = 1"));
    data::DataSet &pedido = carrega();
    EXPECT_TRUE(cabecalho->controles().freteVisivel);
    const struct {
        double modo;
        bool cobra;
    } casos[] = {{0, true}, {1, false}, {2, false}, {3, true}, {4, false}};
    for (const auto &c : casos) {
        // The method called below takes no argument and works from the current row of the freight
        // modes, so the mode is chosen by moving to it.
        ASSERT_TRUE(dm->CDS_ModalidadePadrao.locate(QStringLiteral("CODIGO_MODALIDADE_FRETE"), c.modo)) << c.modo;
        // Charge and value are set again in every pass, because a mode that may not charge clears
        // both and would leave the next case nothing to test.
        pedido.field(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(1);
        pedido.field(QStringLiteral("VALOR_FRETE")).setValue(50);
        cabecalho->dblkModalidadeFreteCloseUp();
        EXPECT_EQ(cabecalho->controles().cobrarFreteHabilitado, c.cobra) << c.modo;
        EXPECT_EQ(campo("COBRAR_FRETE_VENDA").asDouble(), c.cobra ? 1 : 0) << c.modo;
        EXPECT_EQ(campo("VALOR_FRETE").asDouble(), c.cobra ? 50 : 0) << c.modo;
    }

    // Unticking the box with a value clears it; ticked, the value may be typed.
    pedido.field(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(1);
    pedido.field(QStringLiteral("VALOR_FRETE")).setValue(50);
    cabecalho->chkCobrarFreteClick();
    EXPECT_TRUE(cabecalho->controles().valorFreteEditavel);
    EXPECT_EQ(campo("VALOR_FRETE").asDouble(), 50);
    // The method reads the field and not a widget, so the box is unticked by writing 0 before the
    // call.
    pedido.field(QStringLiteral("COBRAR_FRETE_VENDA")).setValue(0);
    cabecalho->chkCobrarFreteClick();
    EXPECT_FALSE(cabecalho->controles().valorFreteEditavel);
    EXPECT_EQ(campo("VALOR_FRETE").asDouble(), 0);
}

TEST_F(CabecalhoPedidoTest, FreightModesThreeAndFourNeedNfeLayoutFourAndTheParameterShowsTheControls)
{
    // Mode 9 is offered under both layouts, so the older one leaves out just 3 and 4 and does not
    // cut the list at a number.
    const struct {
        const char *versao;
        QStringList modos;
    } casos[] = {
        {"4.00", {"0", "1", "2", "3", "4", "9"}},
        {"3.10", {"0", "1", "2", "9"}},
    };
    for (const auto &c : casos) {
        db.exec(QStringLiteral("UPDATE orvex_fis.empresa SET versao_xml_nfe = '%1'").arg(QString::fromLatin1(c.versao)));
        // Opened directly with its two parameters, without loading a call, so that each layout
        // version is read afresh.
        abre(dm->CDS_ModalidadePadrao, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_EMPRESA"), 1.0}});
        QStringList modos;
        for (dm->CDS_ModalidadePadrao.first(); !dm->CDS_ModalidadePadrao.eof(); dm->CDS_ModalidadePadrao.next())
            modos << dm->CDS_ModalidadePadrao.field(QStringLiteral("CODIGO_MODALIDADE_FRETE")).asString();
        EXPECT_EQ(modos, c.modos) << c.versao;
    }
    // Now a whole call is loaded with the freight parameter left at its default, and the controls
    // stay hidden.
    carrega();
    EXPECT_FALSE(cabecalho->controles().freteVisivel);
}

// ---- Delivery place

TEST_F(CabecalhoPedidoTest, TheMainAddressClearsTheDeliveryPlaceOfANewOrderOnly)
{
    data::DataSet &pedido = carrega();
    // Choosing another address also opens the list of delivery places, which the lookup needs
    // before one can be picked.
    cabecalho->ckbOutroEnderecoClick(true);
    EXPECT_TRUE(cabecalho->controles().localEntregaHabilitado);
    EXPECT_FALSE(cabecalho->controles().enderecoPrincipal);
    EXPECT_TRUE(dm->CDS_LocalEntrega.isActive());
    pedido.field(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA")).setValue(5);
    cabecalho->ckbEnderecoPrincipalClick(true);
    EXPECT_TRUE(campo("SEQUENCIAL_LOCAL_ENTREGA").isNull());
    EXPECT_TRUE(cabecalho->controles().enderecoPrincipal);
    EXPECT_FALSE(cabecalho->controles().outroEndereco);
    EXPECT_FALSE(cabecalho->controles().localEntregaHabilitado);

    // "Edit": the altered order keeps its place.
    dm->CDS_Pedido.cancel();
    // The place is stored by the extra statement, which names order 80 itself.
    pedidoGravado(80, QStringLiteral("UPDATE orvex_ven.pedido SET sequencial_local_entrega = 5 WHERE sequencial_pedido = 80;"));
    carrega(QStringLiteral("Edit"), 80);
    ASSERT_EQ(campo("SEQUENCIAL_LOCAL_ENTREGA").asDouble(), 5);
    cabecalho->ckbOutroEnderecoClick(true);
    // The state before the click is kept for comparison: on an altered order, choosing the main
    // address must leave both the place and these two controls as they were.
    const sales::ControlesCabecalho antes = cabecalho->controles();
    cabecalho->ckbEnderecoPrincipalClick(true);
    EXPECT_EQ(campo("SEQUENCIAL_LOCAL_ENTREGA").asDouble(), 5);
    EXPECT_EQ(cabecalho->controles().outroEndereco, antes.outroEndereco);
    EXPECT_EQ(cabecalho->controles().localEntregaHabilitado, antes.localEntregaHabilitado);
}

// ---- Credit panels and card line

TEST_F(CabecalhoPedidoTest, TheNetworkLimitsShowForABranchThatDoesNotIgnoreItsHeadOffice)
{
    // A head office number made of blanks counts as none. The network is shown only when there is
    // a number and the flag to ignore it is 0.
    const struct {
        const char *matriz;
        int ignorar;
        bool rede;
    } casos[] = {{"33333333000133", 0, true}, {"33333333000133", 1, false}, {"", 0, false}, {"  ", 1, false}};
    for (const auto &c : casos) {
        const sales::LimiteCreditoExibido l = sales::limiteCreditoExibido(QString::fromLatin1(c.matriz), c.ignorar);
        EXPECT_EQ(l.rede, c.rede) << c.matriz << c.ignorar;
        EXPECT_EQ(l.distribuicaoRedeHabilitada, c.rede);
        EXPECT_EQ(l.legenda, c.rede ? u"Limite Crédito - Rede" : u"Limite Crédito - Cliente");
        // Compares addresses, so it proves which of the two datasets is picked and not just that
        // their contents agree.
        EXPECT_EQ(&sales::financeiroExibido(*dm, l), c.rede ? &dm->CDS_FinanceiroRede : &dm->CDS_Financeiro);
    }

    // The call reads the client's flag.
    EXPECT_TRUE(cabecalho->exibeLimiteCredito().rede);
    EXPECT_EQ(carga->IgnorarLimiteCreditoMatriz, 0);
    db.exec(QStringLiteral("UPDATE orvex_fin.cliente SET ignorar_limite_credito_matriz = 1 WHERE codigo_cliente = 500"));
    // The client's row was read with the old flag. Closing it is enough, since the next call has
    // to read the client again to get the new value.
    dm->CDS_Cliente.close();
    EXPECT_FALSE(cabecalho->exibeLimiteCredito().rede);
    EXPECT_EQ(carga->IgnorarLimiteCreditoMatriz, 1);
    EXPECT_FALSE(cabecalho->atualizaLimiteCredito().rede);
    // Updating the limits opens both the client's and the network's figures, even though only the
    // client's are displayed here.
    EXPECT_TRUE(dm->CDS_Financeiro.isActive());
    EXPECT_TRUE(dm->CDS_FinanceiroRede.isActive());
}

TEST_F(CabecalhoPedidoTest, TheCardLineShowsOnlyForACardChargeKind)
{
    carrega();
    // Counts the notices sent to the window. Only "more than none" is required, as one action may
    // send several.
    int avisos = 0;
    cabecalho->atualizaControles = [&] { ++avisos; };
    ASSERT_TRUE(dm->CDS_Cobranca.locate(QStringLiteral("ID_ESPECIE_COBRANCA"), 9.0));
    cabecalho->DBLookupComboBox5CloseUp(9.0);
    EXPECT_FALSE(cabecalho->controles().situacaoPagamentoVisivel);
    EXPECT_GT(avisos, 0);

    // Opens the list again asking for kind 2, so that a card row is current when the choice is
    // made.
    abre(dm->CDS_Cobranca, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0},
                            {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1.0},
                            {QStringLiteral("ID_ESPECIE_COBRANCA"), 2.0}});
    cabecalho->DBLookupComboBox5CloseUp(2.0);
    EXPECT_TRUE(cabecalho->controles().situacaoPagamentoVisivel);
    // A new order has no card state yet, so the text says that the link is still to be made.
    EXPECT_EQ(cabecalho->controles().situacaoPagamento, u"Aguardando geração do link.");

    // An altered order shows its card state.
    dm->CDS_Pedido.cancel();
    // Order 81 has card state 'P', which shows as waiting for financial approval.
    pedidoGravado(81, QStringLiteral("UPDATE orvex_ven.pedido SET cartao_situacao = 'P', id_especie_cobranca = 2"
                                     " WHERE sequencial_pedido = 81;"));
    carrega(QStringLiteral("Edit"), 81);
    abre(dm->CDS_Cobranca, {{QStringLiteral("CODIGO_CLIENTE"), 500.0}, {QStringLiteral("CODIGO_REPRESENTANTE"), 7.0},
                            {QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"), 1.0},
                            {QStringLiteral("ID_ESPECIE_COBRANCA"), 2.0}});
    cabecalho->DBLookupComboBox5CloseUp(2.0);
    EXPECT_EQ(cabecalho->controles().situacaoPagamento, u"Aguardando Aprovação Financeira");
}

// ---- Write-back of a header save

TEST_F(CabecalhoPedidoTest, AHeaderSaveWritesOnlyItsOwnChangedColumns)
{
    // The stored order has no payment link when the dataset loads it. A save that wrote every
    // column would put those empty values back over the link added later.
    pedidoGravado(90);
    data::DataSet &pedido = carrega(QStringLiteral("Edit"), 90);
    ASSERT_EQ(pedido.state(), data::DataSet::State::Edit);

    // Another session gives the order its payment link meanwhile.
    data::Connection outra;
    // A separate connection, so the update happens behind the back of the open dataset, which goes
    // on holding the old row.
    connectAs(QStringLiteral("teste"), outra);
    data::Query link(outra, QStringLiteral("UPDATE orvex_ven.pedido SET id_link = 'lnk-1', url_link = 'https://x'"
                                           " WHERE sequencial_pedido = 90"));
    link.exec();

    pedido.field(QStringLiteral("OBS_CONT")).setValue(QStringLiteral("Filial 2"));
    dm->post(pedido);
    // Joining with a null gives null in SQL, so a single lost column would empty the whole text.
    // "X1" shows that a column nobody touched is unchanged too.
    EXPECT_EQ(gravado(QStringLiteral("id_link || ' ' || url_link || ' ' || obs_cont || ' ' || pedido_cliente"), 90),
              u"lnk-1 https://x Filial 2 X1");
    EXPECT_TRUE(dialogs.empty());
    outra.close();
}

} // namespace
