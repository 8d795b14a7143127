#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace orvex::data {

class DataSet;

// A client-side filter expression, parsed once and evaluated per row.
//
//   expr      := term { OR term }
//   term      := factor { AND factor }
//   factor    := NOT factor | '(' expr ')' | predicate
//   predicate := operand ( cmp operand | [NOT] LIKE text | [NOT] IN '(' list ')' | IS [NOT] NULL )
//   operand   := field | 'text' | number | NULL | TRUE | FALSE
//   cmp       := = | <> | != | < | > | <= | >=
//
// Field names are matched without regard to case ([Name] and "Name" quote
// names with blanks). Texts compare case-sensitively, byte for byte in UTF-8;
// LIKE takes % (any run) and _ (one character). A text compared with a date
// field is read as dd/mm/yyyy [hh:nn[:ss]], with a number field as a number.
// A null field satisfies only <> (and IS NULL); "= NULL" means IS NULL.
class FilterExpression {
public:
    ~FilterExpression();
    FilterExpression(const FilterExpression &) = delete;
    FilterExpression &operator=(const FilterExpression &) = delete;

    // Throws DataSetError naming the 1-based position of the fault.
    static std::unique_ptr<FilterExpression> parse(const QString &text);

    // Resolves field names and reads literals by their fields' types; throws
    // DataSetError (unknown field, literal that is not a date or number).
    void bind(const DataSet &dataSet);
    bool isBound() const { return m_bound; }
    void unbind() { m_bound = false; }
    // Field indexes the bound expression reads.
    QList<int> fields() const;
    // row: index of a stored row of the dataset it was bound to.
    bool evaluate(const DataSet &dataSet, int row) const;

    struct Node;
    struct Evaluator;

private:
    FilterExpression();
    std::unique_ptr<Node> m_root;
    bool m_bound = false;
};

} // namespace orvex::data
