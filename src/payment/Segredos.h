#pragma once

#include <QString>
#include <QStringList>

namespace orvex::payment {

// The credentials of one gateway request, and the one way texts that may
// carry them (request and reply bodies, transport errors, messages) are made
// fit for a log row, a table or a message box.
//
// First by structure: in a JSON text the values of keys that carry secrets
// (any key naming a token, a secret, a password, "senha" or an authorization,
// letter case and "_"/"-" ignored) become "***", wherever they are and
// whatever they hold. Then, as a second guard, every form a known secret may
// take in a text is replaced: as given, JSON-escaped (with and without "\/"),
// JSON-escaped twice, URL-encoded, and Base64 (standard and URL alphabets),
// including the HTTP basic credential "user:password" in Base64. Secrets
// shorter than four characters are left alone: they would only mangle text.
class Segredos {
public:
    void adiciona(const QString &segredo);
    // The basic credential of `usuario` and `senha`; the password itself is
    // a secret too (the user name alone is not).
    void adicionaBasic(const QString &usuario, const QString &senha);

    QString mascara(const QString &texto) const;

    // Whether `chave` names a value that is a secret.
    static bool chaveSecreta(const QString &chave);

private:
    void adicionaFormas(const QString &forma);
    QStringList m_formas;
};

} // namespace orvex::payment
