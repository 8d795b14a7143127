/*
 * Turns a filter text such as "VALOR > 10 AND NOME LIKE 'A%'" into a tree and tests rows of a
 * DataSet against it. parse() runs tokenize() and then Parser, which checks syntax alone; bind()
 * looks up the field names and converts literals to the kind of the column they are compared with;
 * evaluate() walks the tree for one row. bind() must succeed before evaluate() and run again when
 * field indexes or types change, because the tree stores both. Logic is two-valued: a predicate on
 * a null gives plain true or false, not SQL's unknown. Syntax and binding errors leave through
 * fail(), which gives the position in the text.
 */
#include "FilterExpression.h"

#include "DataSet.h"
#include "DataSetError.h"
#include "DisplayFormat.h"
#include "ResultSet.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvex::data {

namespace {

// End is a real token, pushed last, so the parser can look at the current token without a bounds
// check. Op covers every comparison operator; the token's text tells which.
enum class Tok { End, Name, Text, Number, LParen, RParen, Comma, Op, And, Or, Not, Like, In, Is, Null, True, False };

struct Token {
    Tok type = Tok::End;
    QString text; // name, text body, number spelling, operator
    int position = 0; // 1-based
};

[[noreturn]] void fail(int position, const QString &what)
{
    throw DataSetError(QStringLiteral("Expressão de filtro inválida na posição %1: %2.").arg(position).arg(what), position);
}

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && s[i].isSpace())
            ++i;
        Token t;
        // Points at the token's first character. For End it is one past the text: "A =" reports 4.
        t.position = int(i + 1);
        if (i >= n) {
            out.push_back(t);
            return out;
        }
        const QChar c = s[i];
        if (c == u'\'') {
            QString body;
            qsizetype j = i + 1;
            while (true) {
                if (j >= n)
                    fail(t.position, QStringLiteral("texto sem aspa de fechamento"));
                if (s[j] == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'O''K' gives O'K.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        body += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                body += s[j++];
            }
            t.type = Tok::Text;
            t.text = body;
            i = j + 1;
        } else if (c == u'[' || c == u'"') {
            // A delimited name is taken as it stands up to the first closing mark, with no
            // escapes. It skips the keyword table, so [IN] is a field named IN.
            const QChar close = c == u'[' ? u']' : u'"';
            const qsizetype j = s.indexOf(close, i + 1);
            if (j < 0)
                fail(t.position, QStringLiteral("nome de campo sem fechamento"));
            t.type = Tok::Name;
            t.text = s.mid(i + 1, j - i - 1);
            i = j + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                // The exponent joins the number only if a digit follows: "1e5" is one token, while
                // "2em" splits into the number 2 and the name em.
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            t.type = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            // Dots and "$" are part of a name after its first character, so "T.CODE" is one token.
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'.' || s[j] == u'$'))
                ++j;
            t.text = s.mid(i, j - i);
            // Keywords match in any case, but the token keeps the spelling as typed for the field
            // lookup and for messages.
            const QString up = t.text.toUpper();
            static const QList<QPair<QString, Tok>> keywords = {
                {QStringLiteral("AND"), Tok::And}, {QStringLiteral("OR"), Tok::Or},
                {QStringLiteral("NOT"), Tok::Not}, {QStringLiteral("LIKE"), Tok::Like},
                {QStringLiteral("IN"), Tok::In}, {QStringLiteral("IS"), Tok::Is},
                {QStringLiteral("NULL"), Tok::Null}, {QStringLiteral("TRUE"), Tok::True},
                {QStringLiteral("FALSE"), Tok::False}};
            t.type = Tok::Name;
            for (const auto &[word, type] : keywords)
                if (up == word)
                    t.type = type;
            i = j;
        } else if (c == u'(') {
            t.type = Tok::LParen;
            ++i;
        } else if (c == u')') {
            t.type = Tok::RParen;
            ++i;
        } else if (c == u',') {
            t.type = Tok::Comma;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            // "=" may follow any of the four characters, ">" only "<". A lone "!" is the one
            // result refused here.
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                op += s[i + 1];
            if (op == QLatin1String("!"))
                fail(t.position, QStringLiteral("operador desconhecido '!'"));
            t.type = Tok::Op;
            t.text = op;
            i += op.size();
        } else if (c == u'-' && i + 1 < n && (s[i + 1].isDigit() || s[i + 1] == u'.')) {
            // Filters have no arithmetic, so a minus before a digit or dot belongs to the literal.
            qsizetype j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            t.type = Tok::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            fail(t.position, QStringLiteral("caractere inesperado '%1'").arg(c));
        }
        out.push_back(t);
    }
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// The parser fills kind, text, number and position; binding fills the rest. cell.text is a view
// into storage, so storage must not change while the cell is in use.
struct Operand {
    enum Kind { FieldRef, TextLit, NumberLit, BoolLit, NullLit } kind = NullLit;
    QString text;
    double number = 0;
    int position = 0;
    int field = -1;          // FieldRef, once bound
    Cell::Kind fieldKind = Cell::Null;
    Cell cell;               // literals, once bound
    QByteArray storage;      // bytes behind cell.text
};

