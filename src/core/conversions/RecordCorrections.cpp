#include "core/conversions/CorrectionProgress.h"
#include "core/conversions/CorrectionRun.h"
#include "core/conversions/Corrections.h"
#include "platform/data/Connection.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/RecordReader.h"
#include "platform/data/View.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tarvo::core {

using data::Record;

void addAttachmentSheetReport(CorrectionRun &run)
{
    CorrectionProgress &progress = run.progress();
    progress.setTotal(1);
    data::FileManager &print = run.file(QStringLiteral("Print"));
    // A folder that got its shipped reports at its first start already holds the sheet; a list of
    // attachment reports without it gets it after its last entry, so that no position is taken
    // twice.
    qint64 lastSort = 0;
    bool present = false;
    data::View attachmentReports(print, QStringLiteral("KeyTypeSort"));
    attachmentReports.setRange({5});
    if (auto read = run.forEach(attachmentReports,
                                [&](Record &report) {
                                    lastSort = std::max(lastSort, report.integer(QStringLiteral("SORT")));
                                    present =
                                        present || Text::clip(report.text(QStringLiteral("FILENAME")))
                                                           .compare(QStringLiteral("Attachment_Sheet.rpt"),
                                                                    Qt::CaseInsensitive) == 0;
                                });
        !read.ok()) {
        run.fail(read.error());
        return;
    }
    if (present) {
        progress.step();
        return;
    }
    // A plain new record: the insert defaults of a report made in its form do not apply here.
    Record report = print.newRecord();
    report.setValue(QStringLiteral("TYPE"), 5);
    report.setValue(QStringLiteral("SORT"), lastSort + 1);
    report.setValue(QStringLiteral("PRINTTYPE"), 2);
    report.setValue(QStringLiteral("DESCRIPTION"), QStringLiteral("Attachment Sheet"));
    report.setValue(QStringLiteral("FILENAME"), QStringLiteral("Attachment_Sheet.rpt"));
    report.setValue(QStringLiteral("OUTPUT"), QStringLiteral("Printer"));
    report.setValue(QStringLiteral("JPEGQuality"), 100);
    report.setValue(QStringLiteral("EXPORTALLINONEFILE"), 1);
    report.setValue(QStringLiteral("PRINTERSETUP"), 1);
    report.setValue(QStringLiteral("EMailPriority"), QStringLiteral("Normal"));
    (void)run.add(print, report);
    progress.step();
}

// Issues without the list of all their responsible persons get it: the main one first, then
// those of BugsResponsible in key order, separated by "|". Only those issues are read: the store
// finds them, so a folder where every issue has its list reads none.
void correctAllResponsiblePersons(CorrectionRun &run)
{
    CorrectionProgress &progress = run.progress();
    data::FileManager &bugs = run.file(QStringLiteral("Bugs"));
    data::FileManager &responsibles = run.file(QStringLiteral("BugsResponsible"));
    const QString all = QStringLiteral("AllResponsiblePersons");
    const data::RecordLayout &layout = bugs.layout();
    data::View blank(bugs, std::vector<data::KeyComponent>{});
    blank.setFilter({QStringLiteral("RTRIM(%1, ' ') = ''").arg(layout.column(layout.fieldIndex(all))), {}});
    // Counted against all issues, as the store finds the blank ones in one pass over them all.
    progress.setTotal(run.count(QStringLiteral("Bugs")));

    run.inTransaction([&] {
        (void)run.forEach(blank, [&](Record &bug) {
            QString persons = bug.text(QStringLiteral("Responsible"));
            data::View ofIssue(responsibles, QStringLiteral("KeyIDResponsible"));
            ofIssue.setRange({bug.value(QStringLiteral("ID"))});
            (void)run.forEach(ofIssue, [&](Record &responsible) {
                persons += QLatin1Char('|') + responsible.text(QStringLiteral("RESPONSIBLE"));
            });
            // An issue with no one responsible keeps its empty list: nothing to write.
            if (!Text::clip(persons).isEmpty()) {
                const Record stored = bug;
                bug.setValue(all, persons);
                (void)run.write(bugs, bug, stored);
            }
            progress.step();
        });
    });
    progress.steps(progress.total());
}

// Issues stored without a program were shown by no list: they are gathered under a top-level
// program of their own, made when the first of them is found, where the user can move them on.
// The program index finds them; the issues that have a program are not read, and a folder without
// such issues is not written.
void gatherIssuesWithoutProgram(CorrectionRun &run)
{
    CorrectionProgress &progress = run.progress();
    data::FileManager &bugs = run.file(QStringLiteral("Bugs"));
    data::FileManager &programs = run.file(QStringLiteral("Programs"));
    const QString name = QStringLiteral("Issues without a program");
    const data::RecordLayout &layout = bugs.layout();
    // Their row ids from the index alone, in no order: a read of whole records in the order of
    // the rows walked the table instead.
    std::vector<qint64> lost;
    if (auto opened = bugs.open(); !opened) {
        run.fail(opened.error());
        return;
    }
    auto conn = bugs.connection();
    if (!conn) {
        run.fail(conn.error());
        return;
    }
    if (auto found = data::RecordReader::readIntegers(
            **conn,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 <= 0")
                .arg(data::RecordLayout::rowIdColumn(), data::RecordLayout::quote(layout.table()),
                     layout.column(layout.fieldIndex(QStringLiteral("PrgID")))),
            {}, lost);
        !found) {
        run.fail(found.error());
        return;
    }
    progress.setTotal(qint64(lost.size()));
    if (lost.empty())
        return;
    std::sort(lost.begin(), lost.end());

    run.inTransaction([&] {
        std::optional<qint64> gathered;
        Record bug = bugs.newRecord();
        for (const qint64 row : lost) {
            progress.step();
            if (auto read = bugs.fetchRow(row, bug); !read) {
                if (read.error().code != data::ErrorCode::RecordNotFound)
                    run.fail(read.error());
                continue;
            }
            if (!gathered)
                gathered = run.programId(name);
            if (!gathered) {
                Record program = programs.newRecord();
                program.setValue(QStringLiteral("PrgName"), name);
                program.setValue(QStringLiteral("Sort"), run.count(QStringLiteral("Programs")) + 1);
                if (!run.add(programs, program))
                    return;
                gathered = program.integer(QStringLiteral("ID"));
            }
            const Record stored = bug;
            bug.setValue(QStringLiteral("PrgID"), *gathered);
            bug.setValue(QStringLiteral("PrgName"), name);
            (void)run.write(bugs, bug, stored);
        }
    });
}

} // namespace tarvo::core
