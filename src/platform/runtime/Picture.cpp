/*
 * Parses display pictures that start with a letter (S, N, D, T) and formats values with them or
 * reads them back. parse fills only the members of the kind it recognises and leaves the kind
 * Invalid on any error; format and deformat then pass the value through as plain text. Number
 * pictures delegate to NumberPicture. Date and time pictures turn their number into a pattern,
 * from a fixed table or from the PictureLocale, and hand it to DateTimePattern. Values of any
 * QVariant type first go through numericOf, which turns them into one whole or floating value.
 */
#include "platform/runtime/Picture.h"

#include "platform/runtime/DateTimePattern.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Text.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace tarvo {

namespace {

// A value as the number that a numeric, date or time picture shows.
struct Numeric {
    // False when a value could not be read as a number; callers then show the value's own text.
    bool ok = true;
    // Set for doubles, floats and strings that only parse as a double. real then holds the value;
    // otherwise whole does.
    bool floating = false;
    qint64 whole = 0;
    double real = 0;
};

Numeric numericOf(const QVariant &value)
{
    // An invalid or null QVariant, or a blank string, gives a valid zero.
    Numeric n;
    if (!value.isValid() || value.isNull())
        return n;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        n.floating = true;
        n.real = value.toDouble();
        return n;
    case QMetaType::QDate:
        // QDate and QTime become the same day numbers and time values that the pictures take as
        // integers.
        n.whole = DayDate::fromDate(value.toDate());
        return n;
    case QMetaType::QTime:
        n.whole = DayDate::fromTime(value.toTime());
        return n;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return n;
        // A string is tried as an integer first, so "12" stays exact. "12.5" falls back to double,
        // and text that is neither leaves ok false.
        n.whole = text.toLongLong(&n.ok);
        if (!n.ok) {
            n.real = text.toDouble(&n.ok);
            n.floating = true;
        }
        return n;
    }
    default:
        // Integer and all other types go through QVariant::toLongLong, which reports failure
        // through ok.
        n.whole = value.toLongLong(&n.ok);
        return n;
    }
}

qint64 wholeOf(const Numeric &n)
{
    if (!n.floating)
        return n.whole;
    // Doubles are cut toward zero, so 45000.9 gives 45000. A non-finite value, or one beyond ±9e18
    // where qint64 ends, gives 0.
    return std::isfinite(n.real) && std::fabs(n.real) < 9e18 ? static_cast<qint64>(n.real) : 0;
}

// Separator signs of date and time pictures: "`" and "'" give a comma, "_" gives a blank, and "."
// and "-" stand for themselves. Any other character gives null and is not consumed, so parse then
// rejects the picture unless that character is "B".
QChar separatorOf(QChar sign)
{
    if (sign == QLatin1Char('`') || sign == QLatin1Char('\''))
        return QLatin1Char(',');
    if (sign == QLatin1Char('_'))
        return QLatin1Char(' ');
    if (sign == QLatin1Char('.') || sign == QLatin1Char('-'))
        return sign;
    return {};
}

// The fixed date and time pictures, "/" and ":" standing for the separator.
const char *const DatePatterns[] = {"",           "MM/dd/yy",   "MM/dd/yyyy", "MMM dd,yyyy", "MMMM dd, yyyy",
                                    "dd/MM/yy",   "dd/MM/yyyy", "dd MMM yy",  "dd MMM yyyy", "yy/MM/dd",
                                    "yyyy/MM/dd", "yyMMdd",     "yyyyMMdd",   "MM/yy",       "MM/yyyy",
                                    "yy/MM",      "yyyy/MM"};
// Index 0 is empty in both tables and parse never selects it. Formats 17 and 18 for dates, and 7
// and 8 for times, lie beyond the tables and take the locale's formats in pattern.
const char *const TimePatterns[] = {"", "HH:mm", "HHmm", "hh:mmAP", "HH:mm:ss", "HHmmss", "hh:mm:ssAP"};