// Gives the length of a UTF-8 character from its first byte: 0xC3 shifted right by 5 is 6, so two
// bytes.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    // A byte that cannot start a character counts as one, so the scan in likeMatch() moves forward
    // on malformed text too.
    return 1;
}

// Matches bytes exactly, case included, and remembers only the last '%'. On a mismatch that '%'
// takes in one more character and matching resumes after it. For "ACAB" with 'A%B', the '%' first
// covers nothing, then "C", then "CA", after which B matches and both sides end together. Going
// back to an earlier '%' could not find more matches, so one restart point is enough.
bool likeMatch(QByteArrayView text, QByteArrayView pattern)
{
    const char *s = text.data(), *se = s + text.size();
    const char *p = pattern.data(), *pe = p + pattern.size();
    const char *starP = nullptr, *starS = nullptr;
    while (s < se) {
        if (p < pe && *p == '%') {
            while (p < pe && *p == '%')
                ++p;
            starP = p;
            starS = s;
            continue;
        }
        if (p < pe && *p == '_') {
            // '_' steps over a whole character, not a byte, so 'S_O' matches "SÃO" although the
            // middle letter takes two bytes.
            s += utf8Length(static_cast<unsigned char>(*s));
            ++p;
            continue;
        }
        if (p < pe && *p == *s) {
            ++p;
            ++s;
            continue;
        }
        if (!starP)
            return false;
        // Advances by a whole character so that a retry does not start in the middle of one.
        starS += utf8Length(static_cast<unsigned char>(*starS));
        s = starS;
        p = starP;
    }
    // The text is used up, so only '%' may remain in the pattern: "AB" matches 'AB%' but not
    // 'AB_'.
    while (p < pe && *p == '%')
        ++p;
    return p == pe;
}

// Short codes ('A', 'SP') dominate filters; a call to memcmp per row costs
// more than the comparison itself.
inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    const char *p = a.data(), *q = b.data();
    for (qsizetype i = 0, n = a.size(); i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// Orders by raw bytes, not by language rules: upper case sorts before lower case, and accented
// letters after "z". When one text is the start of the other, the shorter comes first.
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    // The test on n keeps memcmp from being called with the null pointer an empty view may hold.
    const int c = n ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool textToNumber(QByteArrayView text, double &out)
{
    // from_chars takes "." as decimal mark whatever the locale and must use up the whole text.
    // "1,5" stops at the comma and goes on to parseNumber().
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size())
        return true;
    bool ok = false;
    out = DisplayFormat::parseNumber(QString::fromUtf8(text), &ok);
    return ok;
}

// Gives a negative, zero or positive order, or nullopt when the two cells have none: a null on
// either side, a date against a number, or a text that does not read as the other side's kind.
// Text against a number compares as numbers, so "10" is greater than 9.
std::optional<int> compareCells(const Cell &a, const Cell &b)
{
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    const bool aNum = a.kind == Cell::Number || a.kind == Cell::Bool;
    const bool bNum = b.kind == Cell::Number || b.kind == Cell::Bool;
    if (aNum && bNum)
        return cmp(a.number, b.number);
    if (a.kind == Cell::DateTime && b.kind == Cell::DateTime)
        return cmp(a.stamp, b.stamp);
    const bool aText = a.kind == Cell::Text || a.kind == Cell::Other;
    const bool bText = b.kind == Cell::Text || b.kind == Cell::Other;
    if (aText && bText)
        return compareBytes(a.text, b.text);
    double n = 0;
    qint64 st = 0;
    if (aNum && bText && textToNumber(b.text, n))
        return cmp(a.number, n);
    if (aText && bNum && textToNumber(a.text, n))
        return cmp(n, b.number);
    if (a.kind == Cell::DateTime && bText && DisplayFormat::parseDateStamp(QString::fromUtf8(b.text), st))
        return cmp(a.stamp, st);
    if (aText && b.kind == Cell::DateTime && DisplayFormat::parseDateStamp(QString::fromUtf8(a.text), st))
        return cmp(st, b.stamp);
    return std::nullopt;
}

} // namespace

