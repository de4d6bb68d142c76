#pragma once

#include "platform/data/Record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo::data {
class Session;
}

namespace tarvo::core {

// What a filling reads: the records of the calling context and the look-ups behind a few
// placeholders. Anything left empty simply leaves its placeholders as written.
struct PlaceholderSources final {
    data::Record issue;           // Bugs
    data::Record customer;        // Customer
    data::Record customerProgram; // CustomerPrograms
    data::Record program;         // Programs
    data::Record rule;            // EMailEvents
    data::Record release;         // Releases
    data::Record contact;         // CustomerContacts
    // The program's name for "^BUG:PRGNAME^"; nullopt when there is no such program.
    std::function<std::optional<QString>(qint64 programId)> programName;
    // A user's name from the initials; empty when the access system knows no such user.
    std::function<QString(const QString &initials)> userName;
    // The licences a mass mail's customer bought of its program ("^REC:PURCHASEDLICENSES^").
    std::function<qint64()> purchasedLicenses;
    qint32 today = 0; // day number for "^DATE^"; 0: today
    qint32 clock = 0; // time for "^TIME^"; 0: now

    // The look-ups on the session's files and the access system, with `issue` as the one record:
    // what an issue's mail is filled from.
    static PlaceholderSources forIssue(data::Session &session, const data::Record &issue);
};

// ReplaceTemplateVariables: fills the placeholders written between carets ("^BUG:STATUS^",
// "^CUS:LASTNAME^", "^DATE^" ...) that the mode knows, in any letter case, with the formatted
// values. A value that holds placeholders is filled too, but a placeholder is never filled
// inside its own value, so no text can make the filling run on; a placeholder the mode does
// not know, or whose value cannot be found, stays visible as written. Into HTML the values go
// escaped, so that a value cannot add markup.
class TemplateVariables final {
  public:
    enum Mode {
        Issue = 1,
        CustomerProgram = 2,
        Program = 3,
        Rule = 4,
        MassMailToCustomer = 5,
        MassMailToContact = 6,
    };
    enum class Markup { Text, Html };
    static constexpr int MaxLength = 16384;

    static QString fill(int mode, const QString &text, const PlaceholderSources &sources,
                        Markup markup = Markup::Text);

    // The placeholders of one mode looked up once for many fillings. Each filling reads the values
    // from `sources` as they are at that moment, so one filler serves recipient after recipient
    // when the caller changes the records in `sources` between fillings; `sources` must outlive it.
    class Filler final {
      public:
        Filler(int mode, const PlaceholderSources &sources);
        ~Filler();
        Filler(const Filler &) = delete;
        Filler &operator=(const Filler &) = delete;
        QString fill(const QString &text, Markup markup = Markup::Text) const;

        class Table; // the placeholders and how each reads its value

      private:
        std::unique_ptr<Table> m_table;
    };

    // The placeholders a mode knows, in the order the field picker lists them, "^DATE^" and
    // "^TIME^" last. Issue placeholders come from the issue layout.
    static QStringList names(int mode, const data::LayoutPtr &issues = nullptr);
    // The issue's fields a user picks from for a mail or a rule, in the picker's order.
    static QStringList issueFieldNames();
};

} // namespace tarvo::core
