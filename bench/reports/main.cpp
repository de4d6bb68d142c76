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
#include "reports/PrintReport.h"
#include "reports/PrintScope.h"
#include "reports/RelatedRecords.h"
#include "reports/ReportFields.h"
#include "reports/ReportOutputs.h"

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

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <string>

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
    // The longest gap that ended in that phase.
    double longestMsIn(const std::string &phase) const
    {
        const auto it = m_byPhase.find(phase);
        return it == m_byPhase.end() ? 0.0 : double(it->second) / 1e6;
    }

  private:
    void tick()
    {
        const qint64 gap = m_since.nsecsElapsed();
        if (gap > m_longestNs) {
            m_longestNs = gap;
            m_where = m_phase;
        }
        qint64 &inPhase = m_byPhase[m_phase];
        inPhase = std::max(inPhase, gap);
        m_since.restart();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
    const char *m_phase = "start";
    const char *m_where = "start";
    std::map<std::string, qint64> m_byPhase;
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
    reports::PrintScope scope(folder.session());
    reports::ReportFields fields(scope, job, related);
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
            scope.set(QStringLiteral("Bugs"), issue);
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

// The print job's windows as the print module answers them, without a window: the progress box
// runs its events every 10 ms at most and never cancels; nothing is asked.
class BenchOutputs final : public reports::ReportOutputs {
  public:
    explicit BenchOutputs(StallWatch &stalls) : m_stalls(stalls) {}
    int design(report::ReportJob &, const QString &, report::ProjectType, const QString &) override
    {
        return 0;
    }
    int printerSetup(report::ReportJob &, const QString &, bool &) override { return 0; }
    bool progress(const QString &, int) override
    {
        if (m_steps++ == 0) {
            // The wait before the first row counts apart from the stalls between the rows.
            firstRowMs = double(m_sinceStart.nsecsElapsed()) / 1e6;
            (void)m_stalls.longestMs();
            m_stalls.at("records");
        }
        if (!m_sinceEvents.isValid() || m_sinceEvents.hasExpired(10)) {
            QCoreApplication::processEvents();
            m_sinceEvents.start();
        }
        return true;
    }
    int print(const report::ReportDocument &, const QString &) override { return 0; }
    void preview(const QString &, const QString &) override {}
    QString printerFile(const QString &) override { return {}; }
    QString exportFile(const QString &, const QString &) override { return {}; }
    bool replaceFile(const QString &) override { return true; }
    void showResult(const QString &) override {}

    void start()
    {
        m_sinceStart.start();
        m_stalls.at("before the first row");
    }
    double firstRowMs = -1;

  private:
    StallWatch &m_stalls;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
    qint64 m_steps = 0;
};

// The print job itself: the issue list's definition with every issue tagged, in the order of the
// issue list's view (the tab "All" with the fixed issues shown: by number), to a PDF or pictures.
void jobPath(bench::BenchFolder &folder, const QString &layoutFolder, const QString &pdf,
             const QString &target)
{
    data::FileManager &bugs = folder.file(QStringLiteral("Bugs"));
    std::vector<qint64> tagged;
    {
        data::View ids(bugs, QStringLiteral("BUG:KeyID"));
        ids.setColumns({QStringLiteral("BUG:ID")});
        const int idField = bugs.layout().fieldIndex(QStringLiteral("ID"));
        const std::vector<int> &read = ids.readFields();
        const size_t at = size_t(std::find(read.begin(), read.end(), idField) - read.begin());
        (void)ids.valuesInAnyOrder([&](const std::vector<QVariant> &values, qint64) {
            tagged.push_back(values.at(at).toLongLong());
        });
    }
    for (const char *label : {"Attachments", "Notes", "Programs", "Print"}) {
        (void)folder.file(QString::fromLatin1(label));
    }
    data::Record definition = folder.file(QStringLiteral("Print")).newRecord();
    definition.setValue(QStringLiteral("PRN:TYPE"), 1);
    definition.setValue(QStringLiteral("PRN:PRINTTYPE"), 1);
    definition.setValue(QStringLiteral("PRN:DESCRIPTION"), QStringLiteral("Issue List"));
    definition.setValue(QStringLiteral("PRN:FILENAME"), QStringLiteral("Issue_List.rpt"));
    const bool pictures = target.startsWith(QLatin1String("PICTURE_"));
    definition.setValue(QStringLiteral("PRN:OUTPUT"), pictures ? target.mid(8) : QStringLiteral("PDF"));
    const QString suffix = target == report::Target::Jpeg ? QStringLiteral("jpg") : target.mid(8).toLower();
    const QString file = pictures ? QFileInfo(pdf).path() + QStringLiteral("/job.") + suffix : pdf;
    definition.setValue(QStringLiteral("PRN:EXPORTFILE"), file);
    definition.setValue(QStringLiteral("PRN:EXPORTQUIET"), 1);

    reports::PrintRequest request;
    request.reportType = core::ReportType::Issues;
    request.rows = listext::ViewRowSource(bugs, QStringLiteral("BUG:KeyID")).reportRows();
    request.taggedIssues = tagged;
    request.layoutFolder = layoutFolder;
    request.temporaryFolder = layoutFolder;

    bench::Memory::resetPeak();
    bench::Stopwatch watch;
    StallWatch stalls;
    BenchOutputs outputs(stalls);
    reports::PrintReport job(folder.session(), outputs, nullptr);
    outputs.start();
    const Result<void> result = job.run(definition, request);
    stalls.at("end");
    const double seconds = watch.micros() / 1e6;
    const double stall = stalls.longestMs();
    const long peak = bench::Memory::peakKb();
    const int pages = pictures ? int(job.job().writtenFileList().size()) : pdfPages(pdf);
    report("print job (PrintReport)", result.ok() ? job.printed() : -1, pages, seconds, peak, stall,
           stalls.where());
    std::printf("%-28s first row after %.1f ms; longest stall from the first row to the last %.1f ms\n", "",
                outputs.firstRowMs, std::max(stalls.longestMsIn("records"), stalls.longestMsIn("end")));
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
    parser.addOption(
        {QStringLiteral("side"),
         QStringLiteral("list, engine, both (both), or job: the print job with every issue tagged."),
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
        if (side == QLatin1String("job")) {
            writeIssueListLayout(temporary.path());
            jobPath(folder, temporary.path(), out.filePath(QStringLiteral("job.pdf")),
                    parser.value(QStringLiteral("target")));
            return 0;
        }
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
