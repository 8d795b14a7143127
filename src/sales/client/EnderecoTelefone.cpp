/*
 * Turns a stored phone, as one text or in parts, into a tel: address, or an empty text when its
 * digits do not fit a known form. The version for parts joins them and hands over to the text
 * version, which decides by prefix and then by length.
 */
#include "sales/client/EnderecoTelefone.h"

namespace orvex::sales {

namespace {

QString digitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// A number column as its digits, without a fraction ("11", not "11,0").
QString digitosDe(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    bool ok = false;
    const double n = valor.toDouble(&ok);
    // A numeric text also lands here, so "011" becomes "11".
    if (ok)
        return QString::number(qint64(n));
    return digitos(valor.toString());
}

} // namespace

QString enderecoTelefone(const QString &telefone, const QString &dddPadrao)
{
    const QString texto = telefone.trimmed();
    QString d = digitos(texto);
    if (d.isEmpty())
        return {};
    if (texto.startsWith(u'+'))
        return d.size() >= 8 ? QStringLiteral("tel:+") + d : QString();
    // Tested before the zeros are removed, or an international number would pass for a national
    // one.
    if (d.startsWith(QLatin1String("00"))) {
        d = d.mid(2);
        return d.size() >= 8 ? QStringLiteral("tel:+") + d : QString();
    }
    while (d.startsWith(u'0'))
        d.remove(0, 1);
    switch (d.size()) {
    case 8:
    case 9: {
        const QString ddd = digitos(dddPadrao);
        // Only a two-digit code is accepted; "011" leaves the number local.
        if (ddd.size() == 2)
            return QStringLiteral("tel:+55") + ddd + d;
        return QStringLiteral("tel:") + d;
    }
    case 10:
    case 11:
        return QStringLiteral("tel:+55") + d;
    case 12:
    case 13:
        if (d.startsWith(QLatin1String("55")))
            return QStringLiteral("tel:+") + d;
        break;
    default:
        break;
    }
    return {};
}

QString enderecoTelefone(const QVariant &ddi, const QVariant &ddd, const QVariant &numero)
{
    const QString n = digitosDe(numero);
    if (n.isEmpty())
        return {};
    const QString pais = digitosDe(ddi);
    const QString area = digitosDe(ddd);
    // The "+" keeps a foreign number off the national path, which would add 55.
    if (!pais.isEmpty() && pais != QLatin1String("55"))
        return enderecoTelefone(QStringLiteral("+") + pais + area + n);
    return enderecoTelefone(area + n);
}

} // namespace orvex::sales
