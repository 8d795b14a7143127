#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QVariant>

namespace orvex::data {

class DataSet;

// Conditions on a dataset's rows, at most one per field, all of which a row
// must meet: what a grid filters by on top of the dataset's own filter (a
// search box sets one). Values are values, never parsed as an expression.
// Like takes % (any run) and _ (one character) and ignores letter case; the
// other operators compare as the field's type, and a value that does not
// convert to it matches no row. A null field meets only NotEqual (against a
// value that is not null).
class RowCriteria {
public:
    enum class Operator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Like };

    // Replaces the field's earlier condition. `dataSet` gives the field's
    // type (a field it lacks matches no row).
    void set(const DataSet *dataSet, const QString &fieldName, Operator op, const QVariant &value);
    bool remove(const QString &fieldName);
    void clear() { m_criteria.clear(); }
    bool isEmpty() const { return m_criteria.isEmpty(); }

    // Whether the dataset's visible row meets every condition.
    bool accepts(const DataSet &dataSet, int row) const;

private:
    struct Criterion {
        QString field;
        mutable int fieldIndex = -1;
        Operator op = Operator::Equal;
        QVariant value;
        bool matchesNothing = false;
        // Like: a pattern with % only at its ends is a plain (case-folded) search.
        enum class Like { Contains, Prefix, Suffix, Exact, Pattern } like = Like::Pattern;
        QString needle;
        QRegularExpression pattern;
    };
    bool accepts(const Criterion &c, const DataSet &dataSet, int row) const;

    QList<Criterion> m_criteria;
};

} // namespace orvex::data