// Without the leading-zero sign, the fixed pictures show a leading day, month or hour below 10
// with a blank in place of the zero, so that the columns stay aligned.
QString blankLeadingZero(QString text, const QString &pattern)
{
    // Only the first two characters are checked, and only when a non-letter follows them. With
    // "MM/dd/yy", a text starting "05/" becomes " 5/", while "yyMMdd" and "HHmm" are left
    // unchanged.
    if (pattern.size() <= 2 || pattern[2].isLetter() || !text.startsWith(QLatin1Char('0')))
        return text;
    const QStringView lead = QStringView(pattern).left(2);
    if (lead == u"MM" || lead == u"dd" || lead == u"HH" || lead == u"hh")
        text[0] = QLatin1Char(' ');
    return text;
}

} // namespace

Picture Picture::parse(QStringView text)
{
    Picture p;
    QStringView t = text.trimmed();
    // The "@" and the letter case are optional, so "@D6", "d6" and " D6 " all read the same.
    if (t.startsWith(QLatin1Char('@')))
        t = t.sliced(1);
    if (t.isEmpty())
        return p;
    const QChar letter = t[0].toUpper();
    const QStringView rest = t.sliced(1);

    if (letter == QLatin1Char('S')) {
        bool ok = false;
        // More than six characters are rejected before toInt. The digit check refuses a sign that
        // toInt would accept, as in "S+5".
        const int width = rest.size() <= 6 ? rest.toInt(&ok) : 0;
        if (ok && width > 0 && Text::digitAt(rest, 0)) {
            p.m_kind = Kind::String;
            p.m_width = width;
        }
        return p;
    }
    if (letter == QLatin1Char('N')) {
        // A failed number parse leaves the kind Invalid and the optional empty.
        p.m_number = NumberPicture::parse(rest);
        if (p.m_number)
            p.m_kind = Kind::Number;
        return p;
    }
    if (letter != QLatin1Char('D') && letter != QLatin1Char('T'))
        return p;

    // [0] number [separator] [B]
    qsizetype i = 0;
    // Grammar: an optional "0" for leading zeros (only when a digit follows), one or two digits
    // for the format, one separator sign, then "B". "D017B" gives leading zero, format 17 and
    // blank when zero; "D123" reads format 12 and fails on the leftover "3".
    p.m_leadingZero = rest.startsWith(QLatin1Char('0')) && Text::digitAt(rest, 1);
    if (p.m_leadingZero)
        ++i;
    const qsizetype from = i;
    while (Text::digitAt(rest, i) && i - from < 2)
        ++i;
    p.m_format = rest.sliced(from, i - from).toInt();
    if (i < rest.size() && !separatorOf(rest[i]).isNull())
        p.m_separator = separatorOf(rest[i++]);
    if (i < rest.size() && rest[i].toUpper() == QLatin1Char('B')) {
        p.m_blankWhenZero = true;
        ++i;
    }
    // Dates have formats 1 to 18 and times 1 to 8. Anything else, including a missing number
    // (format 0), keeps the picture Invalid.
    const int last = letter == QLatin1Char('D') ? 18 : 8;
    if (i == rest.size() && p.m_format >= 1 && p.m_format <= last)
        p.m_kind = letter == QLatin1Char('D') ? Kind::Date : Kind::Time;
    return p;
}

int Picture::width() const
{
    if (m_kind == Kind::String)
        return m_width;
    return m_number ? m_number->width() : 0;
}

QString Picture::pattern(const PictureLocale &locale) const
{
    QString result;
    if (m_kind == Kind::Date) {
        if (m_format == 17 || m_format == 18)
            result = m_format == 17 ? locale.shortDate : locale.longDate;
        else
            result = QString::fromLatin1(DatePatterns[m_format]);
        // The separator replaces every "/" for dates, or every ":" for times, including those in
        // the locale's formats.
        if (!m_separator.isNull())
            result.replace(QLatin1Char('/'), m_separator);
    } else {
        if (m_format == 7 || m_format == 8)
            result = m_format == 7 ? locale.shortTime : locale.longTime;
        else
            result = QString::fromLatin1(TimePatterns[m_format]);
        if (!m_separator.isNull())
            result.replace(QLatin1Char(':'), m_separator);
    }
    // Leading zeros rewrite only the locale formats here. For fixed formats they just stop
    // blankLeadingZero from blanking.
    if (m_leadingZero && (m_format == 17 || m_format == 18 || m_format == 7 || m_format == 8))
        result = DateTimePattern::withTwoDigits(result);
    return result;
}