// Which members count depends on kind: Or and And use left and right, Not uses left, Compare and
// Like use a and b, In uses a and list, IsNull uses a, and Constant uses constant. negated holds
// the NOT written inside a predicate; a NOT in front of one is a node of its own.
struct FilterExpression::Node {
    enum Kind { Or, And, Not, Compare, Like, In, IsNull, Constant } kind = Constant;
    std::unique_ptr<Node> left, right;
    Op op = Op::Eq;
    Operand a, b;
    std::vector<Operand> list;
    // IN over one field with a list of like literals: the list as a hash set,
    // so a key list of thousands costs one lookup per row, not a walk.
    enum class KeySet { None, Numbers, Texts } keySet = KeySet::None;
    std::unordered_set<double> numbers;
    // These are views into the storage of the operands in list, so list must not change between
    // one bind and the next.
    std::unordered_set<std::string_view> texts;
    bool negated = false;
    bool constant = false;
    int position = 0;
};

namespace {

using Node = FilterExpression::Node;

// Recursive descent with one method per level of precedence: OR binds loosest, then AND, then NOT,
// then single predicates. "A=1 OR B=2 AND C=3" is read as A=1 OR (B=2 AND C=3).
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    std::unique_ptr<Node> parseAll()
    {
        auto root = parseOr();
        // Without this check, text left over after a complete expression, as in "A=1 B=2", would
        // be silently ignored.
        if (peek().type != Tok::End)
            fail(peek().position, QStringLiteral("esperado fim da expressão, encontrado '%1'").arg(spelling(peek())));
        return root;
    }

private:
    const Token &peek() const { return m_tokens[m_pos]; }
    Token take() { return m_tokens[m_pos++]; }
    bool accept(Tok type)
    {
        if (peek().type != type)
            return false;
        ++m_pos;
        return true;
    }
    static QString spelling(const Token &t)
    {
        switch (t.type) {
        case Tok::End: return QStringLiteral("fim");
        case Tok::LParen: return QStringLiteral("(");
        case Tok::RParen: return QStringLiteral(")");
        case Tok::Comma: return QStringLiteral(",");
        case Tok::Text: return u'\'' + t.text + u'\'';
        default: return t.text;
        }
    }
    void expect(Tok type, const QString &what)
    {
        if (!accept(type))
            fail(peek().position, QStringLiteral("esperado %1, encontrado '%2'").arg(what, spelling(peek())));
    }

