#pragma once

#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvex::test {

// A stand-in for the Cielo Checkout service on loopback (127.0.0.1), plain
// http or https with a certificate made for it when it starts (self-signed,
// for "localhost" and 127.0.0.1; trusted only by whoever is given caFile()).
//
// It keeps links, issues bearer tokens against basic credentials and answers
// captures and voids; payments of a link and payments by order number are
// what the test puts in. Every request is recorded. Answers can be scripted
// (status, body, delay, a redirect), taking precedence over the built-in
// service one request at a time. Delays end early when the fake stops, so a
// client that gave up does not keep a test waiting.
class FakeCheckout {
public:
    enum class Modo { Http, Https };

    static constexpr const char *kTokenPath = "api/public/v2/token";
    static constexpr const char *kProdutosPath = "api/public/v1/products";
    static constexpr const char *kPedidosPath = "api/public/v2/orders";

    explicit FakeCheckout(Modo modo = Modo::Http);
    ~FakeCheckout();
    FakeCheckout(const FakeCheckout &) = delete;
    FakeCheckout &operator=(const FakeCheckout &) = delete;

    int porta() const;
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString url() const;
    // The same service under the name "localhost" (another host to a client).
    QString urlLocalhost() const;
    // PEM file of the https certificate; empty for plain http.
    QString caFile() const;

    struct Recebido {
        std::string method;
        std::string target;   // path and query as sent
        std::string path;     // path only
        std::string body;
        std::map<std::string, std::string> headers; // names in lower case
        std::string header(const std::string &name) const;
    };
    std::vector<Recebido> recebidos() const;
    // Requests whose path ends with `sufixo` (query ignored).
    std::vector<Recebido> recebidosEm(const std::string &sufixo) const;

    struct Resposta {
        Resposta(int s = 200, std::string b = {}, int atraso = 0, std::string loc = {})
            : status(s), body(std::move(b)), atrasoMs(atraso), location(std::move(loc)) {}
        int status = 200;
        std::string body;
        int atrasoMs = 0;
        std::string location;                  // sent as Location when not empty
        std::string contentType = "application/json";
    };
    // Answers the next request with `r` (queued: one scripted answer per request).
    void responde(const Resposta &r);

    // Credentials the token endpoint accepts (HTTP basic).
    void setCredenciais(const std::string &clientId, const std::string &clientSecret);
    void setExpiresIn(int segundos);
    // Whether the service asks for a bearer token it issued (default true).
    void setExigeToken(bool exige);
    // Accepts this token as if it had issued it.
    void aceitaToken(const std::string &token);
    int tokensEmitidos() const;
    std::string ultimoToken() const;

    // Amounts in the built-in replies as JSON strings instead of numbers.
    void setValoresComoTexto(bool comoTexto);
    // "expirationDate" of the links it creates (none when empty).
    void setExpiracaoLink(const std::string &iso);
    // A link the service already knows (as created earlier).
    void criaLink(const std::string &id, long long preco);
    bool temLink(const std::string &id) const;

    // The "orders" array of the payments of a link (JSON text).
    void setPagamentos(const std::string &idLink, const std::string &ordersJson);
    // The reply of a payment by order number (JSON text).
    void setPedido(const std::string &orderNumber, const std::string &json);
    void setStatusCaptura(int status);
    void setStatusCancelamento(int status);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace orvex::test
