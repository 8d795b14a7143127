/*
 * Runs a small HTTP or HTTPS payment service inside the test process, listening on a free loopback
 * port. Requests of the five registered methods reach one handler, which records them, then plays
 * the next scripted answer if one is queued, and otherwise lets a simulated service check the
 * token and work on links and orders kept in memory. The test steers and inspects that state from
 * its own thread, so both sides take the same mutex. Scripts and settings must be in place before
 * the request they are meant for.
 */
#include "FakeCheckout.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace orvex::test {

namespace {

using Json = nlohmann::ordered_json;

// OpenSSL objects must be released by their own functions, not by delete; this lets unique_ptr do
// so even when a later step throws.
struct KeyDeleter {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
    void operator()(X509 *c) const { X509_free(c); }
};

// Turns a failed set-up step into an exception that names it, so a test stops in the constructor
// and not later with an unexplained connection error.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("FakeCheckout: ") + what);
}

// A P-256 key and a self-signed certificate for localhost and 127.0.0.1,
// valid from an hour ago for a day.
void makeCertificate(std::unique_ptr<EVP_PKEY, KeyDeleter> &key, std::unique_ptr<X509, CertDeleter> &cert)
{
    key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    check(key != nullptr, "key generation");
    cert.reset(X509_new());
    check(cert != nullptr, "certificate");
    X509 *c = cert.get();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows the
    // extensions added below.
    X509_set_version(c, 2);
    // The mask keeps the clock value within 31 bits, so it stays positive where long has 32 bits.
    ASN1_INTEGER_set(X509_get_serialNumber(c), long(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    // Starting an hour back avoids a "not yet valid" refusal when clocks differ slightly.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
    // The key must be in place before the extensions: the subject key identifier "hash" is
    // computed from it.
    X509_set_pubkey(c, key.get());
    X509_NAME *name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("localhost"), -1, -1, 0);
    // Issuer and subject are the same name, as a self-signed certificate needs.
    X509_set_issuer_name(c, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is given as both issuer and subject, so the extension code can read the
    // public key from it.
    X509V3_set_ctx(&ctx, c, c, nullptr, nullptr, 0);
    // The alternative names cover both forms of address the class hands out, by number and by
    // name. CA:TRUE lets a client load this same certificate as its trusted root.
    for (const auto &[nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                                     std::pair{NID_subject_key_identifier, "hash"}}) {
        X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        check(ext != nullptr, "certificate extension");
        X509_add_ext(c, ext, -1);
        // X509_add_ext stores a copy, so this one still has to be freed here.
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers everything set above; a later change would
    // invalidate it.
    check(X509_sign(c, key.get(), EVP_sha256()) > 0, "certificate signature");
}

// Used to build the Basic authorization value a correct client is expected to send.
std::string base64(const std::string &text)
{
    return QByteArray::fromStdString(text).toBase64().toStdString();
}

} // namespace

// Names are looked up in lower case because the handler stores them so; "Content-Type" and
// "content-type" find the same entry. A header that was not sent gives an empty string, the same
// as one sent empty.
std::string FakeCheckout::Recebido::header(const std::string &name) const
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    auto it = headers.find(lower);
    return it == headers.end() ? std::string() : it->second;
}

// Holds the server, its thread and the state shared by test and handlers. The port and certificate
// file are settled before the thread starts; from the recorded requests down, access goes through
// the mutex, and the helpers below expect the handler to hold it already.
struct FakeCheckout::Private {
    Modo modo = Modo::Http;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Keeps the certificate file and removes it together with the object.
    QTemporaryDir dir;
    QString caFile;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
    std::unique_ptr<X509, CertDeleter> cert;

    // Mutable so that the const getters can lock it too.
    mutable std::mutex mutex;
    // Wakes handlers that are holding back a delayed answer when the server shuts down.
    std::condition_variable stopping;
    bool stopped = false;
    std::vector<Recebido> recebidos;
    // Scripted answers, used up one per request from the front and ahead of the simulated service.
    std::deque<Resposta> roteiro;

    std::string clientId = "cliente-fake";
    std::string clientSecret = "segredo-fake";
    // Told to the client in seconds; the server does not expire tokens itself, so a short value
    // tests the client's own renewal.
    int expiresIn = 1200;
    bool exigeToken = true;
    // Tokens are added and not withdrawn, so an older one still works after a newer one is issued.
    std::set<std::string> tokens;
    std::string ultimoToken;
    int emitidos = 0;

    bool valoresComoTexto = false;
    // While empty, links carry no expiration field at all, rather than an empty one.
    std::string expiracaoLink;
    std::map<std::string, Json> links;
    int proximoLink = 1;
    // Keyed by link id, whereas the orders below are keyed by order number.
    std::map<std::string, Json> pagamentos;
    std::map<std::string, Json> pedidos;
    int statusCaptura = 2;
    int statusCancelamento = 5;

    // Gives an amount as a number or as text: 1500 leaves as 1500, or as "1500" when the text
    // setting is on, so that both reply forms can be tried on the client.
    Json valor(long long v) const
    {
        return valoresComoTexto ? Json(std::to_string(v)) : Json(v);
    }

    static bool termina(const std::string &s, const std::string &fim)
    {
        // The length test must come first: the sizes are unsigned, and the subtraction would wrap
        // round for a path shorter than the ending.
        return s.size() >= fim.size() && s.compare(s.size() - fim.size(), fim.size(), fim) == 0;
    }

    // The part of the path after `base`, or npos when the path is not under it.
    static std::string depois(const std::string &path, const std::string &base, bool *sob)
    {
        // The base may stand anywhere in the path, so a prefix before it does not matter. The flag
        // is needed because the result is empty in two cases: the path is not under the base, or
        // it is exactly the base.
        const auto pos = path.find(base);
        *sob = pos != std::string::npos;
        if (!*sob)
            return {};
        std::string resto = path.substr(pos + base.size());
        // Drops the leading slashes, so a base path gives the same remainder with or without a
        // closing slash: "/abc/payments" becomes "abc/payments".
        while (!resto.empty() && resto.front() == '/')
            resto.erase(0, 1);
        return resto;
    }

    // Waiting on the condition releases the mutex, so other requests and the test's getters go on
    // during the delay. Shutdown ends the wait early through the flag, and the mutex is held again
    // on return.
    void espera(int ms, std::unique_lock<std::mutex> &lock)
    {
        if (ms > 0)
            stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped; });
    }

    // Entry point of all requests, run on the server's threads. It holds the mutex to the end,
    // except during a scripted delay, so requests are answered one at a time and the helpers need
    // no locking.
    void atende(const httplib::Request &req, httplib::Response &res)
    {
        std::unique_lock<std::mutex> lock(mutex);
        Recebido r;
        r.method = req.method;
        r.target = req.target;
        r.path = req.path;
        r.body = req.body;
        for (const auto &[k, v] : req.headers) {
            std::string lower = k;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            // A header sent more than once keeps a single value, the last one visited.
            r.headers[lower] = v;
        }
        // Recorded before any answer is chosen, so refused, delayed and unknown requests can be
        // inspected as well.
        recebidos.push_back(r);

        if (!roteiro.empty()) {
            // Copied and removed before the wait: the mutex is released there, and a second
            // request arriving meanwhile must get the next answer, not this one.
            const Resposta s = roteiro.front();
            roteiro.pop_front();
            espera(s.atrasoMs, lock);
            res.status = s.status;
            if (!s.location.empty())
                res.set_header("Location", s.location);
            if (!s.body.empty())
                res.set_content(s.body, s.contentType.c_str());
            // A scripted answer ends the request here: it needs no token and changes no link or
            // order.
            return;
        }
        servico(req, res);
    }

    void json(httplib::Response &res, int status, const Json &body)
    {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    void servico(const httplib::Request &req, httplib::Response &res)
    {
        const std::string &path = req.path;
        bool sob = false;
        // The token request comes before the bearer check, since a client asking for its first
        // token has none to show.
        if (req.method == "POST" && termina(path, kTokenPath)) {
            if (req.get_header_value("Authorization") != "Basic " + base64(clientId + ":" + clientSecret)) {
                json(res, 401, Json{{"error", "invalid_client"}});
                return;
            }
            ++emitidos;
            // The counter makes tokens of one server distinct and the port those of two servers
            // running at once: the first is "tok-1-" followed by the port.
            ultimoToken = "tok-" + std::to_string(emitidos) + "-" + std::to_string(port);
            tokens.insert(ultimoToken);
            json(res, 200, Json{{"access_token", ultimoToken}, {"token_type", "bearer"}, {"expires_in", expiresIn}});
            return;
        }
        if (exigeToken) {
            const std::string auth = req.get_header_value("Authorization");
            // rfind with position 0 tests just the start of the text; substr(7) then skips "Bearer
            // " and leaves the token. A missing header is empty and fails the first half.
            if (auth.rfind("Bearer ", 0) != 0 || !tokens.count(auth.substr(7))) {
                json(res, 401, Json{{"message", "Authorization has been denied for this request."}});
                return;
            }
        }
        std::string resto = depois(path, kProdutosPath, &sob);
        if (sob) {
            produtos(req, res, resto);
            return;
        }
        resto = depois(path, kPedidosPath, &sob);
        if (sob) {
            ordens(req, res, resto);
            return;
        }
        res.status = 404;
    }

    // Handles the payment links. Creating one needs a POST without an id; everything after that
    // branch works on an existing link and answers 404 for an unknown id.
    void produtos(const httplib::Request &req, httplib::Response &res, const std::string &resto)
    {
        // "abc/payments" splits into the id "abc" and the part "payments". Without a slash, find
        // gives npos and the whole text becomes the id.
        const auto barra = resto.find('/');
        const std::string id = resto.substr(0, barra);
        const std::string sub = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
        if (req.method == "POST" && id.empty()) {
            // The last argument turns parser exceptions off: a malformed body comes back as a
            // discarded value and is answered with 400.
            const Json body = Json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.is_object()) {
                json(res, 400, Json{{"message", "invalid body"}});
                return;
            }
            // The large base keeps the last group at twelve digits, as in a UUID: the first link
            // ends in 100000000001, the second in 100000000002.
            const std::string novo = "5f6e2c1a-0000-4000-8000-" + std::to_string(100000000000LL + proximoLink++);
            Json link = Json::object();
            link["id"] = novo;
            link["shortUrl"] = "https://cielolink.com.br/" + novo.substr(novo.size() - 6);
            link["type"] = body.value("Type", "");
            link["name"] = body.value("name", "");
            link["description"] = body.value("description", "");
            // Price and weight are expected as text in the request, parsed to integers, and sent
            // back in the form chosen by the text setting.
            link["price"] = valor(std::stoll(body.value("price", "0")));
            link["weight"] = valor(std::stoll(body.value("weight", "0")));
            if (!expiracaoLink.empty())
                link["expirationDate"] = expiracaoLink;
            link["shipping"] = body.value("shipping", Json::object());
            link["softDescriptor"] = body.value("SoftDescriptor", "");
            links[novo] = link;
            json(res, 201, link);
            return;
        }
        auto it = links.find(id);
        if (it == links.end()) {
            res.status = 404;
            return;
        }
        if (sub == "payments" && req.method == "GET") {
            Json reply = Json::object();
            reply["$id"] = "1";
            reply["productId"] = id;
            reply["createdDate"] = "2024-03-01T10:00:00";
            // A link without registered payments answers with an empty list, not with an error.
            reply["orders"] = pagamentos.count(id) ? pagamentos[id] : Json::array();
            json(res, 200, reply);
            return;
        }
        // Anything under a link other than its payments is unknown and must not fall through to
        // the link's own operations, where a DELETE would remove it.
        if (!sub.empty()) {
            res.status = 404;
            return;
        }
        if (req.method == "GET") {
            json(res, 200, it->second);
        } else if (req.method == "PUT") {
            const Json body = Json::parse(req.body, nullptr, false);
            // A body that is not an object leaves the link as it was, yet the answer is still 200.
            // In a valid one, missing fields are reset to empty or zero; the id, type, shipping
            // and expiration are not touched.
            if (body.is_object()) {
                it->second["name"] = body.value("name", "");
                it->second["description"] = body.value("description", "");
                it->second["price"] = valor(std::stoll(body.value("price", "0")));
                it->second["weight"] = valor(std::stoll(body.value("weight", "0")));
            }
            json(res, 200, it->second);
        } else if (req.method == "DELETE") {
            // Registered payments stay in their map, but are out of reach because the link is
            // looked up first.
            links.erase(it);
            res.status = 204;
        } else {
            res.status = 405;
        }
    }

    // Reads an order registered by the test, or answers a capture or void. Those two actions do
    // not look the order up and do not change it: the reply depends on the configured status
    // alone, so a following GET shows the same order as before.
    void ordens(const httplib::Request &req, httplib::Response &res, const std::string &resto)
    {
        const auto barra = resto.find('/');
        const std::string numero = resto.substr(0, barra);
        const std::string acao = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
        if (req.method == "GET" && acao.empty()) {
            auto it = pedidos.find(numero);
            if (it == pedidos.end()) {
                res.status = 404;
                return;
            }
            json(res, 200, it->second);
        } else if (req.method == "PUT" && (acao == "capture" || acao == "void")) {
            json(res, 200, Json{{"success", true}, {"status", acao == "capture" ? statusCaptura : statusCancelamento}});
        } else {
            res.status = 404;
        }
    }
};

