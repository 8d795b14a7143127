/*
 * Sends the gateway's HTTP requests and records them in the integration log, over a database
 * session of its own that connection() opens on first use. RequestJson reads address and
 * credentials, sends, judges the status and passes the texts to GravaLogIntegracao, which masks
 * them and returns the row's id for m_ultimoLog. marcaUltimoLogPendente works on that id, so it
 * has to be called before another request on the same object resets it. A failed request comes
 * back as an error JSON in the return value, not as an exception.
 */
#include "TMarvettoCheckoutConn.h"

#include "CheckoutError.h"
#include "HttpClient.h"
#include "Segredos.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "db/Database.h"
#include "db/SessionSetup.h"

namespace orvex::payment {

namespace {

using data::Query;

// A single trailing "/" of the stored URL goes, so that "<url>/<service>"
// has one separator; user, password and token are trimmed.
const char kDadosApi[] =
    "SELECT api.id_integracao_api, api.nome,"
    " CASE WHEN substr(api.url, length(api.url), 1) = '/' THEN substr(api.url, 1, length(api.url) - 1)"
    " ELSE api.url END url,"
    " trim(api.usuario) usuario, trim(api.senha) senha, trim(api.token) token"
    " FROM orvex_mat.integracao_api api WHERE api.id_integracao_api = :id_integracao_api";

// Should a name occur twice for one API, the lowest id wins, the same choice kRecursoDaApi makes.
const char kIntegracaoRecurso[] =
    "select id_integracao_recurso, id_integracao_api, nome_recurso, stored_procedure, frequencia,"
    " id_job, ponteiro_integracao, ultima_mensagem, resolve_automatico"
    " from orvex_mat.integracao_recurso r"
    " where upper(r.nome_recurso) = upper(:nome_recurso) and r.id_integracao_api = :id_integracao_api"
    " order by r.id_integracao_recurso limit 1";

// The id is drawn beforehand with RetornaSequencial, so it is known without reading the row back.
// The time is the database server's.
const char kInsereLog[] =
    "insert into orvex_mat.integracao_log (id_integracao_log, id_integracao_recurso, timestamp_log,"
    " identificador, chave, situacao, resolve_integracao, id_resolve_integracao,"
    " json_envio, json_retorno, mensagem_retorno)"
    " values (:id_integracao_log, :id_integracao_recurso, orvex.sysdate(), :identificador, :chave,"
    " :situacao, :resolve_integracao, null, :json_envio, :json_retorno, :mensagem_retorno)";

// Run for failed requests as well as good ones, so ponteiro_integracao tells when the resource was
// last tried, not when it last succeeded.
const char kAtualizaRecurso[] =
    "update orvex_mat.integracao_recurso set ponteiro_integracao = orvex.sysdate(),"
    " ultima_mensagem = :ultima_mensagem where id_integracao_recurso = :id_integracao_recurso";

// A row comes back only when the API has the resource and its URL is not blank. This one query
// decides whether a resource is enabled and also names its service.
const char kRecursoDaApi[] =
    "select ir.stored_procedure \"Servico\""
    " from orvex_mat.integracao_recurso ir, orvex_mat.integracao_api ia"
    " where upper(ir.nome_recurso) = upper(:NomeRecurso)"
    " and ir.id_integracao_api = ia.id_integracao_api"
    " and ia.id_integracao_api = :IDIntegracaoAPI"
    " and nullif(trim(ia.url), '') is not null"
    " order by ir.id_integracao_recurso limit 1";

// Sets the same 1 that situacaoDoStatus gives to failed requests.
const char kMarcaPendente[] =
    "update orvex_mat.integracao_log set resolve_integracao = 1 where id_integracao_log = :id_integracao_log";

// Finds the resource through the log row, since the log id is all that is kept after a request.
const char kRecursoPendente[] =
    "update orvex_mat.integracao_recurso r set ultima_mensagem = 'Integração com pendências'"
    " where r.id_integracao_recurso = (select l.id_integracao_recurso from orvex_mat.integracao_log l"
    " where l.id_integracao_log = :id_integracao_log)";

// The log's outcome of an HTTP status.
struct Situacao {
    // Text for the log row.
    const char *situacao;
    // Text for the resource row, which shows the latest outcome only.
    const char *ultimaMensagem;
    // 1 leaves the log row open for someone to resolve, 0 settles it.
    int resolve;
};

// The ranges leave gaps: 404 is a pending client error, while 422 matches no range and falls to
// the last line, as does 0, the value executa passes in before any reply has come.
Situacao situacaoDoStatus(int status)
{
    if (status >= 200 && status <= 299)
        return {"Integração Concluida", "Integração OK", 0};
    if (status >= 300 && status <= 414)
        return {"Integração Pendente (Cliente)", "Integração com pendências", 1};
    if (status >= 500 && status <= 511)
        return {"Integração Pendente (Servidor)", "Integração com pendências", 1};
    if (status == 10061)
        return {"Conexão Recusada (Servidor não está online)", "Não Houve Integração", 1};
    return {"ERRO DESCONHECIDO", "Integração com pendências", 1};
}

// The status a refused connection is logged with (the socket error number
// the integration log has always used for it).
constexpr int kConexaoRecusada = 10061;

const char *metodoHttp(int metodo)
{
    // Indexed by the integer value of Metodo, so the names must keep that enum's order.
    static const char *names[] = {"POST", "PUT", "GET", "DELETE", "PATCH"};
    return names[metodo];
}

} // namespace

TMarvettoCheckoutConn::TMarvettoCheckoutConn() = default;

TMarvettoCheckoutConn::~TMarvettoCheckoutConn()
{
    // Null when no query was ever run on this object.
    if (m_connection)
        m_connection->close();
}

data::Connection &TMarvettoCheckoutConn::connection()
{
    if (!m_connection) {
        // The session borrows the parameters of the application's main connection, so that one
        // must have been set up first.
        if (!db::hasConnection() || db::connection().params().isEmpty())
            throw CheckoutError(QStringLiteral("Não foi possível conectar ao banco de dados."));
        auto c = std::make_unique<data::Connection>();
        c->setParams(db::connection().params());
        // Set before open() below, so that the first connect already runs the session setup.
        c->setAfterConnect([](data::Connection &s) { db::setUpSession(s); });
        m_connection = std::move(c);
    }
    // Opens on first use, and again when the link was lost since.
    if (!m_connection->isOpen())
        m_connection->open();
    return *m_connection;
}

TMarvettoCheckoutConn::Metodo TMarvettoCheckoutConn::TipoMetodo(const QString &letra)
{
    // Only the first letter counts, and its case matters: "i", like an empty text, ends as Patch.
    const QChar c = letra.isEmpty() ? QChar() : letra.at(0);
    if (c == u'I')
        return Metodo::Insercao;
    if (c == u'U')
        return Metodo::Alteracao;
    if (c == u'G')
        return Metodo::Consulta;
    if (c == u'D')
        return Metodo::Exclusao;
    return Metodo::Patch;
}

QString TMarvettoCheckoutConn::RetornaOperacao(const QString &AOperacao)
{
    const QChar c = AOperacao.isEmpty() ? QChar() : AOperacao.at(0);
    if (c == u'D')
        return QStringLiteral("delete");
    if (c == u'I')
        return QStringLiteral("insert");
    // Everything but "D" and "I" lands here, including "G" and an empty text.
    return QStringLiteral("update");
}

Json TMarvettoCheckoutConn::RetornaHeadJson(const QString &ADocumento, const QString &AOperacao,
                                            const QString &Aid_integracao)
{
    Json head = Json::object();
    head["documento"] = ADocumento.toStdString();
    head["operacao"] = AOperacao.toStdString();
    bool ok = false;
    // Integers are tried first so that long ids keep all their digits; a double is exact only up
    // to 2^53. "42" goes as 42 and "12.5" as 12.5, while "abc" or an empty text throws.
    const qlonglong inteiro = Aid_integracao.trimmed().toLongLong(&ok);
    if (ok) {
        head["id_integracao"] = inteiro;
    } else {
        const double real = Aid_integracao.trimmed().toDouble(&ok);
        if (!ok)
            throw CheckoutError(QStringLiteral("'%1' não é um número válido.").arg(Aid_integracao));
        head["id_integracao"] = real;
    }
    return head;
}

QString TMarvettoCheckoutConn::RetornaJsonErro(const QString &mensagem)
{
    Json erro = Json::object();
    // A fixed code, whatever the HTTP status was; the cause is in the message alone.
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = mensagem.toStdString();
    return QString::fromStdString(erro.dump());
}

QDateTime TMarvettoCheckoutConn::agora()
{
    // The database server's clock, the same one that stamps the log rows.
    Query q(connection(), QStringLiteral("SELECT orvex.sysdate()"));
    q.exec();
    return q.scalar().toDateTime();
}

// Builds the reply that stands in for an empty 404 once the authorization has lapsed: one order
// with one payment whose status is "EXPIRED", which RetornaStatusPagamento reads as 4.
QString TMarvettoCheckoutConn::RetornaJsonExpirado()
{
    // Read once, so that all three createdDate values agree.
    const std::string agoraIso = agora().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    Json payment = Json::object();
    payment["$id"] = "3";
    payment["price"] = "0";
    payment["numberOfPayments"] = "1";
    payment["createdDate"] = agoraIso;
    payment["status"] = "EXPIRED";
    Json order = Json::object();
    order["$id"] = "2";
    order["orderNumber"] = "";
    order["createdDate"] = agoraIso;
    // Assignment copies the object, so `payment` must be complete by now; the same holds for
    // `order` further down.
    order["payment"] = payment;
    Json reply = Json::object();
    reply["$id"] = "1";
    reply["productId"] = "";
    reply["createdDate"] = agoraIso;
    reply["orders"] = Json::array({order});
    return QString::fromStdString(reply.dump());
}

double TMarvettoCheckoutConn::RetornaSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // The name is bound and read as a regclass: never pasted into SQL.
        Query q(connection(), QStringLiteral("SELECT nextval(CAST(:nome AS text)::regclass) SEQUENCIAL"));
        q.bind(QStringLiteral("nome"), nome);
        q.exec();
        return q.value(0, QStringLiteral("SEQUENCIAL")).toDouble();
    } catch (const std::exception &) {
        // Any failure of the query ends in this message, a lost connection as well as an unknown
        // sequence.
        throw CheckoutError(QStringLiteral("Sequence %1 não existe!").arg(nome));
    }
}

