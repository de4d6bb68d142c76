/*
 * Finds, in the text of an SQL condition, the terms AND-ed at its top level that hold one quoted
 * column to whole numbers, and builds for each a ColumnList carrying the rest of the condition.
 * tokenize() splits the text into tokens, pairing parentheses and numbering the "?" parameters;
 * conjuncts() splits the tokens into terms; listOf() matches a term against the IN and "=" forms,
 * reading each value with wholeNumber(). Whatever text it cannot read with certainty gives no list
 * at all rather than a doubtful one.
 */
#include "platform/data/ColumnLists.h"

#include <optional>
#include <set>

namespace tarvo::data {

namespace {

struct Token {
    // Identifier is a double-quoted name, Text a single-quoted string, Number a run of digits
    // only, Word any other run of letters, digits, '_' and '.'; everything else is a one-character
    // Symbol.
    enum class Kind { Identifier, Word, Number, Param, Text, Symbol };
    Kind kind = Kind::Symbol;
    qsizetype from = 0; // the token's characters in the condition: [from, to)
    qsizetype to = 0;
    QString text;     // a word upper-cased; a symbol's one character
    int param = -1;   // the parameter's place among the condition's parameters
    // Set on both parentheses of a pair, so a scan can jump from "(" straight past its ")".
    size_t match = 0; // a parenthesis: the token of its partner
};

using Tokens = std::vector<Token>;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The condition's tokens, parentheses paired; nothing for text it cannot read with certainty
// (a comment, an unclosed quote, unpaired parentheses).
std::optional<Tokens> tokenize(const QString &sql)
{
    Tokens out;
    std::vector<size_t> open;
    int params = 0;
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.from = i;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A doubled quote stands for itself.
            for (++i;; ++i) {
                if (i >= sql.size())
                    return std::nullopt;
                if (sql.at(i) != c)
                    continue;
                if (i + 1 < sql.size() && sql.at(i + 1) == c) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            t.kind = c == QLatin1Char('"') ? Token::Kind::Identifier : Token::Kind::Text;
        } else if (isWordChar(c)) {
            bool digits = true;
            // A '.' is no digit, so "1.5" or "t.col" becomes one Word, and only plain integers
            // become Number.
            for (; i < sql.size() && (isWordChar(sql.at(i)) || sql.at(i) == QLatin1Char('.')); ++i)
                digits = digits && sql.at(i).isDigit();
            t.kind = digits ? Token::Kind::Number : Token::Kind::Word;
            t.text = sql.mid(t.from, i - t.from).toUpper();
        } else {
            if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < sql.size() &&
                (sql.at(i + 1) == QLatin1Char('-') || sql.at(i + 1) == QLatin1Char('*')))
                return std::nullopt;
            ++i;
            t.text = c;
            if (c == QLatin1Char('?')) {
                t.kind = Token::Kind::Param;
                t.param = params++;
            } else if (c == QLatin1Char('(')) {
                // out.size() is the index this "(" gets once pushed below.
                open.push_back(out.size());
            } else if (c == QLatin1Char(')')) {
                if (open.empty())
                    return std::nullopt;
                // The ")" is not pushed yet, so out.size() is its own index; each partner records
                // the other's.
                out[open.back()].match = out.size();
                t.match = open.back();
                open.pop_back();
            }
        }
        t.to = i;
        out.push_back(std::move(t));
    }
    if (!open.empty())
        return std::nullopt;
    return out;
}

bool isSymbol(const Token &t, char c)
{
    return t.kind == Token::Kind::Symbol && t.text == QLatin1Char(c);
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Kind::Word && t.text == QLatin1String(word);
}

struct Span {
    size_t from = 0; // tokens [from, to)
    size_t to = 0;
};

