/*
 * Performs a blocking HTTP exchange in one call: check the address, configure a fresh libcurl
 * handle, run it and fill a Response. The check and the transfer both pass the URL through
 * encodeUrl, so they work on the same bytes. Failures before a status arrives come back as flags
 * and a text, while an HTTP error such as 404 or 500 counts as received and is left to the caller.
 * No handle is kept between calls; the only shared state is libcurl's one-time start-up.
 */
#include "HttpClient.h"

#include "db/ModuleSettings.h"

#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace orvex::payment {

namespace {

// A reply bigger than this is not a gateway answer; stop reading.
constexpr size_t kMaxBody = 8 * 1024 * 1024;

// libcurl's global start-up must not run twice at once, so call_once guards it. Both public paths
// that use libcurl call this first, in whatever order they are reached.
void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl hands over the reply in pieces and expects the number of bytes taken; any other number
// aborts the transfer. The size is tested before appending, so the body can reach 8,388,608 bytes
// but not pass it.
size_t collect(char *data, size_t size, size_t count, void *userData)
{
    auto *body = static_cast<QByteArray *>(userData);
    const size_t n = size * count;
    if (size_t(body->size()) + n > kMaxBody)
        return 0; // makes libcurl fail the transfer
    body->append(data, qsizetype(n));
    return n;
}

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// 127.0.0.0/8 written as an address in dotted form, or ::1.
bool isLoopbackAddress(const QString &host)
{
    // The comparison is on text, so the caller has to remove the brackets of an IPv6 host first.
    if (host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        // The length limit refuses padded parts such as "0127", whose value other parsers may read
        // as octal.
        if (!ok || n > 255 || p.isEmpty() || p.size() > 3)
            return false;
    }
    return parts[0] == QLatin1String("127");
}

} // namespace

QString HttpClient::encodeUrl(const QString &url)
{
    static const QByteArray allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    QString out;
    const QByteArray utf8 = url.toUtf8();
    // Works on UTF-8 bytes, not characters: a space becomes "%20", and "ç", two bytes long,
    // becomes "%C3%A7".
    for (const char c : utf8) {
        if (allowed.contains(c))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("%%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

bool HttpClient::addressAllowed(const QString &url)
{
    // Read by libcurl's own parser, so the host checked is the host libcurl
    // would connect to.
    initCurl();
    CURLU *parts = curl_url();
    if (!parts)
        return false;
    const QByteArray encoded = encodeUrl(url).toUtf8();
    // Starts as refused, and only a full parse can change that. With flags 0 libcurl does not
    // guess a scheme, so an address written without one fails here.
    bool allowed = false;
    char *scheme = nullptr;
    char *host = nullptr;
    if (curl_url_set(parts, CURLUPART_URL, encoded.constData(), 0) == CURLUE_OK
        && curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
        && curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const QString s = QString::fromUtf8(scheme).toLower();
        // libcurl returns an IPv6 host in brackets: "[::1]" has to become "::1" before the
        // loopback test.
        QString h = QString::fromUtf8(host);
        if (h.startsWith(u'[') && h.endsWith(u']'))
            h = h.mid(1, h.size() - 2);
        // An address, never a name: a name may resolve anywhere.
        allowed = s == QLatin1String("https") || (s == QLatin1String("http") && isLoopbackAddress(h));
    }
    // Either pointer may still be null when the chain above stopped early; curl_free accepts that.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parts);
    return allowed;
}

QString HttpClient::displayUrl(const QString &url)
{
    // Text that cannot be parsed is replaced as a whole, because there is no telling which part of
    // it holds a password.
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty())
        return QStringLiteral("(endereço inválido)");
    return u.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

HttpClient::Response HttpClient::send(const Request &request)
{
    Response response;
    if (!addressAllowed(request.url)) {
        response.addressRefused = true;
        response.transportError = QStringLiteral("endereço recusado, a API deve usar https: %1").arg(displayUrl(request.url));
        return response;
    }
    initCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.transportError = QStringLiteral("libcurl não pôde ser iniciada");
        return response;
    }
    CURL *c = curl.get();
    // Zeroed so that an empty first byte later means libcurl left no detailed text.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray url = encodeUrl(request.url).toUtf8();
    const QByteArray caFile = db::ModuleSettings::value("ORVEX_HTTP_CA_FILE", QStringLiteral("http_ca_file")).toLocal8Bit();
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    const QByteArray bearer = request.bearerToken.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which would disturb other threads of the
    // program.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only raise the protection, never lower it to plain http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    // Stated although it is libcurl's default: authentication stays with the
    // host the request was made to.
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    // The first option checks the certificate chain, the second that the certificate was issued
    // for this host; both are needed.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // Both limits are in seconds. The second covers the whole transfer, connecting included.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(db::ModuleSettings::httpConnectTimeout()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(db::ModuleSettings::httpTimeout()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);

    switch (request.auth) {
    case Auth::Basic:
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        break;
    case Auth::Bearer:
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BEARER));
        curl_easy_setopt(c, CURLOPT_XOAUTH2_BEARER, bearer.constData());
        break;
    case Auth::None:
        break;
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    // Appending returns the head of the list, so ownership is released to the call and taken back
    // from its result.
    auto addHeader = [&headers](const char *h) { headers.reset(curl_slist_append(headers.release(), h)); };
    addHeader("Accept: application/json");
    // No "Expect: 100-continue" round trip for small JSON bodies.
    addHeader("Expect:");
    const QByteArray method = request.method.toUpper();
    // Null and empty differ here: an empty body that is not null still sends the Content-Type and
    // a length of zero.
    if (!request.body.isNull()) {
        addHeader("Content-Type: application/json; charset=utf-8");
        // libcurl keeps this pointer without copying the data, so the request's body has to live
        // until the transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
    }
    if (method == "GET" && request.body.isNull()) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        if (request.body.isNull())
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    } else {
        // For a verb like PUT without a body, empty post fields make libcurl announce a length of
        // zero; the custom verb set below then replaces POST.
        if (request.body.isNull() && method != "DELETE") {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
        }
        if (method == "DELETE" && request.body.isNull())
            curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    // A 307/308 keeps the method; a 301/302/303 after POST must not turn into
    // a GET that silently drops the body.
    curl_easy_setopt(c, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode rc = curl_easy_perform(c);
    // A partial body is dropped so that it cannot be mistaken for an answer. An oversized reply,
    // stopped by collect, ends up here too.
    if (rc != CURLE_OK) {
        response.body.clear();
        response.refused = rc == CURLE_COULDNT_CONNECT;
        response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
        QString reason = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc)).trimmed();
        // libcurl names hosts, not queries; should a text ever quote the
        // address, it shows it without credentials or query.
        const QString shown = displayUrl(request.url);
        // Both spellings are replaced, since a text could quote the address as given or as
        // encoded.
        for (const QString &form : {request.url, QString::fromUtf8(url)})
            if (!form.isEmpty())
                reason.replace(form, shown);
        response.transportError = reason;
        return response;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.received = true;
    response.status = int(status);
    return response;
}

} // namespace orvex::payment
