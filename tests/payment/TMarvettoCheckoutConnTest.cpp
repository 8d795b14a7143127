// The integration connection: addresses, methods, authentication, the
// stand-in reply for an expired payment, and the integration log.
#include "PaymentFixture.h"

#include "data/Query.h"
#include "db/Database.h"
#include "payment/TMarvettoCheckoutConn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

using orvex::payment::Json;
using orvex::payment::TAutenticacao;
using orvex::payment::TMarvettoCheckoutConn;
using orvex::test::FakeCheckout;

namespace {

// Each test scripts a reply in the fake service with `responde`, sends through `envia`, then
// compares four views of the same call: the returned text, the two output values, the request the
// service recorded and the integration log row. The address comes from the database row that
// `setUrl` changes, so it has to be set before sending. Only the refused-connection, missing-URL
// and no-database tests expect nothing to reach the fake service.
class PaymentCheckoutConnTest : public orvex::test::PaymentTest {
protected:
    // `status` starts at 0 so that a call which gets no HTTP reply can be recognised: the refused
    // connection test expects the 0 to survive.
    struct Envio {
        QString resultado;
        int status = 0;
        QString retorno;
    };

    // Sends one fixed request: key "500", which the log stores as `chave`, and the 15-byte body
    // {"price":"100"}. The log letter follows `operacao` only when `metodoLog` is null, as it is
    // by default; an empty string is passed on as given.
    Envio envia(const QString &operacao, const QString &servico, const QString &recurso,
                const QString &parametro = QString(), TAutenticacao auth = TAutenticacao::OAUTH2,
                bool verificaVigencia = false, bool dataVigente = true, const QString &metodoLog = QString())
    {
        // A new connection object for each call, so a test can change the database or the primary
        // connection first and have the next send start from that state.
        TMarvettoCheckoutConn conn;
        Envio e;
        Json corpo = Json::object();
        corpo["price"] = "100";
        e.resultado = conn.RequestJson(QStringLiteral("1"), operacao, servico, recurso, QStringLiteral("500"), corpo,
                                       parametro, e.status, e.retorno,
                                       metodoLog.isNull() ? operacao : metodoLog, auth, verificaVigencia,
                                       dataVigente);
        return e;
    }

    // Builds the failure text that `RequestJson` returns. Tests compare it as a string, so key
    // order and spacing must match too. `errorCode` is "404" for every failure, whatever the HTTP
    // status: a 500 or a missing URL carries the same value.
    static QString erro(const QString &mensagem)
    {
        Json j = Json::object();
        j["errorCode"] = "404";
        j["status"] = "Erro";
        j["message"] = mensagem.toStdString();
        return QString::fromStdString(j.dump());
    }

