/*
 * Replaces caret-delimited placeholders such as ^PRG:PRGNAME^ in a template with values from the
 * records and callbacks of a PlaceholderSources. Filler::Table builds, per template mode, a map
 * from each upper-case placeholder to a resolver evaluated only at fill time, together with the
 * placeholders' order. fillText scans a text, resolves each token regardless of case and expands
 * carets inside values recursively. Filler keeps one table for repeated fills and returns either
 * plain text or text whose inserted values are HTML-escaped; names lists a mode's placeholders,
 * and PlaceholderSources::forIssue supplies the program and user lookups an issue needs.
 */
#include "core/placeholders/TemplateVariables.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"

#include <QHash>
#include <QSet>

namespace tarvo::core {

namespace {

// A value that keeps expanding placeholders stops here; its deepest placeholders stay visible.
constexpr int kMaxDepth = 8;

// Customer fields offered as CUS:<name> in CustomerProgram mode, read from the customer record.
const char *const kCustomer[] = {"ID",
                                 "SEARCHNAME",
                                 "LASTCONTACT",
                                 "IDENTIFIER",
                                 "STATUS",
                                 "ADDRESS",
                                 "FIRSTNAME",
                                 "LASTNAME",
                                 "DEPARTMENT",
                                 "ADDRESS1",
                                 "ADDRESS2",
                                 "CITY",
                                 "STATE",
                                 "ZIP",
                                 "PROVINCE",
                                 "COUNTRY",
                                 "PHONE",
                                 "FAX",
                                 "MOBILE",
                                 "PAGER",
                                 "EMAIL",
                                 "WEB",
                                 "SOURCE",
                                 "NOTES",
                                 "HARDWARE",
                                 "OPERATINGSYSTEM",
                                 "OPERATINGSYSTEMSERVICEPACK",
                                 "NETWORK",
                                 "NETWORKTYPE",
                                 "ENVIRONMENTTEXT",
                                 "DIRECTION",
                                 "CREATEDATE",
                                 "CREATEDBY",
                                 "CHANGEDDATE",
                                 "CHANGEDBY"};
// Fields offered as CUP:<name> from the customer-program record; the license count and the two
// prices are added again in build with fixed pictures.
const char *const kCustomerProgram[] = {"ID",
                                        "PRGID",
                                        "PURCHASEDDATE",
                                        "PURCHASEDLICENSES",
                                        "PURCHASEDPRICE",
                                        "PURCHASEDCURRENCY",
                                        "REGCODE",
                                        "CONTRACTTYPE",
                                        "CONTRACTVALIDFROM",
                                        "CONTRACTVALIDTO",
                                        "CONTRACTPRICE",
                                        "CONTRACTCURRENCY",
                                        "CONTRACTPERIOD",
                                        "NOTES"};
// PRG:<name> fields of the program record, used in Program mode and in both mass-mail modes.
const char *const kProgram[] = {"PRGNAME", "HOMEPAGE", "STATUS", "DESCRIPTION"};
const char *const kRule[] = {"CATEGORY",    "DESCRIPTION",  "EVENTFIELD",    "EVENTVALUE",
                             "EVENTINSERT", "EMAILFORMAT",  "EMAILPRIORITY", "EMAILADDRESS",
                             "EMAILCC",     "EMAILSUBJECT", "EMAILTEXT"};
const char *const kRelease[] = {"RELEASE", "RELEASEDATE", "DESCRIPTION"};
// REC:<name> fields, read from the customer or the contact record depending on the mass-mail mode.
const char *const kRecipient[] = {"ADDRESS", "FIRSTNAME", "LASTNAME", "DEPARTMENT", "ADDRESS1", "ADDRESS2",
                                  "CITY",    "STATE",     "ZIP",      "PROVINCE",   "COUNTRY",  "PHONE",
                                  "FAX",     "MOBILE",    "PAGER",    "EMAIL",      "WEB"};
// Issue placeholders filled from other records: the program's name, and the user's name behind each
// field of initials ("ResponsibleUserName" from "Responsible").
const char *const kProgramName = "PrgName";
// Each name without its last 8 characters is the issue field that holds initials:
// RESPONSIBLEUSERNAME gives RESPONSIBLE.
const char *const kUserNames[] = {"ResponsibleUserName", "FixedByUserName", "VerifiedByUserName"};

// Names ending in DATE, plus three named fields, get the date picture when no picture is given.
bool isDateField(const QString &name)
{
    return name.endsWith(QLatin1String("DATE")) || name == QLatin1String("LASTCONTACT") ||
           name == QLatin1String("CONTRACTVALIDFROM") || name == QLatin1String("CONTRACTVALIDTO");
}

// Exact names only; they get the time picture when no picture is given.
bool isTimeField(const QString &name)
{
    static const QSet<QString> times = {QStringLiteral("STARTTIME"), QStringLiteral("ENDTIME"),
                                        QStringLiteral("CREATETIME"), QStringLiteral("CHANGEDTIME"),
                                        QStringLiteral("CREATEDTIME")};
    return times.contains(name);
}

// A field's value as the placeholder shows it; nullopt when the record lacks the field.
std::optional<QString> fieldValue(const data::Record &record, const QString &field,
                                  QString picture = QString())
{
    // nullopt rather than empty text, so fillText keeps the placeholder as written.
    if (!record.isValid())
        return std::nullopt;
    const int index = record.layout().fieldIndex(field);
    if (index < 0)
        return std::nullopt;
    const data::FieldDecl &decl = record.layout().field(index);
    const QVariant value = record.value(index);
    // An explicit picture skips the choice by type, even for text fields. Text types come back
    // clipped; other types pick a picture by type or by field name, and every formatted result is
    // trimmed.
    if (picture.isEmpty()) {
        switch (decl.type) {
        case data::FieldType::String:
        case data::FieldType::CString:
        case data::FieldType::Memo:
            return Text::clip(value.toString());
        case data::FieldType::Byte:
            picture = QStringLiteral("@n3");
            break;
        default:
            picture = isDateField(field)   ? QStringLiteral("@D017B")
                      : isTimeField(field) ? QStringLiteral("@T08B")
                                           : QStringLiteral("@n-14");
            break;
        }
    }
    return Picture::format(value, picture).trimmed();
}

using Resolver = std::function<std::optional<QString>()>;

} // namespace

// Maps each ^NAME^ key to a resolver. Resolvers hold `this` and read m_s, a reference, so the
// PlaceholderSources must outlive the table and any Filler owning one.
class TemplateVariables::Filler::Table final {
  public:
    Table(int mode, const PlaceholderSources &s) : m_s(s) { build(mode); }
    const Resolver *find(const QString &upperName) const
    {
        auto it = m_entries.constFind(upperName);
        return it == m_entries.constEnd() ? nullptr : &it.value();
    }
    // Keys in first-added order, as names() returns them.
    QStringList order;

