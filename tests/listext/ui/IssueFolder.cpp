/*
 * Builds a data folder of the program's own dictionary and fills it, in one transaction, with five
 * programs, their releases and files, and 300 issues. The constructor opens the dictionary and a
 * session that reports errors back to this object, then runs fill. fill writes every row through
 * the file managers, which file() opens on demand. The first error met is kept in m_error, and
 * ok() checks that it is empty. forTest turns a missing store into a skipped test and a failed
 * fill into a failed test.
 */
#include "listext/ui/IssueFolder.h"

#include "core/dictionary/TarvoDictionary.h"
#include "platform/data/Connection.h"
#include "platform/data/Transaction.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace tarvo::listext::test {

namespace {

struct Program {
    const char *name;
    const char *parent;
    QStringList releases;
    QStringList files;
};

const std::vector<Program> &programs()
{
    // Programs with an empty parent are top-level, and "Alpha Pro" names "Alpha" as its parent;
    // each program has at least one release.
    static const std::vector<Program> list{
        {"Alpha",
         "",
         {QStringLiteral("1.0"), QStringLiteral("1.1"), QStringLiteral("2.0")},
         {QStringLiteral("alpha.exe"), QStringLiteral("alpha.dll")}},
        {"Beta", "", {QStringLiteral("0.9")}, {}},
        {"Gamma", "", {QStringLiteral("3.1"), QStringLiteral("3.2")}, {QStringLiteral("gamma.exe")}},
        {"Alpha Pro", "Alpha", {QStringLiteral("5.0")}, {QStringLiteral("pro.exe")}},
        {"Delta", "", {QStringLiteral("1.0")}, {QStringLiteral("delta.exe")}},
    };
    return list;
}

// Texts an export has to quote or escape, and one it writes as an empty cell.
const QStringList &deltaDescriptions()
{
    // There are exactly DeltaIssues texts, one for each of the last issues; the null QString is
    // the one written as an empty cell.
    static const QStringList list{QStringLiteral("Smith; Jones"),
                                  QStringLiteral("12\" disk"),
                                  QStringLiteral("<b>bold</b> & \"both\"; here"),
                                  QString(),
                                  QStringLiteral("Gr\u00f6\u00dfe \u2713 ok"),
                                  QStringLiteral("plain text")};
    return list;
}

// GoogleTest skips and fails fatally only from a function without a value.
void skipTest(const QString &reason)
{
    // GTEST_SKIP and FAIL return from the function they appear in, so they are wrapped in void
    // functions and forTest returns null on its own.
    GTEST_SKIP() << reason.toStdString();
}

void failTest(const QString &error)
{
    FAIL() << error.toStdString();
}

} // namespace

const QStringList &IssueFolder::statuses()
{
    static const QStringList list{QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("In Work"),
                                  QStringLiteral("Fixed"), QStringLiteral("closed")};
    return list;
}

IssueFolder::IssueFolder(const QString &folder)
{
    // On a failed open the error is kept and no session is made, so ok() is false and the object
    // must not be used further.
    QDir().mkpath(folder);
    auto dict = data::Dictionary::open(core::tarvoDictionary(), folder);
    if (!dict) {
        m_error = dict.error().message;
        return;
    }
    m_dictionary = std::move(dict.value());
    // This object is passed as the session's error reporter, so file errors reach report() and
    // land in m_error.
    m_session = m_dictionary->createSession(1, this);
    // A fill that fails without recording an error still leaves ok() false, with a general
    // message.
    if (!fill() && m_error.isEmpty())
        m_error = QStringLiteral("the folder could not be filled");
}

std::unique_ptr<IssueFolder> IssueFolder::forTest(tarvo::test::TempDir &dir, data::StoreKind kind)
{
    dir.useAsConfigHome();
    QString skipReason;
    const QString folder = tarvo::test::dataFolder(dir, kind, skipReason);
    if (folder.isEmpty()) {
        skipTest(skipReason);
        return nullptr;
    }
    auto issues = std::make_unique<IssueFolder>(folder);
    if (!issues->ok()) {
        failTest(issues->error());
        return nullptr;
    }
    return issues;
}

IssueFolder::~IssueFolder()
{
    // The session, made from the dictionary, is released before it.
    m_session.reset();
    m_dictionary.reset();
}

data::FileManager &IssueFolder::file(const QString &label)
{
    data::FileManager *fm = m_session->file(label);
    (void)fm->open();
    return *fm;
}

qint64 IssueFolder::programId(const QString &name) const
{
    // Ids are 1-based positions in programs(): "Alpha" is 1 and "Delta" is 5. An unknown or empty
    // name gives 0, which is the parent id of top-level programs.
    for (size_t i = 0; i < programs().size(); ++i)
        if (QLatin1String(programs()[i].name) == name)
            return qint64(i) + 1;
    return 0;
}

