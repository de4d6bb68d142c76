/*
 * Splits an address list into MailAddress items and judges whether an address can go into a
 * command line or header as it is. parseList() cuts the list at separators outside double quotes
 * and hands each piece to parseItem().
 */
#include "mail/mime/MailAddress.h"

namespace tarvo::mail {

namespace {

MailAddress parseItem(const QString &item)
{
    MailAddress a;
    // The last "<" and the first ">" after it enclose the address, and the text before it, with
    // its quotes removed, is the name. For example, "Doe, Jane" <c@d> gives the name Doe, Jane.
    // Without both brackets, the whole item is the address.
    const qsizetype open = item.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = open >= 0 ? item.indexOf(QLatin1Char('>'), open) : -1;
    if (open >= 0 && close > open) {
        a.address = item.mid(open + 1, close - open - 1).trimmed();
        QString name = item.left(open).trimmed();
        name.remove(QLatin1Char('"'));
        a.name = name.trimmed();
    } else {
        a.address = item.trimmed();
    }
    return a;
}

} // namespace

bool MailAddress::isSafe() const
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QChar(0) || c.isSpace())
            return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QList<MailAddress> MailAddress::parseList(const QString &list)
{
    QList<MailAddress> out;
    QString item;
    bool quoted = false;
    auto take = [&] {
        if (!item.trimmed().isEmpty())
            out << parseItem(item);
        item.clear();
    };
    for (const QChar c : list) {
        // Quote characters are kept in the item; parseItem() strips them from the name.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            take();
            continue;
        }
        item += c;
    }
    // The text after the last separator becomes the last item; ",,", a trailing "," or an empty
    // list adds nothing.
    take();
    return out;
}

} // namespace tarvo::mail