  private:
    // Adding a key twice keeps its first place in `order` but replaces the resolver; build uses
    // this to give some fields their own picture.
    void add(const QString &name, Resolver r)
    {
        const QString key = QLatin1Char('^') + name + QLatin1Char('^');
        if (!m_entries.contains(key))
            order << key;
        m_entries.insert(key, std::move(r));
    }
    // The record pointer is captured, not the record, so each resolver reads whatever the record
    // holds when it runs.
    void fields(const QString &prefix, const data::Record *record, const char *const *names, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const QString field = QLatin1String(names[i]);
            add(prefix + QLatin1Char(':') + field, [record, field] { return fieldValue(*record, field); });
        }
    }
    void build(int mode);

    const PlaceholderSources &m_s;
    QHash<QString, Resolver> m_entries;
};

void TemplateVariables::Filler::Table::build(int mode)
{
    const auto bug = QStringLiteral("BUG");
    switch (mode) {
    case TemplateVariables::Issue: {
        if (m_s.issue.isValid()) {
            const data::RecordLayout &layout = m_s.issue.layout();
            // Every field of the issue layout becomes BUG:<FIELD>, except catalogued fields not
            // marked for placeholders; fields the catalog does not know are offered too, and ID
            // gets its own picture.
            for (int i = 0; i < layout.fieldCount(); ++i) {
                const IssueField *known = issueField(layout.field(i).name);
                if (known && !known->usedBy(IssueField::Placeholder))
                    continue;
                const QString field = layout.field(i).name.toUpper();
                const QString picture = field == QLatin1String("ID") ? QStringLiteral("@n_7") : QString();
                add(bug + QLatin1Char(':') + field,
                    [this, field, picture] { return fieldValue(m_s.issue, field, picture); });
            }
        }
        add(bug + QLatin1Char(':') + QString::fromLatin1(kProgramName).toUpper(),
            [this]() -> std::optional<QString> {
                // Without an issue or a program lookup the result is nullopt, so the placeholder
                // stays as written.
                if (!m_s.issue.isValid() || !m_s.programName)
                    return std::nullopt;
                return m_s.programName(m_s.issue.integer(QStringLiteral("PrgID")));
            });
        for (const char *user : kUserNames) {
            const QString name = QString::fromLatin1(user).toUpper();
            const QString initialsField = name.chopped(8);
            add(bug + QLatin1Char(':') + name, [this, initialsField]() -> std::optional<QString> {
                if (!m_s.issue.isValid())
                    return std::nullopt;
                const QString initials = Text::clip(m_s.issue.text(initialsField)).trimmed();
                // Unlike the program name, blank initials or a missing lookup give empty text, so
                // the placeholder disappears.
                return initials.isEmpty() || !m_s.userName ? QString() : m_s.userName(initials);
            });
        }
        break;
    }
    case TemplateVariables::CustomerProgram:
        fields(QStringLiteral("CUS"), &m_s.customer, kCustomer, std::size(kCustomer));
        fields(QStringLiteral("CUP"), &m_s.customerProgram, kCustomerProgram, std::size(kCustomerProgram));
        // Re-added with their own pictures; add keeps the place these keys got from the fields
        // call above.
        add(QStringLiteral("CUP:PURCHASEDLICENSES"), [this] {
            return fieldValue(m_s.customerProgram, QStringLiteral("PURCHASEDLICENSES"),
                              QStringLiteral("@N3"));
        });
        for (const char *price : {"PURCHASEDPRICE", "CONTRACTPRICE"}) {
            const QString field = QLatin1String(price);
            add(QStringLiteral("CUP:") + field,
                [this, field] { return fieldValue(m_s.customerProgram, field, QStringLiteral("@n12`2")); });
        }
        break;
    case TemplateVariables::Program:
        fields(QStringLiteral("PRG"), &m_s.program, kProgram, std::size(kProgram));
        break;
    case TemplateVariables::Rule:
        fields(QStringLiteral("EME"), &m_s.rule, kRule, std::size(kRule));
        break;
    case TemplateVariables::MassMailToCustomer:
    case TemplateVariables::MassMailToContact: {
        fields(QStringLiteral("PRG"), &m_s.program, kProgram, std::size(kProgram));
        fields(QStringLiteral("REL"), &m_s.release, kRelease, std::size(kRelease));
        const data::Record *recipient =
            mode == TemplateVariables::MassMailToCustomer ? &m_s.customer : &m_s.contact;
        fields(QStringLiteral("REC"), recipient, kRecipient, std::size(kRecipient));
        // Only customer mail offers the license count, taken from a callback; without one the
        // placeholder stays as written.
        if (mode == TemplateVariables::MassMailToCustomer)
            add(QStringLiteral("REC:PURCHASEDLICENSES"), [this]() -> std::optional<QString> {
                if (!m_s.purchasedLicenses)
                    return std::nullopt;
                return QString::number(m_s.purchasedLicenses());
            });
        break;
    }
    // An unknown mode offers only DATE and TIME.
    default:
        break;
    }
    // DATE and TIME exist in every mode; a non-zero today or clock in the sources replaces the
    // system's current value.
    add(QStringLiteral("DATE"), [this]() -> std::optional<QString> {
        const qint32 day = m_s.today ? m_s.today : qint32(DayDate::today());
        return Picture::format(day, QStringLiteral("@D017B")).trimmed();
    });
    add(QStringLiteral("TIME"), [this]() -> std::optional<QString> {
        const qint32 time = m_s.clock ? m_s.clock : qint32(DayDate::clock());
        return Picture::format(time, QStringLiteral("@T07B")).trimmed();
    });
}