// On return the port is bound and the serving thread started, so the address can be used at once;
// a failed step throws instead.
FakeCheckout::FakeCheckout(Modo modo)
    : d(std::make_unique<Private>())
{
    d->modo = modo;
    if (modo == Modo::Https) {
        makeCertificate(d->key, d->cert);
        // The certificate goes to disk because a client takes its trusted root as a file path.
        d->caFile = QDir(d->dir.path()).filePath(QStringLiteral("fake-checkout.pem"));
        FILE *f = fopen(d->caFile.toLocal8Bit().constData(), "w");
        check(f != nullptr, "certificate file");
        PEM_write_X509(f, d->cert.get());
        fclose(f);
        d->server = std::make_unique<httplib::SSLServer>(d->cert.get(), d->key.get());
    } else {
        d->server = std::make_unique<httplib::Server>();
    }
    // Catches a server that could not take its certificate or key before anything tries to
    // connect.
    check(d->server->is_valid(), "server");
    auto handler = [this](const httplib::Request &req, httplib::Response &res) { d->atende(req, res); };
    // The pattern matches every path, so unknown ones also reach the handler and are recorded
    // before their 404.
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);
    d->server->Put(".*", handler);
    d->server->Delete(".*", handler);
    d->server->Patch(".*", handler);
    // Binding happens here and not in the thread, so the chosen port is known before the
    // constructor returns.
    d->port = d->server->bind_to_any_port("127.0.0.1");
    check(d->port > 0, "bind");
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
}