// The terms AND-ed at the top level of tokens [from, to), each without the parentheses around it.
// A term that holds OR (AND binds closer), CASE or BETWEEN (whose AND is their own) at its top
// level is not split further.
bool conjuncts(const Tokens &t, size_t from, size_t to, std::vector<Span> &out)
{
    // Strips only parentheses that wrap the whole span: in "(a) AND (b)" the first "(" pairs with
    // the third token, so nothing is stripped.
    while (to - from >= 2 && isSymbol(t[from], '(') && t[from].match == to - 1) {
        ++from;
        --to;
    }
    // An empty span, as from "()" or an AND at either end, fails the whole split.
    if (from >= to)
        return false;
    std::vector<size_t> ands;
    for (size_t i = from; i < to; ++i) {
        if (isSymbol(t[i], '(')) {
            // Jumps to the ")", so an AND inside parentheses does not split the term.
            i = t[i].match;
            continue;
        }
        if (isWord(t[i], "OR") || isWord(t[i], "CASE") || isWord(t[i], "BETWEEN")) {
            out.push_back({from, to});
            return true;
        }
        if (isWord(t[i], "AND"))
            ands.push_back(i);
    }
    if (ands.empty()) {
        out.push_back({from, to});
        return true;
    }
    // `to` closes the last term as if an AND stood there.
    ands.push_back(to);
    size_t start = from;
    for (const size_t a : ands) {
        // a == start means two ANDs in a row or a leading AND. Each piece is split again, so "(a
        // AND b) AND c" gives a, b and c.
        if (a == start || !conjuncts(t, start, a, out))
            return false;
        start = a + 1;
    }
    return true;
}

// A whole number as the condition writes one: "?", "7", "-7" or "CAST(? AS INTEGER)"; the token
// after it, or nothing.
std::optional<size_t> wholeNumber(const Tokens &t, size_t i, size_t to, const QVariantList &params,
                                  qint64 &number)
{
    // For "CAST(? AS INTEGER)" the inner number must end two tokens before the ")", at AS and the
    // type.
    if (i < to && isWord(t[i], "CAST")) {
        if (i + 1 >= to || !isSymbol(t[i + 1], '('))
            return std::nullopt;
        const size_t close = t[i + 1].match;
        const auto inner = wholeNumber(t, i + 2, close, params, number);
        if (!inner || *inner + 2 != close || !isWord(t[*inner], "AS"))
            return std::nullopt;
        const Token &type = t[*inner + 1];
        if (!isWord(type, "INTEGER") && !isWord(type, "BIGINT") && !isWord(type, "INT"))
            return std::nullopt;
        return close + 1;
    }
    // A minus is taken only before a literal: "-?" is refused below.
    const bool negative = i < to && isSymbol(t[i], '-');
    if (negative)
        ++i;
    if (i >= to)
        return std::nullopt;
    bool ok = false;
    if (t[i].kind == Token::Kind::Number) {
        // Fails on a number too large for qint64, which then makes no list.
        number = t[i].text.toLongLong(&ok);
    } else if (t[i].kind == Token::Kind::Param && !negative && t[i].param < params.size()) {
        const QVariant &v = params.at(t[i].param);
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            number = v.toLongLong(&ok);
            break;
        default:
            break;
        }
    }
    if (!ok)
        return std::nullopt;
    if (negative)
        number = -number;
    return i + 1;
}

// The bound values of the span's parameters in order, so a piece of text keeps its own values.
QVariantList paramsOf(const Tokens &t, Span s, const QVariantList &params)
{
    QVariantList out;
    for (size_t i = s.from; i < s.to; ++i)
        if (t[i].kind == Token::Kind::Param)
            out << params.at(t[i].param);
    return out;
}

QString textOf(const QString &sql, const Tokens &t, Span s)
{
    // The condition's own characters from the first token's start to the last one's end, spacing
    // kept.
    return sql.mid(t[s.from].from, t[s.to - 1].to - t[s.from].from);
}