namespace {

// Fills the placeholders of `text`; `open` holds those whose values are being filled, which
// stay as written inside themselves.
QString fillText(const TemplateVariables::Filler::Table &table, const QString &text, QSet<QString> &open,
                 int depth)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    // Example: in "5^ of ^PRG:PRGNAME^" the span "^ of ^" is no key, so "5^ of " is copied and
    // scanning restarts at its closing caret, which then opens ^PRG:PRGNAME^.
    while (from < text.size()) {
        const qsizetype start = text.indexOf(QLatin1Char('^'), from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QLatin1Char('^'), start + 1);
        // A caret without a partner ends the scan; the rest is copied unchanged after the loop.
        if (end < 0)
            break;
        const QString written = text.mid(start, end - start + 1);
        // Keys are upper-cased, so ^prg:prgname^ matches as well.
        const QString key = written.toUpper();
        const Resolver *resolve = table.find(key);
        std::optional<QString> value;
        // A key already being filled higher up, or one met at depth kMaxDepth, is not resolved, so
        // a value naming itself stops instead of recursing; a resolver returning nullopt counts as
        // unknown too.
        if (resolve && !open.contains(key) && depth < kMaxDepth)
            value = (*resolve)();
        if (!value) {
            // Not a placeholder here: its closing caret may open the next one.
            out += text.mid(from, end - from);
            from = end;
            continue;
        }
        out += text.mid(from, start - from);
        open.insert(key);
        // Only values containing a caret are filled again, with their own key marked open during
        // that inner fill.
        out += value->contains(QLatin1Char('^')) ? fillText(table, *value, open, depth + 1) : *value;
        open.remove(key);
        from = end + 1;
        // The length is checked after each replacement; the tail appended after the loop is cut by
        // the caller.
        if (out.size() > TemplateVariables::MaxLength)
            return out.left(TemplateVariables::MaxLength);
    }
    out += text.mid(from);
    return out;
}

} // namespace

