#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>

namespace orvex::data {
class Connection;
}

namespace orvex::payment {

class Segredos;
using Json = nlohmann::ordered_json;

// How a request authenticates: HTTP basic with the API's USUARIO and SENHA,
// or the API's current TOKEN as a bearer token.
enum class TAutenticacao { BASIC, OAUTH2 };

// Sends one JSON request to an outside REST API registered in
// ORVEX_MAT.INTEGRACAO_API / INTEGRACAO_RECURSO and records it in
// ORVEX_MAT.INTEGRACAO_LOG.
//
// It owns a database session of its own (the primary connection's
// parameters, the same session set-up), so its log rows, refreshed tokens
// and the order updates of the checkout client commit apart from whatever
// the primary connection is doing. One instance serves one checkout
// operation; the session closes when it goes away.
class TMarvettoCheckoutConn {
public:
    TMarvettoCheckoutConn();
    ~TMarvettoCheckoutConn();
    TMarvettoCheckoutConn(const TMarvettoCheckoutConn &) = delete;
    TMarvettoCheckoutConn &operator=(const TMarvettoCheckoutConn &) = delete;

    // The integration session, opened on first use (and again after a lost
    // link). Throws "Não foi possível conectar ao banco de dados." when the
    // module has no primary connection to take the parameters from, or the
    // database error of the failed connect.
    data::Connection &connection();

    // Sends AJson to <URL>/<AServico>[/<AParametro>] of the API AIdAPI with
    // the method AOperacao's first letter selects, and logs it under
    // ARecurso (no log row when the API has no such resource). Returns "OK"
    // or the error JSON; AStatusCode and AJsonRetorno receive the reply.
    // With AVerificaVigencia set and ADataVigente clear, a 404 with an empty
    // body counts as an expired payment (AJsonRetorno gets a payments reply
    // saying so). Never throws.
    QString RequestJson(const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
                        const QString &ARecurso, const QString &Aid_integracao, const Json &AJson,
                        const QString &AParametro, int &AStatusCode, QString &AJsonRetorno,
                        const QString &AMetodoLog, TAutenticacao AAutenticacao,
                        bool AVerificaVigencia, bool ADataVigente);

    // True when the API has a URL and a resource of that name (case ignored).
    // Database errors reach the caller.
    bool RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso);

    // The service path of the resource; the resource name itself when the
    // API has no such resource. Throws when AIdAPI is not an integer.
    QString RetornaNomeServico(const QString &AIdAPI, const QString &ANomeRecurso);

    // {"documento": ..., "operacao": ..., "id_integracao": <number>}.
    static Json RetornaHeadJson(const QString &ADocumento, const QString &AOperacao,
                                const QString &Aid_integracao);

    // "delete" for "D...", "insert" for "I...", "update" otherwise.
    static QString RetornaOperacao(const QString &AOperacao);

    // The INTEGRACAO_LOG row the last RequestJson wrote; 0 when it wrote none.
    double ultimoLog() const { return m_ultimoLog; }

    // Flags the last log row as needing attention: the request went through
    // but its outcome could not be stored, so someone has to reconcile it by
    // hand. Never throws.
    void marcaUltimoLogPendente();

private:
    enum class Metodo { Insercao, Alteracao, Consulta, Exclusao, Patch };

    static Metodo TipoMetodo(const QString &letra);
    static QString RetornaJsonErro(const QString &mensagem);
    QString RetornaJsonExpirado();
    double GravaLogIntegracao(const QString &AIdAPI, const QString &ARecurso, Metodo metodoLog,
                              int statusCode, const QString &chave, const QString &jsonEnvio,
                              const QString &jsonRetorno, const QString &identificador,
                              const Segredos &segredos);
    double RetornaSequencial(const QString &sequencia);
    QDateTime agora();

    std::unique_ptr<data::Connection> m_connection;
    double m_ultimoLog = 0;
};

} // namespace orvex::payment
