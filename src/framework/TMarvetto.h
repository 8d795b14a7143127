#pragma once

#include "PesquisaSql.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvex::data {
class Connection;
}

namespace orvex {

class TmvPesquisa;

// The settings of a search button (TmvPesquisa::MarvettoOptions).
class TMarvetto {
public:
    // Maps in this order to the lookup dialog's operators 1 to 9.
    enum TOperador { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

    // One :name marker of the statement and the value it is bound to, with
    // its own type (a double keeps its fraction, a QDateTime stays a date).
    struct TParam {
        QString Name;
        QVariant Value;
    };

    explicit TMarvetto(TmvPesquisa *owner);
    TMarvetto(const TMarvetto &) = delete;
    TMarvetto &operator=(const TMarvetto &) = delete;

    // The lookup statement; double-quoted aliases become the dialog's
    // captions. Setting it builds Params anew (a name kept keeps its value).
    const QStringList &SQL() const { return m_sql; }
    void setSQL(const QStringList &lines);
    void setSQL(const QString &text);
    QString sqlText() const { return m_sql.join(u'\n'); }

    // One parameter per distinct :name of SQL, in order of appearance.
    QList<TParam> Params;
    // Without regard to case; throws std::invalid_argument naming an absent parameter.
    TParam &ParamByName(const QString &name);
    lookup::Params boundParams() const;

    // The connection of the lookups; none: the primary connection.
    data::Connection *Connection = nullptr;
    // The code field. Assigning it hooks its key-down and exit; it reads
    // null once the edit is destroyed.
    void setReturn(QLineEdit *edit);
    QLineEdit *Return() const { return m_return; }
    QPointer<QLabel> Description;
    int Result = 0;     // 1-based column of the code
    int ResultDesc = 0; // 1-based column of the description
    int Default = 1;    // 1-based search column preselected
    TOperador Operator = Contendo;
    int PacketRecords = -1;
    int Width = 468;
    QString MsgNotFound = QStringLiteral("...Não Encontrado");

    // Setting it runs the statement once as a test, reports success and
    // falls back to false; a failure throws DatabaseError.
    bool Active() const { return false; }
    void setActive(bool active);

private:
    TmvPesquisa *m_owner;
    QStringList m_sql;
    QPointer<QLineEdit> m_return;
};

} // namespace orvex