// The column and its values where the term is "column" IN (numbers) or "column" = number.
std::optional<ColumnList> listOf(const QString &sql, const Tokens &t, Span s, const QVariantList &params)
{
    ColumnList list;
    auto value = [&](size_t i, size_t to) -> std::optional<size_t> {
        ColumnList::Value v;
        const auto next = wholeNumber(t, i, to, params, v.number);
        if (!next)
            return std::nullopt;
        v.sql = textOf(sql, t, {i, *next});
        v.params = paramsOf(t, {i, *next}, params);
        list.values.push_back(std::move(v));
        return next;
    };
    const auto column = [&](size_t i) { return i < s.to && t[i].kind == Token::Kind::Identifier; };
    // The IN form: the parentheses must end the term, and values are separated by commas.
    if (column(s.from) && s.from + 1 < s.to && isWord(t[s.from + 1], "IN")) {
        const size_t open = s.from + 2;
        if (open >= s.to || !isSymbol(t[open], '(') || t[open].match != s.to - 1)
            return std::nullopt;
        for (size_t i = open + 1; i < s.to - 1;) {
            const auto next = value(i, s.to - 1);
            if (!next || (*next < s.to - 1 && !isSymbol(t[*next], ',')))
                return std::nullopt;
            i = *next + (*next < s.to - 1 ? 1 : 0);
        }
        list.column = textOf(sql, t, {s.from, s.from + 1});
    } else if (column(s.from) && s.from + 1 < s.to && isSymbol(t[s.from + 1], '=')) {
        if (value(s.from + 2, s.to) != std::optional<size_t>(s.to))
            return std::nullopt;
        list.column = textOf(sql, t, {s.from, s.from + 1});
    } else {
        // The reversed form "number = column", with the column as the term's last token.
        const auto next = value(s.from, s.to);
        if (!next || *next + 2 != s.to || !isSymbol(t[*next], '=') || !column(*next + 1))
            return std::nullopt;
        list.column = textOf(sql, t, {*next + 1, *next + 2});
    }
    // A number listed twice would read its rows twice.
    std::set<qint64> seen;
    std::vector<ColumnList::Value> distinct;
    for (ColumnList::Value &v : list.values)
        if (seen.insert(v.number).second)
            distinct.push_back(std::move(v));
    list.values = std::move(distinct);
    // An empty list such as IN () gives no term.
    if (list.values.empty())
        return std::nullopt;
    return list;
}

} // namespace

std::vector<ColumnList> ColumnList::of(const SqlCondition &condition)
{
    const auto t = tokenize(condition.sql);
    // A condition that cannot be read, or is empty, gives no lists.
    if (!t || t->empty())
        return {};
    int params = 0;
    for (const Token &token : *t)
        params += token.kind == Token::Kind::Param ? 1 : 0;
    // The count of "?" must equal the bound values, so each token's parameter place indexes
    // condition.params; otherwise nothing.
    if (params != condition.params.size())
        return {};
    std::vector<Span> terms;
    if (!conjuncts(*t, 0, t->size(), terms))
        return {};
    std::vector<ColumnList> lists;
    // Each list term gives its own ColumnList. With "A" = ? AND "B" IN (1, 2) and ? bound to 5:
    // one list for "A" with value 5 and rest ("B" IN (1, 2)); one for "B" with 1 and 2 and rest
    // ("A" = ?) bound to 5.
    for (size_t k = 0; k < terms.size(); ++k) {
        auto list = listOf(condition.sql, *t, terms[k], condition.params);
        if (!list)
            continue;
        QStringList rest;
        for (size_t j = 0; j < terms.size(); ++j) {
            if (j == k)
                continue;
            // Each remaining term is put in parentheses, so joining them with AND keeps its
            // meaning; a condition of one term leaves the rest empty.
            rest << QLatin1Char('(') + textOf(condition.sql, *t, terms[j]) + QLatin1Char(')');
            list->rest.params << paramsOf(*t, terms[j], condition.params);
        }
        list->rest.sql = rest.join(QStringLiteral(" AND "));
        // The value sets of the condition are carried over as they are.
        list->rest.sets = condition.sets;
        lists.push_back(std::move(*list));
    }
    return lists;
}

} // namespace tarvo::data
