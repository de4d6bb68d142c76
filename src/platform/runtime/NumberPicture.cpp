/*
 * Reads the number part of a display picture (what follows the "N") into a NumberPicture, writes
 * integers and doubles through it, and reads typed text back. parse walks the picture once from
 * left to right: sign, fill, width, grouping sign, decimal sign with places, then a trailing sign
 * or closing parenthesis, then "B". Any character left over rejects the whole picture. Both format
 * overloads split a value into whole and fraction digit strings and hand them to compose, which
 * groups the digits, adds the sign and pads to the width.
 */
#include "platform/runtime/NumberPicture.h"

#include "platform/runtime/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvo {

namespace {

// Signs that may introduce the decimal places. "." is also a grouping sign, so parse tells the two
// apart by what follows it.
bool isDecimalSign(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('`') || c == QLatin1Char('\'') ||
           c == QLatin1Char('v') || c == QLatin1Char('V');
}

bool isGroupingSign(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
}

// Reads the digits at i and moves i past them. More than four digits gives -1, which parse rejects
// as a width or place count. It is only called where a digit is known to stand at i.
int readNumber(QStringView s, qsizetype &i)
{
    const qsizetype from = i;
    while (Text::digitAt(s, i))
        ++i;
    return i - from > 4 ? -1 : s.sliced(from, i - from).toInt();
}

// Maps a decimal sign to the character written: "." stays, "`" and "'" give a comma, and "v" or
// "V" give a null QChar. With a null QChar, compose writes no decimal character and deformat
// treats the last digits as implied decimals.
QChar decimalOf(QChar sign)
{
    if (sign == QLatin1Char('.'))
        return sign;
    if (sign == QLatin1Char('`') || sign == QLatin1Char('\''))
        return QLatin1Char(',');
    return {};
}

// Inserts the separator before every group of three digits counted from the right, so "1234567"
// with ',' gives "1,234,567". A null separator returns the digits unchanged.
QString grouped(const QString &digits, QChar separator)
{
    if (separator.isNull())
        return digits;
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

} // namespace

std::optional<NumberPicture> NumberPicture::parse(QStringView s)
{
    NumberPicture p;
    qsizetype i = 0;
    // A leading "-" or "(" fixes the sign style. The two exclude each other, and a trailing "-" is
    // later accepted only when neither was seen.
    if (i < s.size() && s[i] == QLatin1Char('-')) {
        p.m_sign = Sign::Leading;
        ++i;
    } else if (i < s.size() && s[i] == QLatin1Char('(')) {
        p.m_sign = Sign::Parentheses;
        ++i;
    }
    bool blankFill = false;
    // A "0" is a fill only when another digit follows it, so "05" is zero fill of width 5 while
    // "5" alone is just the width. "_" pads with blanks and is stored as a null fill; "*" is kept
    // as the pad character.
    if (i < s.size() && (s[i] == QLatin1Char('_') || s[i] == QLatin1Char('*') ||
                         (s[i] == QLatin1Char('0') && Text::digitAt(s, i + 1)))) {
        blankFill = s[i] == QLatin1Char('_');
        p.m_fill = blankFill ? QChar() : s[i];
        ++i;
    }
    if (!Text::digitAt(s, i))
        return std::nullopt;
    // The width counts every character of the result, including sign and separators. compose pads
    // up to it but never cuts.
    p.m_width = readNumber(s, i);
    if (p.m_width <= 0)
        return std::nullopt;

    // Zero and blank fill write the digits without separators unless a grouping sign asks.
    QChar grouping = p.m_fill == QLatin1Char('0') || blankFill ? QChar() : QChar(QLatin1Char(','));
    bool explicitGrouping = false;
    if (i < s.size() && isGroupingSign(s[i])) {
        // "9.2" are decimals, "9." and "9.`2" group with periods, a lone "-" is a trailing sign.
        const bool decimalsFollow = i + 1 < s.size() && isDecimalSign(s[i + 1]) && Text::digitAt(s, i + 2);
        const bool isDecimals = isDecimalSign(s[i]) && Text::digitAt(s, i + 1);
        // Only a sign taken here sets explicitGrouping, which stops the decimal-comma rule below
        // from replacing it. "_" asks for blanks between thousands.
        if (decimalsFollow || (!isDecimals && s[i] != QLatin1Char('-'))) {
            grouping = s[i] == QLatin1Char('_') ? QChar(QLatin1Char(' ')) : s[i];
            explicitGrouping = true;
            ++i;
        }
    }
    p.m_decimal = QLatin1Char('.');
    if (i < s.size() && isDecimalSign(s[i]) && Text::digitAt(s, i + 1)) {
        p.m_decimal = decimalOf(s[i]);
        ++i;
        // The number of places must be below the width: "5.5" and "5.7" are rejected, while "6.2"
        // is accepted.
        p.m_places = readNumber(s, i);
        if (p.m_places < 0 || p.m_places >= p.m_width)
            return std::nullopt;
    }
    // A decimal comma takes the period for thousands unless the picture names another sign.
    if (!explicitGrouping && p.m_decimal == QLatin1Char(',') && !grouping.isNull())
        grouping = QLatin1Char('.');
    // Periods between thousands leave the comma for decimals, also when reading a whole number.
    if (!grouping.isNull() && grouping == p.m_decimal)
        p.m_decimal = QLatin1Char(',');
    // Trace for "12`2": grouping starts as ',', the decimal sign gives ',', so grouping becomes
    // '.'. The value 1234.5 is then written as "1.234,50", padded to 12.
    p.m_grouping = grouping;

    // A trailing "-" is taken only when there is no leading sign. After "(" the picture must close
    // with ")".
    if (i < s.size() && s[i] == QLatin1Char('-') && p.m_sign == Sign::None) {
        p.m_sign = Sign::Trailing;
        ++i;
    } else if (p.m_sign == Sign::Parentheses) {
        if (i >= s.size() || s[i] != QLatin1Char(')'))
            return std::nullopt;
        ++i;
    }
    if (i < s.size() && s[i].toUpper() == QLatin1Char('B')) {
        p.m_blankWhenZero = true;
        ++i;
    }
    // Leftover characters, such as a second fill sign or letters, make the picture invalid.
    if (i != s.size())
        return std::nullopt;
    return p;
}

QString NumberPicture::format(qint64 value) const
{
    // Negating through quint64 keeps the magnitude of the most negative qint64, which has no
    // positive qint64 counterpart. Integers are not scaled: with two places, 12 is written as 12
    // followed by two zero decimals.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    return compose(value < 0, QString::number(magnitude), QString(m_places, QLatin1Char('0')));
}

QString NumberPicture::format(double value) const
{
    // Infinity and NaN are returned as QString::number writes them, without padding, sign style or
    // grouping.
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounding to the places happens here, before compose checks for zero. For example, -0.004
    // with two places becomes "0.00", so it shows with no minus and counts as zero for "B".
    const QString text = QString::number(std::fabs(value), 'f', m_places);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    return compose(value < 0, whole, fraction);
}

QString NumberPicture::compose(bool negative, const QString &whole, const QString &fraction) const
{
    auto hasNonZero = [](QStringView digits) {
        return std::any_of(digits.begin(), digits.end(),
                           [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
    };
    // Zero is judged on the digit strings, so a value that rounded to zero counts as zero too.
    const bool zero = !hasNonZero(whole) && !hasNonZero(fraction);
    if (zero && m_blankWhenZero)
        return {};
    negative = negative && !zero;

    QString body = grouped(whole, m_grouping);
    if (m_places > 0)
        body += (m_decimal.isNull() ? QString() : QString(m_decimal)) + fraction;

    QString before;
    QString after;
    // A picture without a sign still shows the minus: dropping it would show another number.
    if (negative && (m_sign == Sign::Leading || m_sign == Sign::None))
        before = QStringLiteral("-");
    else if (negative && m_sign == Sign::Trailing)
        after = QStringLiteral("-");
    else if (negative && m_sign == Sign::Parentheses) {
        before = QStringLiteral("(");
        after = QStringLiteral(")");
    }
    // Example: picture "-9" with -1234 gives before "-", body "1,234" and free 3, so the result is
    // "   -1,234". A body wider than the width is returned whole.
    const qsizetype free = m_width - (before.size() + body.size() + after.size());
    if (free <= 0)
        return before + body + after;
    // Zero fill goes between the sign and the digits ("-05" with -5 gives "-0005"); other fills go
    // before the sign.
    if (m_fill == QLatin1Char('0'))
        return before + QString(free, QLatin1Char('0')) + body + after;
    const QChar pad = m_fill.isNull() ? QLatin1Char(' ') : m_fill;
    return QString(free, pad) + before + body + after;
}

QVariant NumberPicture::deformat(QStringView text) const
{
    // Accepts every sign form whatever the picture's own style: parentheses, a leading or trailing
    // "-", or a leading "+". "(-5)" still gives a single minus.
    QString t = text.trimmed().toString();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2);
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    } else if (t.endsWith(QLatin1Char('-'))) {
        negative = true;
        t.chop(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t.remove(0, 1);
    }
    // Blanks and asterisks are dropped wherever they stand, so the padding that format writes
    // reads back.
    t.remove(QLatin1Char(' '));
    t.remove(QLatin1Char('*'));

    // With implied decimals (a null decimal), typed text is read with a period as the decimal
    // point.
    QChar decimal = m_decimal.isNull() ? QChar(QLatin1Char('.')) : m_decimal;
    QChar separator = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // "12.5" typed into a picture with a decimal comma (or the other way round) means 12,5; a
    // group of three digits after the sign reads as thousands.
    if (!t.contains(decimal) && t.count(separator) == 1 && t.size() - t.indexOf(separator) - 1 != 3)
        std::swap(decimal, separator);
    // Example with a decimal comma: "12.5" has no comma, one period and one digit after it, so the
    // signs swap and it reads 12.5. "1.234" has three digits after the period, so the period is
    // dropped as thousands and it reads 1234.
    t.remove(separator);
    if (!m_grouping.isNull() && m_grouping != decimal)
        t.remove(m_grouping);
    t.replace(decimal, QLatin1Char('.'));

    // After the replacements, a matching text holds only digits and at most one period. A second
    // point or any letter gives an invalid QVariant.
    static const QRegularExpression number(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch match = number.match(t);
    if (!match.hasMatch())
        return {};
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    // An empty text, which includes a lone sign, reads as zero of the picture's type. A lone "."
    // is rejected.
    if (whole.isEmpty() && fraction.isEmpty()) {
        if (!t.isEmpty())
            return {};
        return m_places > 0 ? QVariant(0.0) : QVariant(qint64(0));
    }
    // Whole numbers stay qint64 when the picture has no places. A value too large for qint64 falls
    // through to double.
    if (m_places == 0 && fraction.isEmpty()) {
        bool ok = false;
        const qint64 value = whole.toLongLong(&ok);
        if (ok)
            return negative ? -value : value;
    }
    double value = t.toDouble();
    // Example: with "v2" and typed "1234", the double 1234 is divided by 100 to give 12.34.
    if (m_decimal.isNull() && m_places > 0 && !t.contains(QLatin1Char('.')))
        value /= std::pow(10.0, m_places); // implied decimals: the last digits are the fraction
    return negative ? -value : value;
}

} // namespace tarvo
