#pragma once

#include <QByteArray>
#include <QString>

namespace orvex::payment {

// One synchronous HTTPS exchange with the payment gateway, on libcurl.
//
// Only https addresses are accepted, and plain http to a loopback address
// (127.0.0.0/8, ::1), which local stand-ins use: any other address is refused
// before a connection is made, so credentials never travel in the clear.
// TLS peers are always verified (against the system's authorities, or the
// file the setting ORVEX_HTTP_CA_FILE / http_ca_file names). Redirects are
// followed a few times and only to https. Credentials are attached through
// libcurl's own authentication options, so libcurl drops them when a
// redirect leads to another host, port or scheme. Connect and total
// time-outs come from the module settings.
class HttpClient {
public:
    enum class Auth { None, Basic, Bearer };

    struct Request {
        QByteArray method = "GET";
        QString url;
        QByteArray body;          // sent with Content-Type application/json when not null
        Auth auth = Auth::None;
        QString user;             // Basic
        QString password;         // Basic
        QString bearerToken;      // Bearer
    };

    struct Response {
        bool received = false;    // false: transport failure, no status came back
        bool refused = false;     // the server refused the connection
        bool timedOut = false;
        bool addressRefused = false; // not https, nor plain http to loopback: nothing was sent
        int status = 0;
        QByteArray body;
        // Why no status came back (libcurl's text, or the address refusal),
        // with the address shown without credentials or query.
        QString transportError;
    };

    // Never throws for network failures; they come back in Response.
    static Response send(const Request &request);

    // Whether requests may go to `url`: https, or http to a loopback address.
    static bool addressAllowed(const QString &url);
    // The URL as it may be shown or logged: scheme, host, port and path,
    // without user, password, query or fragment.
    static QString displayUrl(const QString &url);

    // The URL with every byte outside the characters a URL may carry
    // percent-encoded ("%" itself is kept, so encoded input stays as it is).
    static QString encodeUrl(const QString &url);
};

} // namespace orvex::payment
