/*
 * Scans a statement once from left to right and replaces its named markers with numbered ones,
 * copying the rest unchanged. At each position rewriteNamedParameters works out where the quoted
 * text, identifier or comment opened there ends, and copies that stretch whole, so a colon inside
 * it is not taken for a marker. A construct that never closes runs to the end of the text instead
 * of failing.
 */
#include "NamedParameters.h"

namespace orvex::data {

namespace {

// Oracle-style positional names (":1") count as names too.
bool isNameStart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Position just past a dollar-quote opener ($$ or $tag$) at i, or -1.
qsizetype dollarTagEnd(const QString &s, qsizetype i)
{
    // A digit cannot start a tag, so $1 gives -1, while $$ gives i + 2 and $fn$ gives i + 4.
    qsizetype j = i + 1;
    if (j < s.size() && (s[j].isLetter() || s[j] == u'_')) {
        while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_'))
            ++j;
    }
    return (j < s.size() && s[j] == u'$') ? j + 1 : -1;
}

} // namespace

qsizetype endOfQuotedText(QStringView sql, qsizetype open, bool backslashEscapes)
{
    const qsizetype n = sql.size();
    qsizetype j = open + 1;
    while (j < n) {
        // Tested before the quote, so the middle quote of E'a\'b' is skipped as text. A backslash
        // in last place moves j past n, which ends the loop and still returns n.
        if (backslashEscapes && sql[j] == u'\\') {
            j += 2;
            continue;
        }
        if (sql[j] == u'\'') {
            if (j + 1 < n && sql[j + 1] == u'\'')
                j += 2;
            else
                return j;
        } else {
            ++j;
        }
    }
    return n;
}

NamedParameters rewriteNamedParameters(const QString &sql)
{
    NamedParameters out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto copyUntil = [&](qsizetype end) {
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            // Plain or E'' text; a backslash escapes only in E'' texts.
            const bool escapes = i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e')
                && (i < 2 || !isNamePart(sql[i - 2]));
            // The E is a prefix only when it stands alone: in nameE'a' it is the tail of a word,
            // and backslashes stay plain.
            const qsizetype j = endOfQuotedText(sql, i, escapes);
            copyUntil(qMin(j + 1, n));
        } else if (c == u'"') {
            qsizetype j = i + 1;
            // A doubled quote is stepped over as a pair, so "a""b" is one identifier and only a
            // lone quote stops the loop.
            while (j < n && !(sql[j] == u'"' && !(j + 1 < n && sql[j + 1] == u'"')))
                j += (sql[j] == u'"') ? 2 : 1;
            copyUntil(qMin(j + 1, n));
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            copyUntil(j < 0 ? n : j);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == u'/' && j + 1 < n && sql[j + 1] == u'*') {
                    ++depth;
                    j += 2;
                } else if (sql[j] == u'*' && j + 1 < n && sql[j + 1] == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            copyUntil(j);
        } else if (c == u'$' && (i == 0 || !isNamePart(sql[i - 1]))) {
            const qsizetype tagEnd = dollarTagEnd(sql, i);
            if (tagEnd < 0) {
                copyUntil(i + 1);
                continue;
            }
            // The tag keeps both dollars, so a body opened by $a$ may contain $$ and ends only at
            // the next $a$.
            const QString tag = sql.mid(i, tagEnd - i);
            const qsizetype close = sql.indexOf(tag, tagEnd);
            copyUntil(close < 0 ? n : close + tag.size());
        } else if (c == u':') {
            if (i + 1 < n && (sql[i + 1] == u':' || sql[i + 1] == u'=')) {
                copyUntil(i + 2);
                continue;
            }
            if (i + 1 < n && isNameStart(sql[i + 1]) && !(i > 0 && sql[i - 1] == u':')) {
                qsizetype j = i + 1;
                while (j < n && isNamePart(sql[j]))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1).toUpper();
                // For a = :id AND b = :ID OR c = :x the names become ID and X and the text gets
                // $1, $1 and $2.
                qsizetype index = out.names.indexOf(name);
                if (index < 0) {
                    out.names.append(name);
                    index = out.names.size() - 1;
                }
                out.sql += u'$' + QString::number(index + 1);
                i = j;
                continue;
            }
            copyUntil(i + 1);
        } else {
            copyUntil(i + 1);
        }
    }
    return out;
}

} // namespace orvex::data