bool TMarvettoCheckoutConn::RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Query q(connection(), QString::fromUtf8(kRecursoDaApi));
    q.bind(QStringLiteral("NomeRecurso"), ANomeRecurso);
    q.bind(QStringLiteral("IDIntegracaoAPI"), AIdAPI.trimmed());
    q.exec();
    return q.rowCount() > 0;
}

QString TMarvettoCheckoutConn::RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso)
{
    bool ok = false;
    // The id must be an integer here and throws otherwise, while RecursoHabilitado binds the text
    // as it comes.
    const int idApi = AIdAPI.trimmed().toInt(&ok);
    if (!ok)
        throw CheckoutError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(AIdAPI));
    Query q(connection(), QString::fromUtf8(kRecursoDaApi));
    q.bind(QStringLiteral("NomeRecurso"), ANomeRecurso);
    q.bind(QStringLiteral("IDIntegracaoAPI"), idApi);
    q.exec();
    // Without a registered service the resource name itself becomes the path.
    if (q.rowCount() == 0)
        return ANomeRecurso;
    return q.value(0, 0).toString();
}

QString TMarvettoCheckoutConn::RequestJson(const QString &AIdAPI, const QString &AOperacao,
                                           const QString &AServico, const QString &ARecurso,
                                           const QString &Aid_integracao, const Json &AJson,
                                           const QString &AParametro, int &AStatusCode,
                                           QString &AJsonRetorno, const QString &AMetodoLog,
                                           TAutenticacao AAutenticacao, bool AVerificaVigencia,
                                           bool ADataVigente)
{
    // Reset first, so that a request that writes no log row leaves no older id for
    // marcaUltimoLogPendente to mark.
    m_ultimoLog = 0;
    AJsonRetorno.clear();
    try {
        const Metodo metodo = TipoMetodo(AOperacao);
        const Metodo metodoLog = TipoMetodo(AMetodoLog);
        const QString envio = QString::fromStdString(AJson.dump());
        // Secrets never reach a log row or a message, even when a server
        // echoes them back.
        Segredos segredos;
        // Starts with the caller's value, and that is what gets logged when the request fails
        // before any reply for a reason other than a refused connection.
        int statusLog = AStatusCode;
        QString falha;
        bool falhou = false;
        // Failures in here are only noted in `falhou` and `falha`, so that they still reach the
        // logging below.
        try {
            Query api(connection(), QString::fromUtf8(kDadosApi));
            api.bind(QStringLiteral("id_integracao_api"), AIdAPI.trimmed());
            api.exec();
            const bool temApi = api.rowCount() > 0;
            const QString url = temApi ? api.value(0, QStringLiteral("url")).toString().trimmed() : QString();
            HttpClient::Request request;
            if (temApi) {
                request.user = api.value(0, QStringLiteral("usuario")).toString();
                request.password = api.value(0, QStringLiteral("senha")).toString();
                request.bearerToken = api.value(0, QStringLiteral("token")).toString();
                // Registered before the request goes out, so that whatever fails from here on can
                // be masked.
                segredos.adicionaBasic(request.user, request.password);
                segredos.adiciona(request.bearerToken);
            }
            // Covers both an unknown API and one with a blank URL. The caller gets the error JSON
            // in AJsonRetorno as well as in the return value.
            if (url.isEmpty()) {
                AStatusCode = 500;
                statusLog = 500;
                AJsonRetorno = RetornaJsonErro(QStringLiteral("URL API não informado."));
                throw CheckoutError(QStringLiteral("URL API não informado."));
            }

            request.auth = AAutenticacao == TAutenticacao::BASIC ? HttpClient::Auth::Basic
                                                                  : HttpClient::Auth::Bearer;
            request.method = metodoHttp(int(metodo));
            // Every method carries the JSON text as an application/json body,
            // GET and DELETE too ("{}" for operations without fields): the
            // gateway is a peer that may rely on it.
            request.body = envio.toUtf8();
            // The parameter may hold further path parts or a query: service "s" with
            // "abc/payments" becomes "s/abc/payments" after the URL.
            const QString recurso = AParametro.isEmpty() ? AServico : AServico + u'/' + AParametro;
            request.url = url + u'/' + recurso;

            const HttpClient::Response reply = HttpClient::send(request);
            if (!reply.received) {
                // The caller's AStatusCode stays as it was, since no HTTP status arrived; only the
                // log gets the socket number.
                if (reply.refused)
                    statusLog = kConexaoRecusada;
                // The reason (a TLS refusal, a time-out, a refused
                // connection, an address that is not https) goes to the
                // message and the log row.
                throw CheckoutError(QStringLiteral("Erro ao executar ") + reply.transportError);
            }
            // The caller receives the reply unmasked, because GeraToken has to read the token from
            // it. Masking applies to messages and log rows.
            AJsonRetorno = QString::fromUtf8(reply.body);
            AStatusCode = reply.status;
            statusLog = reply.status;
            if (reply.status >= 300) {
                // An empty 404 counts as success only when the caller asked for the validity check
                // and the authorization has lapsed. The method then returns "OK" with the EXPIRED
                // reply, while AStatusCode and the log row keep 404.
                if (AVerificaVigencia && reply.body.isEmpty() && reply.status == 404 && !ADataVigente)
                    AJsonRetorno = RetornaJsonExpirado();
                else
                    throw CheckoutError(QStringLiteral("Erro ao executar ") + segredos.mascara(AJsonRetorno));
            }
        } catch (const std::exception &e) {
            falhou = true;
            falha = CheckoutError::textOf(e);
        }
        if (!falhou) {
            m_ultimoLog = GravaLogIntegracao(AIdAPI, ARecurso, metodoLog, statusLog, Aid_integracao,
                                             envio, AJsonRetorno, QString(), segredos);
            return QStringLiteral("OK");
        }
        // Masked here as well, because the text may come from an exception that did not pass
        // through the masking above. The log row then holds this error JSON, with the gateway's
        // reply quoted in its message.
        const QString erro = RetornaJsonErro(segredos.mascara(falha));
        m_ultimoLog = GravaLogIntegracao(AIdAPI, ARecurso, metodoLog, statusLog, Aid_integracao,
                                         envio, erro, QString(), segredos);
        return erro;
    } catch (const std::exception &e) {
        return RetornaJsonErro(CheckoutError::textOf(e));
    }
}

