// tarvo-bench-reports: the issue list printed to a PDF, through the list window's print path and
// through the report engine with the shipped issue list layout: pages per second and peak memory.
#include "common/BenchFolder.h"
#include "common/Memory.h"
#include "common/Stopwatch.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/ListPrinter.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/View.h"
#include "platform/report/ReportJob.h"
#include "reports/DefaultReports.h"
#include "reports/ReportFields.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

using namespace tarvo;

namespace {

int pdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void report(const char *side, qint64 rows, int pages, double seconds, long peakKb)
{
    std::printf("%-28s %7lld rows %5d pages %8.2f s %8.1f pages/s  peak %7ld KiB\n", side,
                static_cast<long long>(rows), pages, seconds, seconds > 0 ? pages / seconds : 0.0, peakKb);
}

// The list window's print path: every record of the list's view through ListPrinter.
void listWindowPath(bench::BenchFolder &folder, const QString &pdf)
{
    listext::ViewRowSource source(folder.file(QStringLiteral("Bugs")), QStringLiteral("BUG:KeyID"));
    listext::ColumnDefinitions columns;
    for (const char *field : {"BUG:ID", "BUG:Status", "BUG:Priority", "BUG:Description", "BUG:Responsible"}) {
        listext::ColumnDefinition c;
        c.field = QString::fromLatin1(field);
        c.header = c.field.mid(4);
        columns.push_back(c);
    }
    QTableView view;
    listext::ui::XploreClass list(&view, source, columns, 0);
    bench::Memory::resetPeak();
    bench::Stopwatch watch;
    QPdfWriter writer(pdf);
    listext::ui::ListPrinter printer(list, listext::ui::XploreClass::PrintMode::View);
    const auto printed = printer.render(writer);
    const double seconds = watch.micros() / 1e6;
    const long peak = bench::Memory::peakKb();
    report("list window (ListPrinter)", printed.ok() ? printed.value() : -1, pdfPages(pdf), seconds, peak);
}

// The report engine: the issue list layout, the issue's names defined row by row, a PDF at the end.
void enginePath(bench::BenchFolder &folder, const QString &layoutFolder, const QString &pdf)
{
    bench::Memory::resetPeak();
    bench::Stopwatch watch;
    report::ReportJob job;
    if (job.printStart(QDir(layoutFolder).filePath(QStringLiteral("Issue_List.rpt")),
                       report::ProjectType::List) != 0) {
        throw std::runtime_error("the issue list layout does not load");
    }
    job.setTarget(report::Target::Pdf);
    job.setParameter(QStringLiteral("Export.File"), pdf);
    reports::ReportFields fields(folder.session(), job);
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    data::View issues(bugs, QStringLiteral("BUG:KeyID"));
    std::optional<data::Record> anchor;
    qint64 rows = 0;
    bool first = true;
    for (;;) {
        auto page = issues.rowsAfter(anchor ? &*anchor : nullptr, 500);
        if (!page.ok()) {
            throw std::runtime_error(page.error().message.toStdString());
        }
        for (const data::Record &issue : page.value()) {
            bugs.buffer() = issue;
            fields.defineTypeFields(1, false, false);
            if (first) {
                first = false;
                fields.defineTypeVariables(1, 0, QString(), false, QString());
                job.print();
            }
            if (job.printFields() == report::ResultCode::PageFull) {
                job.print();
                job.printFields();
            }
            ++rows;
        }
        if (page->size() < 500) {
            break;
        }
        anchor = page->back();
    }
    job.printFieldsEnd();
    const int ended = job.printEnd();
    const double seconds = watch.micros() / 1e6;
    const long peak = bench::Memory::peakKb();
    report("report engine (ReportJob)", ended == 0 ? rows : -1, pdfPages(pdf), seconds, peak);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the issue list of a generated folder to PDF."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("folder"), QStringLiteral("A data folder filled by tarvo-generate."),
                      QStringLiteral("dir")});
    parser.addOption({QStringLiteral("side"), QStringLiteral("list, engine or both (both)."),
                      QStringLiteral("side"), QStringLiteral("both")});
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Keep the PDFs in this folder."), QStringLiteral("dir")});
    parser.process(app);
    if (!parser.isSet(QStringLiteral("folder"))) {
        std::fprintf(stderr, "tarvo-bench-reports: --folder is required\n");
        return 2;
    }
    try {
        bench::BenchFolder folder(parser.value(QStringLiteral("folder")));
        QTemporaryDir temporary;
        const QDir out(parser.isSet(QStringLiteral("out")) ? parser.value(QStringLiteral("out"))
                                                           : temporary.path());
        const QString side = parser.value(QStringLiteral("side"));
        if (side != QLatin1String("engine")) {
            listWindowPath(folder, out.filePath(QStringLiteral("list.pdf")));
        }
        if (side != QLatin1String("list")) {
            if (!reports::DefaultReports::ensure(folder.session(), temporary.path()).ok()) {
                throw std::runtime_error("the default layouts cannot be written");
            }
            enginePath(folder, temporary.path(), out.filePath(QStringLiteral("engine.pdf")));
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarvo-bench-reports: %s\n", e.what());
        return 1;
    }
}
