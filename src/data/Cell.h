#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace orvex::data {

// A light view of one stored value, for the hot loops (filters, sums, sorts)
// that must not build a QVariant per row. Texts are UTF-8 and stay valid only
// while the row and the scratch buffer handed to the producer are unchanged.
struct Cell {
    enum Kind : quint8 { Null, Number, Text, DateTime, Bool, Other };
    Kind kind = Null;
    double number = 0;   // Number; Bool as 0/1
    qint64 stamp = 0;    // DateTime: wall-clock seconds counted from Julian day 0
    QByteArrayView text; // Text, Other
};

} // namespace orvex::data