// The order matters: the flag is set under the mutex and waiting handlers are woken first, so a
// long scripted delay does not hold up the join. The thread must end before the private state
// goes, because the handlers use it.
FakeCheckout::~FakeCheckout()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
}

int FakeCheckout::porta() const
{
    return d->port;
}

QString FakeCheckout::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(d->modo == Modo::Https ? "https" : "http").arg(d->port);
}

// The same server reached by name instead of by number, for clients that check the host name; the
// certificate covers both.
QString FakeCheckout::urlLocalhost() const
{
    return QStringLiteral("%1://localhost:%2").arg(d->modo == Modo::Https ? "https" : "http").arg(d->port);
}

// Empty in plain HTTP mode, where no certificate is made.
QString FakeCheckout::caFile() const
{
    return d->caFile;
}

// Returns a copy made under the mutex, so the caller can walk it while further requests arrive.
std::vector<FakeCheckout::Recebido> FakeCheckout::recebidos() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->recebidos;
}

std::vector<FakeCheckout::Recebido> FakeCheckout::recebidosEm(const std::string &sufixo) const
{
    std::vector<Recebido> out;
    // Filters the copy and takes no lock itself: the getter already locks, and the mutex cannot be
    // locked twice by one thread.
    for (const Recebido &r : recebidos())
        if (Private::termina(r.path, sufixo))
            out.push_back(r);
    return out;
}