    std::unique_ptr<Node> binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto node = parseAnd();
        // Each turn makes the tree so far the left child, so A OR B OR C becomes (A OR B) OR C and
        // is evaluated from left to right.
        while (accept(Tok::Or))
            node = binary(Node::Or, std::move(node), parseAnd());
        return node;
    }

    std::unique_ptr<Node> parseAnd()
    {
        auto node = parseFactor();
        while (accept(Tok::And))
            node = binary(Node::And, std::move(node), parseFactor());
        return node;
    }

    std::unique_ptr<Node> parseFactor()
    {
        // NOT covers just the next factor: "NOT A=1 AND B=2" means (NOT A=1) AND B=2. The
        // recursion also allows NOT NOT.
        if (accept(Tok::Not)) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->left = parseFactor();
            return n;
        }
        if (peek().type == Tok::LParen) {
            // A parenthesis opens a sub-expression unless it turns out to be
            // the left operand of a comparison, which operands never are here.
            take();
            auto inner = parseOr();
            expect(Tok::RParen, QStringLiteral("')'"));
            return inner;
        }
        return parsePredicate();
    }

    Operand parseOperand()
    {
        const Token t = take();
        Operand o;
        o.position = t.position;
        switch (t.type) {
        case Tok::Name:
            o.kind = Operand::FieldRef;
            o.text = t.text;
            break;
        case Tok::Text:
            o.kind = Operand::TextLit;
            o.text = t.text;
            break;
        case Tok::Number: {
            bool ok = false;
            o.number = t.text.toDouble(&ok);
            if (!ok)
                fail(t.position, QStringLiteral("número inválido '%1'").arg(t.text));
            o.kind = Operand::NumberLit;
            // The spelling is kept beside the value because bindLiteral() needs it when the number
            // is compared with a text column.
            o.text = t.text;
            break;
        }
        case Tok::True:
        case Tok::False:
            o.kind = Operand::BoolLit;
            o.number = t.type == Tok::True ? 1 : 0;
            break;
        case Tok::Null:
            o.kind = Operand::NullLit;
            break;
        default:
            fail(t.position, QStringLiteral("esperado campo ou valor, encontrado '%1'").arg(spelling(t)));
        }
        return o;
    }

    std::unique_ptr<Node> parsePredicate()
    {
        auto n = std::make_unique<Node>();
        n->position = peek().position;
        n->a = parseOperand();
        bool negated = false;
        // This is the NOT of "A NOT LIKE" and "A NOT IN". It is stored in the node instead of
        // wrapping it, and the two differ on nulls: "A NOT LIKE 'X'" is false for a null A, "NOT A
        // LIKE 'X'" is true.
        if (peek().type == Tok::Not) {
            take();
            negated = true;
            if (peek().type != Tok::Like && peek().type != Tok::In)
                fail(peek().position, QStringLiteral("esperado LIKE ou IN após NOT"));
        }
        const Token t = take();
        switch (t.type) {
        case Tok::Op: {
            static const QList<QPair<QString, Op>> ops = {
                {QStringLiteral("="), Op::Eq}, {QStringLiteral("<>"), Op::Ne}, {QStringLiteral("!="), Op::Ne},
                {QStringLiteral("<"), Op::Lt}, {QStringLiteral(">"), Op::Gt},
                {QStringLiteral("<="), Op::Le}, {QStringLiteral(">="), Op::Ge}};
            // A spelling outside the table keeps the node's default Eq, so "==" works as "=".
            for (const auto &[text, op] : ops)
                if (t.text == text)
                    n->op = op;
            n->kind = Node::Compare;
            n->b = parseOperand();
            if (n->b.kind == Operand::NullLit || n->a.kind == Operand::NullLit) {
                if (n->op != Op::Eq && n->op != Op::Ne)
                    fail(t.position, QStringLiteral("NULL só pode ser comparado com = ou <>"));
                // "= NULL" reads as IS NULL, as users of these filters write it.
                n->kind = Node::IsNull;
                n->negated = n->op == Op::Ne;
                // For "NULL = A" the field is on the right; the swap puts it in a, the only
                // operand an IsNull node evaluates.
                if (n->a.kind == Operand::NullLit)
                    std::swap(n->a, n->b);
            }
            break;
        }
        case Tok::Like:
            n->kind = Node::Like;
            n->negated = negated;
            n->b = parseOperand();
            if (n->b.kind != Operand::TextLit)
                fail(n->b.position, QStringLiteral("esperado texto entre aspas após LIKE"));
            // The pattern is ready for use from here on: likeMatch() reads storage directly, and
            // binding a Like node touches only its left side.
            n->b.storage = n->b.text.toUtf8();
            break;
        case Tok::In:
            n->kind = Node::In;
            n->negated = negated;
            expect(Tok::LParen, QStringLiteral("'(' após IN"));
            // The list needs at least one value: in "IN ()" parseOperand() meets the parenthesis
            // and throws. NULL is accepted as an element.
            do {
                Operand o = parseOperand();
                if (o.kind == Operand::FieldRef)
                    fail(o.position, QStringLiteral("esperado valor na lista do IN"));
                n->list.push_back(std::move(o));
            } while (accept(Tok::Comma));
            expect(Tok::RParen, QStringLiteral("')' no fim da lista do IN"));
            break;
        case Tok::Is:
            n->kind = Node::IsNull;
            n->negated = accept(Tok::Not);
            expect(Tok::Null, QStringLiteral("NULL após IS"));
            break;
        default:
            if (n->a.kind == Operand::BoolLit) {
                // The token just taken belongs to the caller, such as the AND in "TRUE AND A=1" or
                // the End that parseAll() checks for, so it is put back.
                --m_pos; // TRUE / FALSE alone
                n->kind = Node::Constant;
                n->constant = n->a.number != 0;
                break;
            }
            fail(t.position, QStringLiteral("esperado operador de comparação, encontrado '%1'").arg(spelling(t)));
        }
        return n;
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// Reads a literal as the kind of value it is compared with.
void bindLiteral(Operand &o, Cell::Kind kind)
{
    // bind() can run more than once and the column may have another kind by then, so nothing of
    // the former cell is kept.
    o.cell = Cell();
    switch (o.kind) {
    case Operand::NullLit:
    case Operand::FieldRef:
        return;
    case Operand::BoolLit:
        // Against a column that is not boolean, TRUE counts as the number 1 and FALSE as 0.
        o.cell.kind = kind == Cell::Bool ? Cell::Bool : Cell::Number;
        o.cell.number = o.number;
        return;
    case Operand::NumberLit:
        if (kind == Cell::Text || kind == Cell::Other) {
            // A bare number compared with a text column keeps its digits as typed: 007 looks for
            // "007", not "7". storage has to be filled before the view on it is taken.
            o.storage = o.text.toUtf8();
            o.cell.kind = Cell::Text;
            o.cell.text = o.storage;
        } else if (kind == Cell::DateTime) {
            fail(o.position, QStringLiteral("esperada data entre aspas, encontrado %1").arg(o.text));
        } else {
            o.cell.kind = Cell::Number;
            o.cell.number = o.number;
        }
        return;
    case Operand::TextLit:
        switch (kind) {
        case Cell::Number: {
            bool ok = false;
            o.cell.number = DisplayFormat::parseNumber(o.text, &ok);
            if (!ok)
                fail(o.position, QStringLiteral("'%1' não é um número válido").arg(o.text));
            o.cell.kind = Cell::Number;
            return;
        }
        case Cell::DateTime:
            if (!DisplayFormat::parseDateStamp(o.text, o.cell.stamp))
                fail(o.position, QStringLiteral("'%1' não é uma data válida").arg(o.text));
            o.cell.kind = Cell::DateTime;
            return;
        case Cell::Bool: {
            const QString up = o.text.trimmed().toUpper();
            o.cell.kind = Cell::Bool;
            // These are the words Field::convert() takes as true; they give 1 and the rest give 0.
            o.cell.number = (up == QLatin1String("TRUE") || up == QLatin1String("T") || up == QLatin1String("S")
                             || up == QLatin1String("1")) ? 1 : 0;
            return;
        }
        default:
            o.storage = o.text.toUtf8();
            o.cell.kind = Cell::Text;
            o.cell.text = o.storage;
            return;
        }
    }
}

// Stores the field's index and kind so that evaluation needs no lookup by name. A literal is left
// as it is, so callers can pass either operand without testing it.
void bindField(Operand &o, const DataSet &dataSet)
{
    if (o.kind != Operand::FieldRef)
        return;
    const Field *f = dataSet.findField(o.text);
    if (!f)
        fail(o.position, QStringLiteral("campo '%1' não encontrado").arg(o.text));
    o.field = f->index();
    o.fieldKind = ResultSet::kindOf(f->dataType());
}

// -0 and 0 are one key.
inline double keyOf(double number)
{
    return number == 0 ? 0.0 : number;
}

// Must run after the literals of the list are bound, since it reads their cells. Every early
// return leaves KeySet::None, which makes evaluation walk the list.
void bindKeySet(Node &n)
{
    n.keySet = Node::KeySet::None;
    n.numbers.clear();
    n.texts.clear();
    if (n.a.kind != Operand::FieldRef)
        return;
    const Cell::Kind kind = n.a.fieldKind;
    if (kind != Cell::Number && kind != Cell::Text)
        return;
    for (const Operand &o : n.list)
        if (o.cell.kind != kind)
            return; // a null or a literal of another kind: the walk decides
    if (kind == Cell::Number) {
        n.numbers.reserve(n.list.size());
        for (const Operand &o : n.list)
            n.numbers.insert(keyOf(o.cell.number));
        n.keySet = Node::KeySet::Numbers;
    } else {
        n.texts.reserve(n.list.size());
        // Hashes the bytes without copying them; the views stay valid because each operand keeps
        // its own storage.
        for (const Operand &o : n.list)
            n.texts.insert(std::string_view(o.cell.text.data(), size_t(o.cell.text.size())));
        n.keySet = Node::KeySet::Texts;
    }
}

void bindNode(Node &n, const DataSet &dataSet)
{
    switch (n.kind) {
    case Node::Or:
    case Node::And:
        bindNode(*n.left, dataSet);
        bindNode(*n.right, dataSet);
        return;
    case Node::Not:
        bindNode(*n.left, dataSet);
        return;
    case Node::Constant:
        return;
    case Node::IsNull:
        bindField(n.a, dataSet);
        // Does nothing for a field. It matters when the left side is a literal, which still needs
        // a cell to be evaluated.
        bindLiteral(n.a, Cell::Text);
        return;
    case Node::Like:
        bindField(n.a, dataSet);
        bindLiteral(n.a, Cell::Text);
        return;
    case Node::Compare:
        bindField(n.a, dataSet);
        bindField(n.b, dataSet);
        // The literal takes the kind of the field on the other side, whichever side that is, so a
        // quoted date is parsed once here and not for every row. With two fields there is nothing
        // to convert, and compareCells() settles mixed kinds row by row.
        if (n.a.kind == Operand::FieldRef && n.b.kind != Operand::FieldRef)
            bindLiteral(n.b, n.a.fieldKind);
        else if (n.b.kind == Operand::FieldRef && n.a.kind != Operand::FieldRef)
            bindLiteral(n.a, n.b.fieldKind);
        else if (n.a.kind != Operand::FieldRef) {
            // With no field to follow, each literal takes its own natural kind. TRUE becomes the
            // number 1 here, so "TRUE = 1" holds.
            bindLiteral(n.a, n.a.kind == Operand::TextLit ? Cell::Text : Cell::Number);
            bindLiteral(n.b, n.b.kind == Operand::TextLit ? Cell::Text : Cell::Number);
        }
        return;
    case Node::In:
        bindField(n.a, dataSet);
        if (n.a.kind != Operand::FieldRef)
            bindLiteral(n.a, n.a.kind == Operand::TextLit ? Cell::Text : Cell::Number);
        // The list follows the kind of the field on the left; with a literal there, each element
        // keeps its natural kind.
        for (Operand &o : n.list)
            bindLiteral(o, n.a.kind == Operand::FieldRef ? n.a.fieldKind
                                                         : (o.kind == Operand::TextLit ? Cell::Text : Cell::Number));
        bindKeySet(n);
        return;
    }
}

} // namespace

