#pragma once

#include "TMarvettoCheckoutConn.h"

#include <QDateTime>
#include <QString>

namespace orvex::payment {

// Reading the gateway's replies. Pairs whose value is a JSON number or a
// JSON string are both read as text; amounts are whole cents; dates are ISO
// 8601 and come back as wall-clock time of the business zone. Every
// failure throws CheckoutError with the text the operation returns.
class RetornoApi {
public:
    // The reply as a JSON object; "Retorno da API vazio. Por favor
    // verifique." for an empty text.
    static Json objeto(const QString &resposta);

    // The pair `nome` of the object (name compared without regard to case);
    // a missing pair fails when `obrigatorio`, else gives a null text.
    static QString texto(const Json &objeto, const char *nome, bool obrigatorio);
    // The member that is itself an object or array; missing or of another
    // kind fails when `obrigatorio`, else gives null.
    static const Json *membro(const Json &objeto, const char *nome, bool obrigatorio);

    // A JSON value as text: strings as they are, numbers as written, true
    // and false, "" for null, and the JSON text of objects and arrays.
    static QString textoDoValor(const Json &valor);

    // Integer parsing of a text of whole cents (or any integer).
    static qint64 inteiro(const QString &texto);
    // Cents as a decimal text ("-12.05"), exact, for binding into numeric columns.
    static QString valorDeCentavos(qint64 centavos);

    // An ISO 8601 date-time as the business zone's wall clock (a time without
    // offset is taken as already being one), with no zone attached so the
    // database layer writes it as it reads.
    static QDateTime data(const QString &iso);
};

} // namespace orvex::payment
