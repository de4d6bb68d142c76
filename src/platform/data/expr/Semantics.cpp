/*
 * Implements the value rules that evaluation and SQL compilation share: reading and printing
 * decimal numbers, clipping trailing blanks, comparing texts by code point or by the list
 * collation, clamping character positions, and converting a Value between text, number and truth.
 * compareMode picks how a comparison treats its operands from their static types, and holds then
 * turns an ordering result into the comparison's outcome.
 */
#include "platform/data/expr/Semantics.h"

#include "platform/data/TextCollation.h"

#include <QRegularExpression>

#include <cmath>

namespace tarvo::data::expr::semantics {

std::optional<double> parseNumber(const QString &text)
{
    // Accepts "12", " -3.5 ", "5." and ".5"; rejects "", "1e3", "1,5" and "0x1F".
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return text.trimmed().toDouble();
}

QString numberText(double number)
{
    // The 1e15 bound keeps the qint64 cast exact and matches the 15-digit limit in
    // printedWholeNumber. For example, 3.0 prints "3", -0.0 prints "0", and 2.5 goes through 'g'
    // as "2.5".
    if (std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

std::optional<qint64> printedWholeNumber(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    // numberText prints whole numbers below 1e15 as digits: at most 15, no leading zero, no "-0".
    if (digits.isEmpty() || digits.size() > 15 || (digits.front() == u'0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    qint64 n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // At most 15 digits, so n stays below 1e15 and cannot overflow.
        n = n * 10 + (c.unicode() - u'0');
    }
    return negative ? -n : n;
}

QString clip(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ')
        --n;
    return text.left(n);
}

int compareText(const QString &a, const QString &b)
{
    // Code points, not UTF-16 units, so a character above U+FFFF sorts after U+E000–U+FFFF, as it
    // does in UTF-8 byte order.
    const QList<uint> x = clip(a).toUcs4();
    const QList<uint> y = clip(b).toUcs4();
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    // When one text is a prefix of the other, the shorter comes first: "ab" < "abc", while "ab  "
    // equals "ab".
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

int orderText(const QString &a, const QString &b)
{
    return TextCollation::compare(clip(a), clip(b));
}

bool isOrdering(Op op)
{
    return op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge;
}

qint64 position(double value)
{
    // Checked before the cast, because converting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    const double whole = std::floor(value);
    // Clamped before the cast, so 1e20 gives kMaxPosition rather than an out-of-range conversion;
    // floor makes -0.5 become -1.
    if (whole >= double(kMaxPosition))
        return kMaxPosition;
    if (whole <= -double(kMaxPosition))
        return -kMaxPosition;
    return qint64(whole);
}

QString asText(const Value &v)
{
    switch (v.type) {
    case Type::Text:
        return v.text;
    case Type::Number:
        return numberText(v.number);
    case Type::Bool:
        return v.flag ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {};
}

double asNumber(const Value &v)
{
    switch (v.type) {
    case Type::Text:
        // "abc" gives 0 and " 7 " gives 7.
        return parseNumber(v.text).value_or(0);
    case Type::Number:
        return v.number;
    case Type::Bool:
        return v.flag ? 1 : 0;
    }
    return 0;
}

bool asBool(const Value &v)
{
    switch (v.type) {
    case Type::Text:
        // A text of only blanks, such as "   ", is false.
        return !clip(v.text).isEmpty();
    case Type::Number:
        return v.number != 0;
    case Type::Bool:
        return v.flag;
    }
    return false;
}

QVariant toVariant(const Value &v)
{
    switch (v.type) {
    case Type::Text:
        return v.text;
    case Type::Number:
        return v.number;
    case Type::Bool:
        return v.flag;
    }
    return {};
}

CompareMode compareMode(const Node &left, const Node &right)
{
    const bool lt = left.type == Type::Text;
    const bool rt = right.type == Type::Text;
    // Two texts compare as text; two non-texts (numbers or truths) compare as numbers.
    if (lt == rt)
        return lt ? CompareMode::Text : CompareMode::Number;
    // A constant text beside a number leaves the choice to its value; a computed text forces a
    // text comparison.
    if (lt)
        return left.constant ? CompareMode::ConstTextLeft : CompareMode::Text;
    return right.constant ? CompareMode::ConstTextRight : CompareMode::Text;
}

bool holds(Op op, int order)
{
    switch (op) {
    case Op::Eq:
        return order == 0;
    case Op::Ne:
        return order != 0;
    case Op::Lt:
        return order < 0;
    case Op::Le:
        return order <= 0;
    case Op::Gt:
        return order > 0;
    case Op::Ge:
        return order >= 0;
    default:
        return false;
    }
}

} // namespace tarvo::data::expr::semantics