double TMarvettoCheckoutConn::GravaLogIntegracao(const QString &AIdAPI, const QString &ARecurso,
                                                 Metodo metodoLog, int statusCode, const QString &chave,
                                                 const QString &jsonEnvio, const QString &jsonRetorno,
                                                 const QString &identificador,
                                                 const Segredos &segredos)
{
    // Requests without a resource name (token requests) are never logged:
    // their replies carry credentials.
    if (ARecurso.trimmed().isEmpty())
        return 0;
    try {
        // Indexed by Metodo like the HTTP names, so the order must match the enum. An identifier
        // "X" with an insertion gives "X INCLUSÃO".
        static const char *palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
        QString palavra = QString::fromUtf8(palavras[int(metodoLog)]);
        if (!identificador.isEmpty())
            palavra = identificador + u' ' + palavra;
        const Situacao s = situacaoDoStatus(statusCode);

        Query recurso(connection(), QString::fromUtf8(kIntegracaoRecurso));
        recurso.bind(QStringLiteral("nome_recurso"), ARecurso);
        recurso.bind(QStringLiteral("id_integracao_api"), AIdAPI.trimmed());
        recurso.exec();
        // A log row has to point to a resource, so a name the API does not have is left unlogged.
        if (recurso.rowCount() == 0)
            return 0;
        const double idRecurso = recurso.value(0, QStringLiteral("id_integracao_recurso")).toDouble();

        const double idLog = RetornaSequencial(QStringLiteral("orvex_mat.sq_integracao_log"));
        // Masked once and used for two columns; the sent text is masked separately below.
        const QString retorno = segredos.mascara(jsonRetorno);
        Query log(connection(), QString::fromUtf8(kInsereLog));
        log.bind(QStringLiteral("id_integracao_log"), idLog);
        log.bind(QStringLiteral("id_integracao_recurso"), idRecurso);
        log.bind(QStringLiteral("identificador"), palavra);
        log.bind(QStringLiteral("chave"), chave);
        log.bind(QStringLiteral("situacao"), QString::fromUtf8(s.situacao));
        log.bind(QStringLiteral("resolve_integracao"), s.resolve);
        log.bind(QStringLiteral("json_envio"), segredos.mascara(jsonEnvio));
        log.bind(QStringLiteral("json_retorno"), retorno);
        log.bind(QStringLiteral("mensagem_retorno"), retorno);
        log.exec();

        Query atualiza(connection(), QString::fromUtf8(kAtualizaRecurso));
        atualiza.bind(QStringLiteral("ultima_mensagem"), QString::fromUtf8(s.ultimaMensagem));
        atualiza.bind(QStringLiteral("id_integracao_recurso"), idRecurso);
        atualiza.exec();
        return idLog;
    } catch (...) {
        // Logging never changes the outcome of the request it records.
        return 0;
    }
}

void TMarvettoCheckoutConn::marcaUltimoLogPendente()
{
    // The last request wrote no log row, so there is nothing to mark.
    if (m_ultimoLog == 0)
        return;
    try {
        // A request with a 2xx status was logged as settled; this reopens the row and then puts
        // the pending message on its resource. The row's `situacao` text stays as it was.
        Query q(connection(), QString::fromUtf8(kMarcaPendente));
        q.bind(QStringLiteral("id_integracao_log"), m_ultimoLog);
        q.exec();
        q.setSql(QString::fromUtf8(kRecursoPendente));
        q.exec();
    } catch (...) {
        // The caller's message already says what went wrong.
    }
}

} // namespace orvex::payment