QString TemplateVariables::fill(int mode, const QString &text, const PlaceholderSources &sources,
                                Markup markup)
{
    // Builds a fresh table for one text; a Filler reuses its table across texts.
    return Filler(mode, sources).fill(text, markup);
}

TemplateVariables::Filler::Filler(int mode, const PlaceholderSources &sources)
    : m_table(std::make_unique<Table>(mode, sources))
{
}

TemplateVariables::Filler::~Filler() = default;

QString TemplateVariables::Filler::fill(const QString &text, Markup markup) const
{
    const Table &table = *m_table;
    // The input is cut to MaxLength before filling, and the result again afterwards.
    const QString working = text.left(MaxLength);
    if (markup == Markup::Text) {
        QSet<QString> open;
        return Text::clip(fillText(table, working, open, 0).left(MaxLength));
    }
    // Each value is filled as plain text and then escaped as a whole, once.
    QString out;
    qsizetype from = 0;
    while (from < working.size()) {
        const qsizetype start = working.indexOf(QLatin1Char('^'), from);
        const qsizetype end = start < 0 ? -1 : working.indexOf(QLatin1Char('^'), start + 1);
        if (end < 0)
            break;
        // Each token is filled on its own, so only inserted values are escaped while the
        // template's own markup passes through; a token that comes back unchanged is copied up to
        // its closing caret, which may open the next token as in fillText.
        const QString written = working.mid(start, end - start + 1);
        QSet<QString> open;
        const QString filled = fillText(table, written, open, 0);
        if (filled == written) {
            out += working.mid(from, end - from);
            from = end;
            continue;
        }
        out += working.mid(from, start - from) + filled.toHtmlEscaped();
        from = end + 1;
    }
    out += working.mid(from);
    return Text::clip(out.left(MaxLength));
}

// The table is built only for its key order; no resolver is called. In Issue mode a blank record
// of the layout supplies the field names; without one only the program name, user names, DATE and
// TIME are listed.
QStringList TemplateVariables::names(int mode, const data::LayoutPtr &issues)
{
    PlaceholderSources sources;
    if (issues && mode == Issue)
        sources.issue = data::Record(issues);
    return Filler::Table(mode, sources).order;
}

PlaceholderSources PlaceholderSources::forIssue(data::Session &session, const data::Record &issue)
{
    PlaceholderSources s;
    s.issue = issue;
    data::FileManager *programs = session.file(QStringLiteral("Programs"));
    // Each call opens the Programs file and fetches the program by ID; no file, a failed open or
    // no match gives nullopt. The file pointer is held, so the session must outlive the sources.
    s.programName = [programs](qint64 id) -> std::optional<QString> {
        if (!programs || !programs->open())
            return std::nullopt;
        data::Record program = programs->newRecord();
        program.setValue(QStringLiteral("ID"), id);
        if (!programs->fetch(QStringLiteral("KeyID"), program))
            return std::nullopt;
        return Text::clip(program.text(QStringLiteral("PrgName")));
    };
    s.userName = [](const QString &initials) {
        AccessServices *access = Services::access();
        // Without an access service the user name is empty.
        return access ? access->getValue(QStringLiteral("User"), initials) : QString();
    };
    return s;
}

// Returns bare names without carets, the added ones in mixed case; fill still matches them because
// keys are compared upper-cased.
QStringList TemplateVariables::issueFieldNames()
{
    QStringList names;
    for (const IssueField *field : issueFields(IssueField::Picked))
        names << field->label();
    names << QStringLiteral("BUG:") + QLatin1String(kProgramName);
    for (const char *user : kUserNames)
        names << QStringLiteral("BUG:") + QLatin1String(user);
    return names;
}

} // namespace tarvo::core