QVariantList IssueFolder::column(const QString &sql, const QVariantList &params)
{
    // A missing connection or a failed query also gives an empty list, the same as a query with no
    // rows.
    QVariantList out;
    auto conn = m_session->connection();
    if (!conn)
        return out;
    auto q = (*conn)->exec(sql, params);
    if (!q)
        return out;
    while (q.value()->next())
        out << q.value()->value(0);
    return out;
}

int IssueFolder::report(const data::FileError &error)
{
    // Each report overwrites the message before it.
    m_error = error.file + QStringLiteral(": ") + error.message;
    return 0;
}

bool IssueFolder::fill()
{
    auto conn = m_session->connection();
    if (!conn) {
        m_error = conn.error().message;
        return false;
    }
    // Every insert below runs in this transaction, and an early return false leaves without
    // committing it.
    data::Transaction tx(**conn);
    auto put = [this](const QString &label, data::Record &r) {
        if (auto done = file(label).insert(r); !done) {
            m_error = label + QStringLiteral(": ") + done.error().message;
            return false;
        }
        return true;
    };
    // One record per file is reused, and it is cleared before each row so no value carries over
    // from the previous program.
    data::Record prg = file(QStringLiteral("Programs")).newRecord();
    data::Record rel = file(QStringLiteral("Releases")).newRecord();
    data::Record fil = file(QStringLiteral("Programfiles")).newRecord();
    int sort = 0;
    for (const Program &p : programs()) {
        const QString name = QLatin1String(p.name);
        prg.clear();
        prg.setValue(QStringLiteral("P"), programId(QLatin1String(p.parent)));
        prg.setValue(QStringLiteral("Sort"), ++sort);
        prg.setValue(QStringLiteral("PrgName"), name);
        if (!put(QStringLiteral("Programs"), prg))
            return false;
        for (const QString &release : p.releases) {
            rel.clear();
            rel.setValue(QStringLiteral("PRGNAME"), name);
            rel.setValue(QStringLiteral("PRGID"), programId(name));
            rel.setValue(QStringLiteral("Release"), release);
            if (!put(QStringLiteral("Releases"), rel))
                return false;
        }
        for (const QString &f : p.files) {
            fil.clear();
            fil.setValue(QStringLiteral("PRGNAME"), name);
            fil.setValue(QStringLiteral("PRGID"), programId(name));
            fil.setValue(QStringLiteral("FILE"), f);
            if (!put(QStringLiteral("Programfiles"), fil))
                return false;
        }
    }
    data::Record bug = file(QStringLiteral("Bugs")).newRecord();
    const QStringList priorities{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
    // firstDelta is 300 - 6 = 294, so issues 294 to 299 belong to "Delta" and take descriptions 0
    // to 5.
    const int firstDelta = Issues - DeltaIssues;
    for (int i = 0; i < Issues; ++i) {
        const bool delta = i >= firstDelta;
        // The others cycle through the first four programs: i = 0, 1, 2, 3 give Alpha, Alpha Pro,
        // Gamma, Beta.
        const Program &p = delta ? programs().back() : programs()[size_t((i * 7) % 4)];
        bug.clear();
        bug.setValue(QStringLiteral("PrgID"), programId(QLatin1String(p.name)));
        bug.setValue(QStringLiteral("PrgName"), QLatin1String(p.name));
        bug.setValue(QStringLiteral("Category"), 1 + i % 4);
        // For example, i = 1 gives index 3, "Fixed", and i = 7 gives (21 + 1) % 5 = 2, "In Work".
        bug.setValue(QStringLiteral("Status"), statuses().at((i * 3 + i / 7) % statuses().size()));
        bug.setValue(QStringLiteral("Priority"), priorities.at((i * 5) % 3));
        // This follows the priority's position: i = 0 gives Low and 1, i = 1 gives High and 3, i =
        // 2 gives Medium and 2.
        bug.setValue(QStringLiteral("PrioritySort"), 1 + (i * 5) % 3);
        // The index always falls within the program's releases, since each program has at least
        // one.
        bug.setValue(QStringLiteral("Version"), p.releases.value(i % p.releases.size()));
        bug.setValue(QStringLiteral("Description"), delta ? deltaDescriptions().at(i - firstDelta)
                                                          : QStringLiteral("Issue number %1").arg(i + 1));
        // Reports go back a day per issue from 2024-01-01, with some days shared.
        bug.setValue(QStringLiteral("ReportedDate"), 81453 - i + (i % 5));
        // The formula gives 81453 for i = 0 to 4 and 81448 for i = 5 to 9, so the value holds for
        // five issues and then drops by five.
        if (!put(QStringLiteral("Bugs"), bug))
            return false;
    }
    // Only a successful commit makes the folder usable, and a failed commit's message becomes the
    // error.
    if (auto c = tx.commit(); !c) {
        m_error = c.error().message;
        return false;
    }
    return true;
}

} // namespace tarvo::listext::test
