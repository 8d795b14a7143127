/*
 * Sets in bulk the flags that decide which columns Provider writes and which it compares to find a
 * row, looking up the names before it changes a field.
 */
#include "ProviderFlags.h"

#include "DataSet.h"

namespace orvex::data {

void SetFlagKey(DataSet &dataSet, const QStringList &keys)
{
    QList<Field *> named;
    for (const QString &key : keys)
        named.append(&dataSet.field(key)); // an unknown name fails before anything changes
    for (Field *f : dataSet.fields()) {
        // Fields are matched by address, so naming a key twice has no further effect.
        if (named.contains(f))
            f->setProviderFlags(ProviderFlag::Update | ProviderFlag::Where | ProviderFlag::Key);
        else
            f->setProviderFlags(f->providerFlags() & ~ProviderFlags(ProviderFlag::Where));
    }
}

void SetFlagField(DataSet &dataSet, const QStringList &fields, ProviderFlags flags)
{
    QList<Field *> named;
    for (const QString &name : fields)
        named.append(&dataSet.field(name));
    for (Field *f : named) {
        f->setProviderFlags(flags);
        f->setRequired(false);
    }
}

} // namespace orvex::data