FilterExpression::FilterExpression() = default;
// Defaulted here, after the definition of Node, because destroying the tree needs the complete
// type.
FilterExpression::~FilterExpression() = default;

// Checks syntax only. A field name that does not exist passes here and is reported by bind().
std::unique_ptr<FilterExpression> FilterExpression::parse(const QString &text)
{
    std::unique_ptr<FilterExpression> e(new FilterExpression);
    Parser parser(tokenize(text));
    e->m_root = parser.parseAll();
    return e;
}

void FilterExpression::bind(const DataSet &dataSet)
{
    // Cleared first: if bindNode() throws halfway, the tree is partly bound and the expression
    // must not count as bound.
    m_bound = false;
    bindNode(*m_root, dataSet);
    m_bound = true;
}

// Carries the dataset and row through one recursive walk of the tree and changes neither the tree
// nor the row.
struct FilterExpression::Evaluator {
    const DataSet &dataSet;
    int row;

    // scratch is handed to rowCell() for the bytes of a field's text, so it must live as long as
    // the returned cell is used. That is why a comparison has a separate buffer for each side.
    Cell operand(const Operand &o, QByteArray &scratch) const
    {
        if (o.kind == Operand::FieldRef)
            return dataSet.rowCell(row, o.field, scratch);
        return o.cell;
    }

