/*
 * Builds a release-notes text file from a stored definition: picks the release to report, selects
 * the program's issues for it, and writes them grouped by version between the definition's header
 * and footer texts. generate reads the definition by description, opens the output, then calls
 * chosenRelease, select and write in that order, and commits only after write succeeds. Both
 * reading loops page through views kPage rows at a time. Versions are ordered by compareVersions,
 * which compares digit runs by numeric value and other runs case-insensitively. Templates become
 * lines through the Filler given at construction.
 */
#include "masterdata/releasenotes/ReleaseNotesGenerator.h"

#include "masterdata/releasenotes/ReleaseNotesFile.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/View.h"
#include "platform/data/expr/Expression.h"
#include "platform/data/expr/NameTable.h"
#include "platform/runtime/Text.h"

#include <algorithm>

namespace tarvo::masterdata {

namespace {

// Page size of every view read here; a page shorter than this ends the paging.
constexpr int kPage = 500;

Error fileMissing(const QString &label)
{
    return makeError(data::ErrorCode::FileNotOpen,
                     QStringLiteral("%1: %2").arg(data::errorCodeText(data::ErrorCode::FileNotOpen), label));
}

// The next run of a version text: digits, or everything up to the next digit.
QStringView nextRun(QStringView text, qsizetype &at)
{
    // The caller must pass `at` below the text's size, since the first character is read before
    // the loop. `at` is left just past the run: "10.2b" from 0 gives "10" and leaves `at` at 2.
    const qsizetype start = at;
    const bool digits = text.at(at).isDigit();
    while (at < text.size() && text.at(at).isDigit() == digits)
        ++at;
    return text.mid(start, at - start);
}

} // namespace

ReleaseNotesGenerator::ReleaseNotesGenerator(data::Session &session, Filler fill)
    : m_session(session), m_fill(std::move(fill))
{
}

// Splits both texts into runs and compares them pairwise. "1.10" against "1.9": "1" equals "1",
// "." equals ".", then "10" is longer than "9", so the answer is 1. When every run so far is
// equal, the text with runs left over is greater, so "1.2" is below "1.2.1".
int ReleaseNotesGenerator::compareVersions(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool aDigits = a.at(i).isDigit();
        const bool bDigits = b.at(j).isDigit();
        QStringView x = nextRun(a, i);
        QStringView y = nextRun(b, j);
        if (aDigits && bDigits) {
            // Leading zeros are dropped but one digit is kept, so "007" compares as "7" and "000"
            // as "0". The length test then decides before any text comparison.
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
        }
        // A non-digit run, or a digit run met by a non-digit one, is compared as text without
        // case. Only the sign of the result is meaningful, not -1 or 1.
        if (const int c = x.compare(y, Qt::CaseInsensitive); c != 0)
            return c;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// Without the latest-release flag, the definition's own release is used, or empty text when all
// releases are wanted. With it, every release of the program is read and the greatest by
// compareVersions kept. A program without releases also yields empty text, which select then reads
// as all of its issues.
Result<QString> ReleaseNotesGenerator::chosenRelease(const data::Record &definition)
{
    if (definition.integer(QStringLiteral("REN:LatestRelease")) == 0)
        return definition.integer(QStringLiteral("REN:AllReleases")) == 0
                   ? Text::clip(definition.text(QStringLiteral("REN:Release")))
                   : QString();
    data::FileManager *releases = m_session.file(QStringLiteral("Releases"));
    if (!releases)
        return fileMissing(QStringLiteral("Releases"));
    data::View view(*releases, QStringLiteral("KeyPrgIDRelease"));
    view.setColumns({QStringLiteral("REL:Release")});
    // The range limits the view to the definition's program on the key's first component.
    view.setRange({definition.value(QStringLiteral("REN:PrgID"))});
    QString latest;
    std::optional<data::Record> anchor;
    for (;;) {
        auto rows = view.rowsAfter(anchor ? &*anchor : nullptr, kPage);
        if (!rows)
            return rows.error();
        for (const data::Record &row : *rows) {
            const QString release = Text::clip(row.text(QStringLiteral("REL:Release")));
            // The empty-text test takes the first row; a release that clips to empty text is also
            // replaced by any later one.
            if (latest.isEmpty() || compareVersions(release, latest) > 0)
                latest = release;
        }
        // A full last page costs one more read, which returns no rows and ends here.
        if (int(rows->size()) < kPage)
            return latest;
        anchor = rows->back();
    }
}

Result<std::vector<ReleaseNotesGenerator::Selected>>
ReleaseNotesGenerator::select(const data::Record &definition, const QString &release)
{
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    if (!bugs)
        return fileMissing(QStringLiteral("Bugs"));
    const data::RecordLayout &layout = bugs->layout();
    // The name table declares the two issue columns and binds the two values the filter text
    // refers to, so the parsed expression can be turned into the store's SQL.
    data::expr::NameTable names;
    const int prgId = layout.fieldIndex(QStringLiteral("PrgID"));
    const int fixedVersion = layout.fieldIndex(QStringLiteral("FixedVersion"));
    names.addColumn(layout.fullFieldName(prgId), layout.column(prgId), data::expr::ValueType::Number);
    names.addColumn(layout.fullFieldName(fixedVersion), layout.column(fixedVersion),
                    data::expr::ValueType::Text);
    names.bind(QStringLiteral("REN:PrgID"), definition.value(QStringLiteral("REN:PrgID")),
               data::expr::ValueType::Number);
    names.bind(QStringLiteral("LatestRelease"), release, data::expr::ValueType::Text);
    // Empty text selects every issue of the program; otherwise BUG:FixedVersion must equal the
    // release regardless of case.
    const QString filter =
        release.isEmpty()
            ? QStringLiteral("BUG:PrgID=REN:PrgID")
            : QStringLiteral("BUG:PrgID=REN:PrgID AND UPPER(BUG:FixedVersion)=UPPER(LatestRelease)");
    auto expression = data::expr::Expression::parse(filter, names);
    if (!expression)
        return expression.error();
    auto condition = expression->toSql(m_session.store().dialect().expressions(), names);
    if (!condition)
        return condition.error();

    // The rows come ordered by program, version text and ID, which the sort below replaces.
    data::View view(*bugs, {{QStringLiteral("PrgID"), false},
                            {QStringLiteral("FixedVersion"), false},
                            {QStringLiteral("ID"), false}});
    view.setColumns({QStringLiteral("BUG:ID")});
    view.setFilter(*condition);
    std::vector<Selected> selected;
    std::optional<data::Record> anchor;
    for (;;) {
        auto rows = view.rowsAfter(anchor ? &*anchor : nullptr, kPage);
        if (!rows)
            return rows.error();
        for (const data::Record &row : *rows)
            selected.push_back({Text::clip(row.text(QStringLiteral("BUG:FixedVersion"))),
                                qint32(row.integer(QStringLiteral("BUG:ID")))});
        if (int(rows->size()) < kPage)
            break;
        anchor = rows->back();
    }
    // The store's text order puts "10" before "9", so the issues are sorted again by
    // compareVersions and then by ID.
    std::stable_sort(selected.begin(), selected.end(), [](const Selected &a, const Selected &b) {
        const int c = compareVersions(a.version, b.version);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return selected;
}

// A definition not found by its description fails the run before the output is opened. The answer
// is the number of issues whose notes were written.
Result<int> ReleaseNotesGenerator::generate(const QString &description)
{
    data::FileManager *notes = m_session.file(QStringLiteral("ReleaseNotes"));
    if (!notes)
        return fileMissing(QStringLiteral("ReleaseNotes"));
    data::Record definition = notes->newRecord();
    definition.setValue(QStringLiteral("REN:Description"), description);
    if (auto read = notes->fetch(QStringLiteral("KeyDescription"), definition); !read)
        return read.error();

    ReleaseNotesFile out;
    if (auto opened = out.open(definition.text(QStringLiteral("REN:ReleaseNotesFile")).trimmed(),
                               definition.integer(QStringLiteral("REN:AppendToFile")) != 0);
        !opened)
        return opened.error();
    // The selection is built before anything is written, so a run that cannot select writes nothing.
    auto release = chosenRelease(definition);
    if (!release)
        return release.error();
    auto issues = select(definition, *release);
    if (!issues)
        return issues.error();
    // On a write error the commit below is skipped.
    auto written = write(definition, *issues, out);
    if (!written)
        return written;
    if (auto committed = out.commit(); !committed)
        return committed.error();
    return written;
}

// Writes the file header, then for each issue a group header when its version differs from the
// open group's, the detail line and the issue's notes, then the last group's footer and the file
// footer. Issues without notes are skipped before they can open a group.
Result<int> ReleaseNotesGenerator::write(const data::Record &definition, const std::vector<Selected> &issues,
                                         ReleaseNotesFile &out)
{
    auto text = [&definition](const char *field) {
        return definition.text(QStringLiteral("REN:") + QLatin1String(field));
    };
    const QString groupHeader = text("GroupHeader");
    const QString detail = text("Detail");
    const QString groupFooter = text("GroupFooter");
    if (const QString header = text("FileHeader"); !header.isEmpty())
        if (auto r = out.writeLine(header); !r)
            return r.error();

    // No null check: this relies on select having found Bugs in the same session.
    data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
    int count = 0;
    bool inGroup = false;
    QString openVersion;
    // The values a group footer shows are those of the last issue written in its group.
    data::Record lastWritten;
    for (const Selected &selected : issues) {
        data::Record issue = bugs->newRecord();
        issue.setValue(QStringLiteral("BUG:ID"), selected.id);
        if (auto read = bugs->fetch(QStringLiteral("KeyID"), issue); !read) {
            // An issue deleted since it was selected is not written.
            if (read.error().code == data::ErrorCode::RecordNotFound)
                continue;
            return read.error();
        }
        const QString notesText = issue.text(QStringLiteral("BUG:ReleaseNotes"));
        if (notesText.isEmpty())
            continue;
        const QString version = Text::clip(issue.text(QStringLiteral("BUG:FixedVersion")));
        // Versions are compared, not matched as text, so "1.02" and "1.2" fall into one group:
        // their digit runs both reduce to "2".
        if (!inGroup || compareVersions(version, openVersion) != 0) {
            // A group whose version is empty gets no footer when the next group opens; the last
            // group's footer further down checks no version.
            if (inGroup && !openVersion.isEmpty() && !groupFooter.isEmpty())
                if (auto r = out.writeLine(m_fill(lastWritten, groupFooter)); !r)
                    return r.error();
            inGroup = true;
            if (!groupHeader.isEmpty())
                if (auto r = out.writeLine(m_fill(issue, groupHeader)); !r)
                    return r.error();
            openVersion = version;
        }
        if (!detail.isEmpty())
            if (auto r = out.writeLine(m_fill(issue, detail)); !r)
                return r.error();
        if (auto r = out.writeLine(notesText); !r)
            return r.error();
        ++count;
        lastWritten = issue;
    }
    // When the fetch fails, for example because the issue was deleted meanwhile, the footer is
    // left out and no error is returned.
    if (inGroup && !groupFooter.isEmpty()) {
        // Read again: the footer shows the last issue as it is stored now.
        data::Record last = bugs->newRecord();
        last.setValue(QStringLiteral("BUG:ID"), lastWritten.value(QStringLiteral("BUG:ID")));
        if (bugs->fetch(QStringLiteral("KeyID"), last))
            if (auto r = out.writeLine(m_fill(last, groupFooter)); !r)
                return r.error();
    }
    // The file header and footer are written even when no issue was.
    if (const QString footer = text("FileFooter"); !footer.isEmpty())
        if (auto r = out.writeLine(footer); !r)
            return r.error();
    return count;
}

} // namespace tarvo::masterdata
