#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace orvex::payment {

// The credentials of one gateway request, and the one way texts that may
// carry them (request and reply bodies, transport errors, messages) are made
// fit for a log row, a table or a message box.
//
// First by structure: in a JSON text the values of keys that carry secrets
// or card data (any key whose name contains "key", "secret", "token",
// "password", "senha", "authorization", "card", "cvv" or "merchant", letter
// case and "_"/"-" ignored: apiKey, MerchantKey, merchantId, cardNumber, ...)
// become "***", at any depth and whatever they hold. Then, as a second guard,
// every form a known secret may take in a text is replaced: as given,
// URL-encoded, and Base64 (standard and URL alphabets), including the HTTP
// basic credential "user:password" in Base64; each of them also written
// inside JSON strings, where any character may appear escaped, once or more
// times ("\/", "\\", "\"", "\n", or "\u" with four hex digits in either
// case, as in "\u003d" or "\u002B"). Secrets shorter than four characters
// are left alone: they would only mangle text.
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
    // One pattern per form, longest form first, so that no shorter one eats
    // a part of a longer one.
    struct Forma {
        qsizetype tamanho;
        QRegularExpression padrao;
    };
    QList<Forma> m_formas;
};

} // namespace orvex::payment
