#pragma once

#include <QString>
#include <QVariant>

namespace orvex::sales {

// The tel: address that dials a phone as the client's records hold it,
// or an empty text when the text is not a number one can dial:
//  - a text that starts with "+" (or the international prefix "00") keeps
//    its country code: "+1 212 555 0100" -> "tel:+12125550100";
//  - otherwise a national number: leading zeros (the trunk prefix) go, and
//    10 or 11 digits get "+55": "(11) 3456-7890" -> "tel:+551134567890";
//  - 8 or 9 digits lack the area code: `dddPadrao` (two digits) is put in
//    front with "+55"; without one the local number is dialled as it is;
//  - 12 or 13 digits starting with 55 already hold the country code;
//  - anything else (no digits, an extension such as "ramal 12") gives "".
QString enderecoTelefone(const QString &telefone, const QString &dddPadrao = {});

// The same for a phone kept in its parts (DDI, DDD and number columns);
// an empty DDI means Brazil.
QString enderecoTelefone(const QVariant &ddi, const QVariant &ddd, const QVariant &numero);

} // namespace orvex::sales
