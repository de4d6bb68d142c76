#pragma once

#include <QList>
#include <QString>

namespace tarvo::mail {

// One address of an address list: the display name (may be empty) and the address itself.
struct MailAddress final {
    QString name;
    QString address;

    // An address that could smuggle a line or a second address into a command or a header.
    bool isSafe() const;

    // "a@b, "Doe, Jane" <c@d>; e@f": split at "," and ";" outside double quotes; each item is a
    // bare address or a name followed by the address in angle brackets. Empty items are skipped.
    static QList<MailAddress> parseList(const QString &list);
};

} // namespace tarvo::mail