    bool eval(const Node &n) const
    {
        switch (n.kind) {
        case Node::Or:
            // Stops at the first side that decides, so the fields on the right may not be read at
            // all; the same goes for AND.
            return eval(*n.left) || eval(*n.right);
        case Node::And:
            return eval(*n.left) && eval(*n.right);
        case Node::Not:
            // A comparison with a null is false and NOT turns it round, so "NOT (A > 5)" accepts
            // rows where A is null, unlike SQL.
            return !eval(*n.left);
        case Node::Constant:
            return n.constant;
        case Node::IsNull: {
            QByteArray scratch;
            // The "!=" between two booleans flips the result when negated is set; LIKE and IN use
            // the same device.
            return (operand(n.a, scratch).kind == Cell::Null) != n.negated;
        }
        case Node::Compare: {
            QByteArray sa, sb;
            const Cell a = operand(n.a, sa);
            const Cell b = operand(n.b, sb);
            // Two nulls are kept out of this shortcut. They reach compareCells(), which finds no
            // order, so null fields are neither equal nor different.
            if ((n.op == Op::Eq || n.op == Op::Ne) && a.kind == b.kind && a.kind != Cell::Null) {
                // Equality of like values needs no ordering.
                const bool equal = a.kind == Cell::Text || a.kind == Cell::Other ? sameBytes(a.text, b.text)
                    : a.kind == Cell::DateTime                                   ? a.stamp == b.stamp
                                                                                 : a.number == b.number;
                return equal == (n.op == Op::Eq);
            }
            const std::optional<int> c = compareCells(a, b);
            // With no order between the cells, only <> can hold, and only if exactly one side is
            // null: "A <> 5" accepts a null A. A text that cannot be read as a number fails every
            // operator against a number, <> included.
            if (!c)
                return n.op == Op::Ne && (a.kind == Cell::Null) != (b.kind == Cell::Null);
            switch (n.op) {
            case Op::Eq: return *c == 0;
            case Op::Ne: return *c != 0;
            case Op::Lt: return *c < 0;
            case Op::Gt: return *c > 0;
            case Op::Le: return *c <= 0;
            case Op::Ge: return *c >= 0;
            }
            return false;
        }
        case Node::Like: {
            QByteArray scratch;
            Cell a = operand(n.a, scratch);
            // A null fails NOT LIKE as well as LIKE, because the test returns before negated is
            // applied.
            if (a.kind == Cell::Null)
                return false;
            if (a.kind != Cell::Text && a.kind != Cell::Other) {
                // Columns that are not text are matched on their plain text, not on the display
                // format, so a date column can be filtered with LIKE '%/2024%'. A literal on the
                // left uses its own spelling.
                scratch = n.a.kind == Operand::FieldRef ? Field::textOf(dataSet.rowValue(row, n.a.field)).toUtf8()
                                                        : n.a.text.toUtf8();
                a.text = scratch;
            }
            return likeMatch(a.text, n.b.storage) != n.negated;
        }
        case Node::In: {
            QByteArray scratch;
            const Cell a = operand(n.a, scratch);
            // As with LIKE, a null is in neither IN nor NOT IN.
            if (a.kind == Cell::Null)
                return false;
            // The set is used only when the row's cell has the kind the set was built for;
            // otherwise the walk below compares across kinds.
            if (n.keySet == Node::KeySet::Numbers && a.kind == Cell::Number)
                return n.numbers.contains(keyOf(a.number)) != n.negated;
            if (n.keySet == Node::KeySet::Texts && a.kind == Cell::Text)
                return n.texts.contains(std::string_view(a.text.data(), size_t(a.text.size()))) != n.negated;
            for (const Operand &o : n.list) {
                if (a.kind == o.cell.kind) {
                    const bool equal = a.kind == Cell::Text || a.kind == Cell::Other ? sameBytes(a.text, o.cell.text)
                        : a.kind == Cell::DateTime                                   ? a.stamp == o.cell.stamp
                                                                                     : a.number == o.cell.number;
                    if (equal)
                        return !n.negated;
                    continue;
                }
                // A null in the list compares with nothing and is passed over, so "A NOT IN (1,
                // NULL)" is true for 2, where SQL would give unknown.
                const std::optional<int> c = compareCells(a, o.cell);
                if (c && *c == 0)
                    return !n.negated;
            }
            return n.negated;
        }
        }
        return false;
    }
};

namespace {

// Adds each field index once, in the order the fields first appear. The IN list is not visited
// because the parser refuses fields there, and a field not yet bound still has index -1 and is
// skipped.
void collectFields(const FilterExpression::Node &n, QList<int> &out)
{
    for (const Operand *o : {&n.a, &n.b})
        if (o->kind == Operand::FieldRef && o->field >= 0 && !out.contains(o->field))
            out.append(o->field);
    if (n.left)
        collectFields(*n.left, out);
    if (n.right)
        collectFields(*n.right, out);
}

} // namespace

// Gives indexes, not names, so it is useful only after bind(); before that the list is empty.
QList<int> FilterExpression::fields() const
{
    QList<int> out;
    if (m_root)
        collectFields(*m_root, out);
    return out;
}

// Needs a successful parse() and bind() first, with the same dataset: the root is dereferenced at
// once, and field indexes, literal cells and key sets all come from binding.
bool FilterExpression::evaluate(const DataSet &dataSet, int row) const
{
    return Evaluator{dataSet, row}.eval(*m_root);
}

} // namespace orvex::data
