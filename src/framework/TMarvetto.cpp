/*
 * Holds the lookup settings of a search button and keeps its parameters in step with its
 * statement. Setting the SQL rebuilds Params from the markers found, ParamByName gives write
 * access to a value, and boundParams copies the pairs out for a query. A change of code field and
 * a test run are passed to the owning button.
 */
#include "TMarvetto.h"

#include "TmvPesquisa.h"
#include "data/NamedParameters.h"

#include <stdexcept>

namespace orvex {

TMarvetto::TMarvetto(TmvPesquisa *owner)
    : m_owner(owner)
{
}

void TMarvetto::setSQL(const QStringList &lines)
{
    m_sql = lines;
    // The markers the server statement will carry: the same rule that binds
    // them, so a ":" inside a text, a quoted name or a "::" cast is no parameter.
    const QStringList names = data::rewriteNamedParameters(sqlText()).names;
    QList<TParam> params;
    for (const QString &name : names) {
        // A value survives by name, whatever its case: with ID = 7 held, a statement using :id and
        // :DAY gives id = 7 and DAY null.
        TParam p{name, QVariant()};
        for (const TParam &old : std::as_const(Params))
            if (old.Name.compare(name, Qt::CaseInsensitive) == 0)
                p.Value = old.Value;
        params << p;
    }
    Params = params;
}

void TMarvetto::setSQL(const QString &text)
{
    setSQL(text.split(u'\n'));
}

TMarvetto::TParam &TMarvetto::ParamByName(const QString &name)
{
    QString key = name;
    if (key.startsWith(u':'))
        key.remove(0, 1);
    for (TParam &p : Params)
        if (p.Name.compare(key, Qt::CaseInsensitive) == 0)
            return p;
    throw std::invalid_argument(QStringLiteral("Parâmetro '%1' não encontrado.").arg(key).toStdString());
}

lookup::Params TMarvetto::boundParams() const
{
    lookup::Params params;
    for (const TParam &p : Params)
        params << qMakePair(p.Name, p.Value);
    return params;
}

void TMarvetto::setReturn(QLineEdit *edit)
{
    QLineEdit *old = m_return;
    // Stored before the owner is told, so Return() already gives the new edit during
    // returnChanged().
    m_return = edit;
    m_owner->returnChanged(old, edit);
}

void TMarvetto::setActive(bool active)
{
    if (active)
        m_owner->testStatement();
}

} // namespace orvex
