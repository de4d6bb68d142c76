// tarvo-bench-reports: the issue list printed to a PDF, through the list window's print path and
// through the report engine with the shipped issue list layout: pages per second, peak memory and,
// for the engine, the longest time the event loop waited.
#include "common/BenchFolder.h"
#include "common/Memory.h"
#include "common/Stopwatch.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/ListPrinter.h"
#include "listext/ui/XploreClass.h"
#include "platform/data/View.h"
#include "report/ReportExport.h"
#include "report/ReportJob.h"
#include "report/ui/ReportPrinter.h"
#include "reports/DefaultReports.h"
#include "reports/RelatedRecords.h"
#include "reports/ReportFields.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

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

void report(const char *side, qint64 rows, int pages, double seconds, long peakKb, double stallMs = -1,
            const char *stallWhere = "")
{
    std::printf("%-28s %7lld rows %5d pages %8.2f s %8.1f pages/s  peak %7ld KiB", side,
                static_cast<long long>(rows), pages, seconds, seconds > 0 ? pages / seconds : 0.0, peakKb);
    if (stallMs >= 0) {
        std::printf("  longest stall %8.1f ms (%s)", stallMs, stallWhere);
    }
    std::printf("\n");
}

// The longest gap between two ticks of a 10 ms timer: how long a window (the progress box with
// its Cancel) would have stayed without an answer.
class StallWatch final {
  public:
    StallWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_since.start();
        m_timer.start();
    }
    // What runs from now on, for telling where the longest gap was.
    void at(const char *phase) { m_phase = phase; }
    // The longest gap so far, counting the time since the last tick.
    double longestMs()
    {
        tick();
        return double(m_longestNs) / 1e6;
    }
    const char *where() const { return m_where; }

  private:
    void tick()
    {
        if (m_since.nsecsElapsed() > m_longestNs) {
            m_longestNs = m_since.nsecsElapsed();
            m_where = m_phase;
        }
        m_since.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
    const char *m_phase = "start";
    const char *m_where = "start";
};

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

// The report engine: the issue list layout, the issue's names defined row by row, the events of a
// progress box between the records. The target (a PDF, or a picture per page) takes its pages as
// they are made; with holdPages the job keeps every page until the end and writes them in one
// pass, as every target did before.
void enginePath(bench::BenchFolder &folder, const QString &layoutFolder, const QString &pdf, bool holdPages,
                const QString &target)
{
    bench::Memory::resetPeak();
    bench::Stopwatch watch;
    StallWatch stalls;
    report::ReportJob job;
    if (!job.printStart(QDir(layoutFolder).filePath(QStringLiteral("Issue_List.rpt")),
                        report::ProjectType::List)
             .ok()) {
        throw std::runtime_error("the issue list layout does not load");
    }
    // A target the job does not know keeps every page: its end says so, and the pages are there.
    job.setTarget(holdPages ? QStringLiteral("HELD") : target);
    // Pictures beside the PDF's name: engine.jpg, engine2.jpg ...
    const QString suffix = target == report::Target::Jpeg ? QStringLiteral("jpg") : target.mid(8).toLower();
    const QString file = target == report::Target::Pdf || target == report::Target::Printer
                             ? pdf
                             : QFileInfo(pdf).path() + QStringLiteral("/engine.") + suffix;
    job.setParameter(QStringLiteral("Export.File"), file);
    job.setParameter(QStringLiteral("Export.Quiet"), QStringLiteral("1"));
    if (!holdPages && target == report::Target::Printer) {
        // The printer takes each page as it is made; a PDF printer stands in for a real one.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        job.setPrinter(report::ui::ReportPrinter::open(std::move(printer), job.document().pageSize,
                                                       QStringLiteral("Issues")));
    }
    reports::RelatedLookup related(folder.session());
    reports::ReportFields fields(folder.session(), job, related);
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    data::View issues(bugs, QStringLiteral("BUG:KeyID"));
    std::optional<data::Record> anchor;
    qint64 rows = 0;
    bool first = true;
    QElapsedTimer sinceEvents;
    for (;;) {
        stalls.at("reading");
        auto page = issues.rowsAfter(anchor ? &*anchor : nullptr, 500);
        if (!page.ok()) {
            throw std::runtime_error(page.error().message.toStdString());
        }
        stalls.at("records");
        for (const data::Record &issue : page.value()) {
            bugs.buffer() = issue;
            fields.defineTypeFields(core::ReportType::Issues, false, false);
            if (first) {
                first = false;
                fields.defineTypeVariables(core::ReportType::Issues, 0, QString(), false, QString());
                (void)job.print();
            }
            if (auto row = job.printFields(); row.ok() && *row == report::Fit::PageFull) {
                (void)job.print();
                (void)job.printFields();
            }
            ++rows;
            // The progress box answers between records every 10 ms at most, not after each one
            // (the print module's box: every 50 ms).
            if (!sinceEvents.isValid() || sinceEvents.hasExpired(10)) {
                QCoreApplication::processEvents();
                sinceEvents.start();
            }
        }
        if (page->size() < 500) {
            break;
        }
        anchor = page->back();
    }
    stalls.at("end");
    (void)job.printFieldsEnd();
    bool ended = job.printEnd().ok();
    int pages = int(job.writtenFileList().size());
    if (holdPages) {
        QHash<QString, QString> parameters{{QStringLiteral("EXPORT.FILE"), file}};
        // The printer's pages held, then painted in one pass, as a PDF.
        const auto written = report::ReportExport(job.document(), parameters)
                                 .write(target == report::Target::Printer ? report::Target::Pdf : target);
        ended = written.ok();
        pages = written.ok() ? int(written.value().size()) : -1;
    }
    const double seconds = watch.micros() / 1e6;
    const double stall = stalls.longestMs();
    const long peak = bench::Memory::peakKb();
    if (target == report::Target::Pdf || target == report::Target::Printer) {
        pages = pdfPages(pdf);
    }
    report(holdPages ? "report engine, pages held" : "report engine (ReportJob)", ended ? rows : -1, pages,
           seconds, peak, stall, stalls.where());
}

void writeIssueListLayout(const QString &folder)
{
    for (const reports::DefaultReports::Default &shipped : reports::DefaultReports::all()) {
        if (QLatin1String(shipped.file) != QLatin1String("Issue_List.rpt")) {
            continue;
        }
        QFile file(QDir(folder).filePath(QStringLiteral("Issue_List.rpt")));
        const QByteArray contents = reports::DefaultReports::layout(shipped, Translator::instance());
        if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size()) {
            return;
        }
    }
    throw std::runtime_error("the issue list layout cannot be written");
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
    parser.addOption({QStringLiteral("hold-pages"),
                      QStringLiteral("The engine keeps every page and writes the PDF at the end.")});
    parser.addOption({QStringLiteral("target"),
                      QStringLiteral("The engine's target: PDF, PRN (a PDF in the printer's place) or "
                                     "PICTURE_JPEG, PICTURE_BMP, PICTURE_EMF (PDF)."),
                      QStringLiteral("target"), QStringLiteral("PDF")});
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
            // Only the shipped issue list's file, beside the PDF: the folder's report definitions
            // stay as they are, so that a bench run leaves the data folder untouched.
            writeIssueListLayout(temporary.path());
            enginePath(folder, temporary.path(), out.filePath(QStringLiteral("engine.pdf")),
                       parser.isSet(QStringLiteral("hold-pages")), parser.value(QStringLiteral("target")));
        }
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarvo-bench-reports: %s\n", e.what());
        return 1;
    }
}