QString Picture::formatDate(const QVariant &value, const PictureLocale &locale) const
{
    const Numeric n = numericOf(value);
    const qint64 day = wholeOf(n);
    // Text that is no number, and negative days, fall back to the value's plain text.
    if (!n.ok || day < 0)
        return value.toString();
    if (day == 0 && m_blankWhenZero)
        return {};
    // Without "B", day 0 is written as this fixed date instead of being converted by DayDate.
    const QDate date = day == 0 ? QDate(1800, 12, 28) : DayDate::toDate(day);
    if (!date.isValid())
        return value.toString();
    const QString p = pattern(locale);
    const QString text = DateTimePattern::formatDate(date, p, locale);
    const bool fixed = m_format != 17 && m_format != 18;
    return fixed && !m_leadingZero ? blankLeadingZero(text, p) : text;
}

QString Picture::formatTime(const QVariant &value, const PictureLocale &locale) const
{
    const Numeric n = numericOf(value);
    const qint64 time = wholeOf(n);
    if (!n.ok || time < 0)
        return value.toString();
    if (time == 0 && m_blankWhenZero)
        return {};
    const QString p = pattern(locale);
    // Time values are hundredths since midnight plus one, so one is taken off. 360001 writes as
    // 01:00:00 with "HH:mm:ss", and 0 (no time) writes as midnight.
    const QString text = DateTimePattern::formatTime(std::max<qint64>(time - 1, 0), p);
    const bool fixed = m_format != 7 && m_format != 8;
    return fixed && !m_leadingZero ? blankLeadingZero(text, p) : text;
}

QString Picture::format(const QVariant &value, const PictureLocale &locale) const
{
    switch (m_kind) {
    case Kind::String:
        // Text::cutTo receives the declared width.
        return Text::cutTo(value.toString(), m_width);
    case Kind::Number: {
        // An invalid or null value formats as zero. A string that is no number shows as it is.
        const Numeric n = numericOf(value);
        if (!n.ok)
            return value.toString();
        // Doubles go to the floating overload, which rounds them to the places. Integers get zero
        // decimals appended.
        return n.floating ? m_number->format(n.real) : m_number->format(n.whole);
    }
    case Kind::Date:
        return formatDate(value, locale);
    case Kind::Time:
        return formatTime(value, locale);
    case Kind::Invalid:
        break;
    }
    return value.toString();
}

QVariant Picture::deformat(QStringView text, const PictureLocale &locale) const
{
    switch (m_kind) {
    case Kind::String:
        return Text::fit(text, m_width);
    case Kind::Number:
        return m_number->deformat(text);
    case Kind::Date: {
        // Empty text reads as 0, the value that "B" writes as empty. Other text that does not give
        // a positive day gives an invalid QVariant.
        if (text.trimmed().isEmpty())
            return qint64(0);
        // DayDate's current day is passed to parseDate along with the pattern this picture writes.
        const QDate today = DayDate::toDate(DayDate::today());
        const auto date = DateTimePattern::parseDate(text, pattern(locale), locale, today);
        const qint64 day = date ? DayDate::fromDate(*date) : 0;
        return day > 0 ? QVariant(day) : QVariant();
    }
    case Kind::Time: {
        if (text.trimmed().isEmpty())
            return qint64(0);
        // parseTime gets only the text, not the pattern. One is added back to turn hundredths into
        // a time value.
        const auto hundredths = DateTimePattern::parseTime(text);
        return hundredths ? QVariant(*hundredths + 1) : QVariant();
    }
    case Kind::Invalid:
        break;
    }
    // Invalid pictures return the text unchanged.
    return text.toString();
}

QString Picture::format(const QVariant &value, const QString &picture)
{
    // The picture is parsed anew on every call; callers formatting many values can parse once and
    // keep the Picture.
    return parse(picture).format(value, PictureLocale::current());
}

QVariant Picture::deformat(QStringView text, const QString &picture)
{
    return parse(picture).deformat(text, PictureLocale::current());
}

} // namespace tarvo