    // A null string stores SQL NULL, while an empty or blank one is stored as text, so both kinds
    // of missing address can be tested. There is no WHERE, so every row of the table gets the
    // address.
    void setUrl(const QString &url)
    {
        db.exec(QStringLiteral("UPDATE orvex_mat.integracao_api SET url = %1")
                    .arg(url.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(url)));
    }
};

TEST_F(PaymentCheckoutConnTest, JoinsUrlServiceAndParameterWithOneSlash)
{
    // Each suffix is added to the fake service's address. With "/api//" one slash is dropped,
    // leaving "/api/", then "/" and "svc/x" follow, giving "/api//svc/x". An empty parameter adds
    // no slash at the end, and a query string inside the parameter arrives unchanged.
    const struct {
        const char *urlSuffix;
        const char *parametro;
        const char *target;
    } cases[] = {
        {"/api/", "", "/api/svc/x"},
        {"/api", "", "/api/svc/x"},
        {"/api//", "", "/api//svc/x"},  // only one trailing "/" goes
        {"/api/", "ORD-9/void?amount=1234", "/api/svc/x/ORD-9/void?amount=1234"},
        {"/api//", "ORD-9/void?amount=1234", "/api//svc/x/ORD-9/void?amount=1234"},
        {"", "abc", "/svc/x/abc"},
    };
    // `envia` authenticates with OAUTH2 by default. Only the address matters here, so the fake
    // service is told not to insist on a token.
    fake.setExigeToken(false);
    for (const auto &c : cases) {
        setUrl(fake.url() + QString::fromUtf8(c.urlSuffix));
        fake.responde({200, "{}"});
        const Envio e = envia(QStringLiteral("G"), QStringLiteral("svc/x"), QStringLiteral("CriarLinkPagamento"),
                              QString::fromUtf8(c.parametro));
        EXPECT_EQ(e.resultado, QStringLiteral("OK"));
        // Stops the test if nothing arrived, because `back()` on an empty list is undefined.
        ASSERT_FALSE(fake.recebidos().empty());
        EXPECT_EQ(fake.recebidos().back().target, c.target) << c.urlSuffix << " " << c.parametro;
    }
}

TEST_F(PaymentCheckoutConnTest, LetterSelectsMethodAndLogWord)
{
    const struct {
        const char *operacao;
        const char *metodoLog;
        const char *method;
        const char *palavra;
    } cases[] = {
        {"I", "I", "POST", "INCLUSÃO"},
        {"U", "U", "PUT", "ALTERAÇÃO"},
        {"G", "G", "GET", "CONSULTA"}, // GET and DELETE carry a body too
        {"D", "D", "DELETE", "EXCLUSÃO"},
        {"X", "X", "PATCH", "PATCH"},
        {"", "", "PATCH", "PATCH"},
        {"i", "i", "PATCH", "PATCH"},                  // the letter is taken as written
        {"Insert", "Delete", "POST", "EXCLUSÃO"},      // only the first letter counts; log letter apart
    };
    fake.setExigeToken(false);
    for (const auto &c : cases) {
        fake.responde({200, "{\"ok\":1}"});
        const Envio e = envia(QString::fromUtf8(c.operacao), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"),
                              QString(), TAutenticacao::OAUTH2, false, true, QString::fromUtf8(c.metodoLog));
        EXPECT_EQ(e.resultado, QStringLiteral("OK")) << c.operacao;
        const auto r = fake.recebidos().back();
        EXPECT_EQ(r.method, c.method) << c.operacao;
        // The fake service leaves a GET's body unread: its length shows it was sent.
        if (r.method == "GET")
            EXPECT_EQ(r.header("Content-Length"), "15") << c.operacao;
        else
            EXPECT_EQ(r.body, std::string("{\"price\":\"100\"}")) << c.operacao;
        // `rfind` with position 0 tests only the start of the header, so a charset after the media
        // type is accepted.
        EXPECT_EQ(r.header("Content-Type").rfind("application/json", 0), 0u) << c.operacao;
        EXPECT_EQ(ultimoLog("identificador"), QString::fromUtf8(c.palavra)) << c.operacao;
    }
}

TEST_F(PaymentCheckoutConnTest, LogsEveryStatusWithItsOutcome)
{
    // The rows sit on the edges of the ranges. 299 is the last success and 300 already a failure;
    // 414 still counts as the client's side and 415 does not; 511 is still the server's side and
    // 512 is not. `resolve` is 1 for every failure, including those logged as ERRO DESCONHECIDO.
    const struct {
        int status;
        const char *situacao;
        const char *ultimaMensagem;
        int resolve;
    } cases[] = {
        {200, "Integração Concluida", "Integração OK", 0},
        {201, "Integração Concluida", "Integração OK", 0},
        {299, "Integração Concluida", "Integração OK", 0},
        {300, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {400, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {404, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {414, "Integração Pendente (Cliente)", "Integração com pendências", 1},
        {415, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {499, "ERRO DESCONHECIDO", "Integração com pendências", 1},
        {500, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {511, "Integração Pendente (Servidor)", "Integração com pendências", 1},
        {512, "ERRO DESCONHECIDO", "Integração com pendências", 1},
    };
    fake.setExigeToken(false);
    for (const auto &c : cases) {
        // The body repeats the status, so each case has its own text and a log row left by the
        // previous case cannot pass for the new one.
        const std::string body = "{\"status\":" + std::to_string(c.status) + "}";
        fake.responde({c.status, body});
        const Envio e = envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"));
        const QString corpo = QString::fromStdString(body);
        const bool ok = c.status < 300;
        EXPECT_EQ(e.status, c.status);
        // The raw reply comes back through `retorno` even on failure; only the returned result
        // wraps it in the error object.
        EXPECT_EQ(e.retorno, corpo);
        // For 404 the message is "Erro ao executar " followed by the body {"status":404}, with its
        // quotes escaped inside the error object.
        EXPECT_EQ(e.resultado, ok ? QStringLiteral("OK") : erro(QStringLiteral("Erro ao executar ") + corpo)) << c.status;
        EXPECT_EQ(ultimoLog("situacao"), QString::fromUtf8(c.situacao)) << c.status;
        EXPECT_EQ(ultimoLog("resolve_integracao"), QString::number(c.resolve)) << c.status;
        EXPECT_EQ(ultimoLog("chave"), QStringLiteral("500"));
        EXPECT_EQ(ultimoLog("identificador"), QStringLiteral("INCLUSÃO"));
        EXPECT_EQ(ultimoLog("id_integracao_recurso"), QStringLiteral("2"));
        // A literal time, so this relies on the fixture holding the clock at 10:00 on 10 March
        // 2024.
        EXPECT_EQ(ultimoLog("timestamp_log"), QStringLiteral("2024-03-10 10:00:00"));
        EXPECT_EQ(ultimoLog("id_resolve_integracao"), QString());
        EXPECT_EQ(ultimoLog("json_envio"), QStringLiteral("{\"price\":\"100\"}"));
        // The log keeps the raw body on success but the wrapped error on failure, so here it
        // follows the result and not `retorno`.
        EXPECT_EQ(ultimoLog("json_retorno"), ok ? corpo : e.resultado);
        EXPECT_EQ(ultimoLog("mensagem_retorno"), ultimoLog("json_retorno"));
        EXPECT_EQ(sql(QStringLiteral("SELECT ultima_mensagem FROM orvex_mat.integracao_recurso WHERE id_integracao_recurso = 2")),
                  QString::fromUtf8(c.ultimaMensagem));
        // The pointer is the time of the call and moves on failures as well as on successes.
        EXPECT_EQ(sql(QStringLiteral("SELECT ponteiro_integracao FROM orvex_mat.integracao_recurso WHERE id_integracao_recurso = 2")),
                  QStringLiteral("2024-03-10 10:00:00"));
    }
    // One row for each request, failed or not: twelve cases, twelve rows.
    EXPECT_EQ(logs(), int(std::size(cases)));
}

TEST_F(PaymentCheckoutConnTest, RefusedConnectionIsLoggedAs10061)
{
    // A loopback port that was free a moment ago and has no listener now.
    int porta = 0;
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in `a` is zero, which asks the system to choose a free one; `getsockname` then
        // reads back which one it chose.
        ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        socklen_t n = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
        porta = ntohs(a.sin_port);
        // The socket was bound but never listened on, so once it is closed a connection to that
        // port is refused at once instead of waiting for a timeout.
        close(s);
    }
    setUrl(QStringLiteral("http://127.0.0.1:%1").arg(porta));
    const Envio e = envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"));
    // The message says why: libcurl's reason follows the fixed text.
    const QString mensagem = QString::fromStdString(Json::parse(e.resultado.toStdString()).value("message", ""));
    // Only the start and one word are compared, because the rest of the reason is libcurl's own
    // wording and may differ between its versions.
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Erro ao executar "))) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << mensagem.toStdString();
    EXPECT_EQ(ultimoLog("mensagem_retorno"), e.resultado);
    EXPECT_EQ(e.status, 0);          // no status came back: the caller's value stays
    EXPECT_EQ(e.retorno, QString());
    EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Conexão Recusada (Servidor não está online)"));
    // Differs from the "Integração com pendências" of a failed HTTP reply: here no reply came at
    // all.
    EXPECT_EQ(sql(QStringLiteral("SELECT ultima_mensagem FROM orvex_mat.integracao_recurso WHERE id_integracao_recurso = 2")),
              QStringLiteral("Não Houve Integração"));
}

TEST_F(PaymentCheckoutConnTest, MissingUrlFailsWith500)
{
    // NULL and blanks count alike as no address.
    for (const QString &url : {QString(), QStringLiteral("   ")}) {
        setUrl(url);
        const Envio e = envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"));
        EXPECT_EQ(e.resultado, erro(QStringLiteral("URL API não informado.")));
        // With no HTTP reply to hand back, `retorno` carries the error object too, unlike a failed
        // reply, where it holds the raw body.
        EXPECT_EQ(e.retorno, e.resultado);
        // No server sent this 500; the method sets it itself, and the log then classes the row
        // among the server's failures.
        EXPECT_EQ(e.status, 500);
        EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Integração Pendente (Servidor)"));
    }
    // The check for an address comes before any sending, so the fake service sees nothing.
    EXPECT_TRUE(fake.recebidos().empty());
}

TEST_F(PaymentCheckoutConnTest, EmptyNotFoundOfAnExpiredAuthorizationReadsAsExpiredPayment)
{
    fake.setExigeToken(false);
    fake.responde({404, ""});
    const Envio e = envia(QStringLiteral("G"), QStringLiteral("svc"), QStringLiteral("ConsultarPagamentoIDLink"),
                          QStringLiteral("L1/payments"), TAutenticacao::OAUTH2, true, false);
    EXPECT_EQ(e.resultado, QStringLiteral("OK"));
    // The real status is kept, so a caller that looks at the status and not the result still sees
    // the 404.
    EXPECT_EQ(e.status, 404);
    // Compared as text, so field order counts. The three dates are the time of the call, and the
    // product and order numbers stay empty.
    EXPECT_EQ(e.retorno.toStdString(),
              R"({"$id":"1","productId":"","createdDate":"2024-03-10T10:00:00","orders":[{"$id":"2","orderNumber":"",)"
              R"("createdDate":"2024-03-10T10:00:00","payment":{"$id":"3","price":"0","numberOfPayments":"1",)"
              R"("createdDate":"2024-03-10T10:00:00","status":"EXPIRED"}}]})");
    // The log classes the row by the HTTP status, so it reads as pending although the caller was
    // told "OK".
    EXPECT_EQ(ultimoLog("situacao"), QStringLiteral("Integração Pendente (Cliente)"));
    EXPECT_EQ(ultimoLog("json_retorno"), e.retorno);

    // Anything else about a 404 is a failure.
    const struct {
        // Each row breaks one of the conditions: a body is present, the date is still valid, or
        // the check was not asked for.
        const char *body;
        bool verifica;
        bool vigente;
    } falhas[] = {{"{\"message\":\"not found\"}", true, false}, {"", true, true}, {"", false, false}};
    for (const auto &f : falhas) {
        fake.responde({404, f.body});
        const Envio x = envia(QStringLiteral("G"), QStringLiteral("svc"), QStringLiteral("ConsultarPagamentoIDLink"),
                              QStringLiteral("L1/payments"), TAutenticacao::OAUTH2, f.verifica, f.vigente);
        EXPECT_EQ(x.resultado, erro(QStringLiteral("Erro ao executar ") + QString::fromUtf8(f.body)));
        EXPECT_EQ(x.retorno, QString::fromUtf8(f.body));
    }
}

TEST_F(PaymentCheckoutConnTest, ResourceMatchesInAnyCaseAndAMissingOneSkipsOnlyTheLog)
{
    fake.setExigeToken(false);
    // Changes only the case of the stored name; the call below still asks for "CriarLinkPagamento"
    // and must find row 2.
    db.exec(QStringLiteral("UPDATE orvex_mat.integracao_recurso SET nome_recurso = 'criarlinkPAGAMENTO' WHERE id_integracao_recurso = 2"));
    fake.responde({200, "{}"});
    EXPECT_EQ(envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento")).resultado,
              QStringLiteral("OK"));
    EXPECT_EQ(logs(), 1);
    EXPECT_EQ(ultimoLog("id_integracao_recurso"), QStringLiteral("2"));

    fake.responde({200, "{}"});
    EXPECT_EQ(envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("NaoCadastrado")).resultado,
              QStringLiteral("OK"));
    // The request with the unknown resource was still sent, making two in all, while the log stays
    // at the one row of the first call.
    EXPECT_EQ(fake.recebidos().size(), 2u);
    EXPECT_EQ(logs(), 1);
}

TEST_F(PaymentCheckoutConnTest, AuthenticatesWithBasicCredentialsOrTheBearerToken)
{
    // Puts a token that is still valid in place, so the OAUTH2 call below has one to reuse and the
    // header can be compared with a known value.
    tokenVigente();
    fake.responde({200, "{}"});
    envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"), QString(), TAutenticacao::BASIC);
    // Basic authentication is the client id, a colon and the secret, joined and then encoded in
    // Base64.
    EXPECT_EQ(fake.recebidos().back().header("Authorization"),
              "Basic " + QByteArray(QByteArray(kClientId) + ':' + kClientSecret).toBase64().toStdString());
    fake.responde({200, "{}"});
    envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"), QString(), TAutenticacao::OAUTH2);
    EXPECT_EQ(fake.recebidos().back().header("Authorization"), std::string("Bearer ") + kTokenVigente);
}

TEST_F(PaymentCheckoutConnTest, ResourceQueries)
{
    TMarvettoCheckoutConn conn;
    // The resource is found whatever the case of its name; an unknown name, or a first argument of
    // "2", counts as not enabled.
    EXPECT_TRUE(conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("token")));
    EXPECT_FALSE(conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Outro")));
    EXPECT_FALSE(conn.RecursoHabilitado(QStringLiteral("2"), QStringLiteral("Token")));
    EXPECT_EQ(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("CANCELARTRANSACAO")),
              QStringLiteral("api/public/v2/orders"));
    // An unknown resource gives back the name it was asked for, so the caller never gets an empty
    // service name here.
    EXPECT_EQ(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("Outro")), QStringLiteral("Outro"));
    // The same `conn` object sees the change, so these lookups read the database on each call.
    // Without an address even the known "Token" is not enabled, and its service name falls back to
    // the name passed in.
    setUrl(QString());
    EXPECT_FALSE(conn.RecursoHabilitado(QStringLiteral("1"), QStringLiteral("Token")));
    EXPECT_EQ(conn.RetornaNomeServico(QStringLiteral("1"), QStringLiteral("Token")), QStringLiteral("Token"));
}

TEST_F(PaymentCheckoutConnTest, WithoutAPrimaryConnectionThereIsNothingToConnectTo)
{
    // Must come before `envia`, which creates its connection object inside. The fixture's
    // connection is put back before the checks, so that they and the fixture's cleanup run with it
    // in place.
    orvex::db::setConnection(nullptr);
    const Envio e = envia(QStringLiteral("I"), QStringLiteral("svc"), QStringLiteral("CriarLinkPagamento"));
    orvex::db::setConnection(&conn);
    EXPECT_EQ(e.resultado, erro(QStringLiteral("Não foi possível conectar ao banco de dados.")));
    EXPECT_TRUE(fake.recebidos().empty());
    EXPECT_EQ(logs(), 0);
}

TEST_F(PaymentCheckoutConnTest, IntegrationSessionIsSetUpAsTheModulesOwn)
{
    // Named `checkout` so that it does not hide the fixture's `conn`, the primary connection.
    TMarvettoCheckoutConn checkout;
    orvex::data::Query q(checkout.connection(),
                         QStringLiteral("SELECT current_user, session_user, current_setting('TimeZone'), orvex.pkg_orvex__get_empresa()"));
    q.exec();
    EXPECT_EQ(q.value(0, 0).toString(), QStringLiteral("orvex_user"));
    // In PostgreSQL `session_user` is the login and `current_user` the role in force, so the
    // session logged in as "teste" and then switched to "orvex_user".
    EXPECT_EQ(q.value(0, 1).toString(), QStringLiteral("teste"));
    EXPECT_EQ(q.value(0, 2).toString(), QStringLiteral("America/Sao_Paulo"));
    EXPECT_EQ(q.value(0, 3).toInt(), 1);
    // Apart from the primary session.
    EXPECT_NE(sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND usename = 'teste'")),
              QStringLiteral("1"));
}

} // namespace
