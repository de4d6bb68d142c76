/*
 * Holds the process-wide PictureLocale behind a mutex and builds locales from fixed English and
 * German sets or from a QLocale. current returns a copy taken under the lock, and setCurrent
 * replaces the whole value under it, so a reader never sees half of an update. The stored locale
 * starts as english() on first use. fromLocale starts from the English or German set and replaces
 * only the two date formats, with the QLocale's formats rewritten by pictureFormat.
 */
#include "platform/runtime/PictureLocale.h"

#include "platform/runtime/DayDate.h"

#include <mutex>

namespace tarvo {

namespace {

std::mutex &localeMutex()
{
    static std::mutex mutex;
    return mutex;
}

PictureLocale &currentLocale()
{
    // A function-local static is initialised once on first use, so the default exists before any
    // setCurrent.
    static PictureLocale locale = PictureLocale::english();
    return locale;
}

// A Qt date format in the letters that the pictures use: quoted text taken as it stands (our
// patterns have no quoting, so letters in it are dropped) and a two-digit year made four-digit.
QString pictureFormat(const QString &format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A doubled apostrophe writes one apostrophe, inside or outside quotes. A single
        // apostrophe only toggles quoting and is not written.
        if (c == QLatin1Char('\'')) {
            if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                out += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        // Quoted letters are dropped because they would be read as pattern letters; quoted blanks
        // and punctuation stay.
        if (quoted) {
            if (!c.isLetter())
                out += c;
            continue;
        }
        // A run of y of any length becomes yyyy, so "M/d/yy" gives "M/d/yyyy".
        if (c == QLatin1Char('y')) {
            qsizetype n = 1;
            while (i + n < format.size() && format[i + n] == c)
                ++n;
            out += QStringLiteral("yyyy");
            i += n - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

PictureLocale PictureLocale::fromLocale(const QLocale &locale)
{
    // The C locale keeps english() whole, including its date formats.
    if (locale.language() == QLocale::C)
        return english();
    // Only a German locale gets German names. The time formats stay HH:mm and HH:mm:ss whatever
    // the locale.
    PictureLocale result = locale.language() == QLocale::German ? german() : english();
    result.shortDate = pictureFormat(locale.dateFormat(QLocale::ShortFormat));
    result.longDate = pictureFormat(locale.dateFormat(QLocale::LongFormat));
    return result;
}

PictureLocale PictureLocale::english()
{
    using L = DayDate::Language;
    return PictureLocale{QStringLiteral("MM/dd/yyyy"),    QStringLiteral("dddd, MMMM d, yyyy"),
                         QStringLiteral("HH:mm"),         QStringLiteral("HH:mm:ss"),
                         DayDate::monthNames(L::English), DayDate::shortMonthNames(L::English),
                         DayDate::dayNames(L::English)};
}

PictureLocale PictureLocale::german()
{
    using L = DayDate::Language;
    return PictureLocale{QStringLiteral("dd.MM.yyyy"),   QStringLiteral("dddd, d. MMMM yyyy"),
                         QStringLiteral("HH:mm"),        QStringLiteral("HH:mm:ss"),
                         DayDate::monthNames(L::German), DayDate::shortMonthNames(L::German),
                         DayDate::dayNames(L::German)};
}

PictureLocale PictureLocale::current()
{
    std::lock_guard lock(localeMutex());
    return currentLocale();
}

void PictureLocale::setCurrent(const PictureLocale &locale)
{
    std::lock_guard lock(localeMutex());
    currentLocale() = locale;
}

} // namespace tarvo
