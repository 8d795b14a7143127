#pragma once

#include "data/DataSet.h"
#include "data/Field.h"

#include <QStringList>

namespace orvex::sales {

// Gives the display format to each of `campos` that the dataset has (a
// statement variant without one of them is not an error).
inline void formatos(data::DataSet &ds, const QStringList &campos, const QString &formato)
{
    for (const QString &campo : campos)
        if (data::Field *f = ds.findField(campo))
            f->setDisplayFormat(formato);
}

} // namespace orvex::sales