void FakeCheckout::responde(const Resposta &r)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->roteiro.push_back(r);
}

// Applies from the next token request on; tokens already issued stay valid.
void FakeCheckout::setCredenciais(const std::string &clientId, const std::string &clientSecret)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->clientId = clientId;
    d->clientSecret = clientSecret;
}

void FakeCheckout::setExpiresIn(int segundos)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->expiresIn = segundos;
}

void FakeCheckout::setExigeToken(bool exige)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->exigeToken = exige;
}

// Makes the server accept a token it did not issue, such as one the client has kept from earlier.
// It does not raise the count of issued tokens.
void FakeCheckout::aceitaToken(const std::string &token)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->tokens.insert(token);
}

int FakeCheckout::tokensEmitidos() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->emitidos;
}

std::string FakeCheckout::ultimoToken() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->ultimoToken;
}

void FakeCheckout::setValoresComoTexto(bool comoTexto)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->valoresComoTexto = comoTexto;
}

void FakeCheckout::setExpiracaoLink(const std::string &iso)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->expiracaoLink = iso;
}

// Puts a link in place without a request, under an id of the test's choice, replacing one with the
// same id. Its short address ends in the first six characters of the id, whereas a link created by
// request uses the last six.
void FakeCheckout::criaLink(const std::string &id, long long preco)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    Json link = Json::object();
    link["id"] = id;
    link["shortUrl"] = "https://cielolink.com.br/" + id.substr(0, 6);
    link["type"] = "Asset";
    link["price"] = d->valor(preco);
    if (!d->expiracaoLink.empty())
        link["expirationDate"] = d->expiracaoLink;
    d->links[id] = link;
}

bool FakeCheckout::temLink(const std::string &id) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->links.count(id) > 0;
}

// Replaces the whole list for the link. The text is parsed here, so malformed JSON throws in the
// test itself and not inside a server thread.
void FakeCheckout::setPagamentos(const std::string &idLink, const std::string &ordersJson)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pagamentos[idLink] = Json::parse(ordersJson);
}

void FakeCheckout::setPedido(const std::string &orderNumber, const std::string &json)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pedidos[orderNumber] = Json::parse(json);
}

// Sets the status reported by later captures; the order kept for GET requests is not altered.
void FakeCheckout::setStatusCaptura(int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->statusCaptura = status;
}

void FakeCheckout::setStatusCancelamento(int status)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->statusCancelamento = status;
}

} // namespace orvex::test
