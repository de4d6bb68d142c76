/*
 * Runs one report definition from the Print file through a ReportJob to a printer, a preview, a
 * file or an export, or opens it in the designer. run resets all per-run state, so one PrintReport
 * can run many times. It first checks the layout's field names. print then counts the records,
 * picks the target, feeds each record's fields and variables to the job page by page, and hands
 * the result to ReportOutputs. Failures go through test and fails, which keep the first error,
 * abandon a job that is printing and tell the user; run returns that first error after finish has
 * removed its temporary files.
 */
#include "reports/PrintReport.h"

#include "core/services/MailServices.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "report/LayoutFile.h"
#include "reports/PrintFailure.h"
#include "reports/PrintRows.h"
#include "reports/PrintScope.h"
#include "reports/RelatedRecords.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportExportSettings.h"
#include "reports/ReportFields.h"
#include "reports/ReportOutputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace tarvo::reports {

using report::Fit;
using report::ProjectType;
namespace ResultCode = report::ResultCode;

namespace {

bool printsRows(core::ReportType reportType)
{
    return reportType == core::ReportType::Customers || reportType == core::ReportType::Programs ||
           reportType == core::ReportType::NotificationRules;
}

// PRN:PRINTTYPE 2 is a file card and 3 a label; any other value, 0 included, is a list.
ProjectType storedType(qint64 printType)
{
    return printType == 2 ? ProjectType::FileCard : printType == 3 ? ProjectType::Label : ProjectType::List;
}

} // namespace

PrintReport::PrintReport(data::Session &session, ReportOutputs &outputs, core::MailServices *mail)
    : m_session(session), m_outputs(outputs), m_mail(mail)
{
}

PrintReport::~PrintReport() = default;

// A bare file name is taken from the request's layout folder, e.g. 'Issue_List.rpt' with folder
// '/data' gives '/data/Issue_List.rpt'. An empty name, an absolute path, or a request without a
// folder is used as it stands.
QString PrintReport::layoutPath() const
{
    const QString name = Text::clip(m_definition.text(QStringLiteral("PRN:FILENAME")));
    if (name.isEmpty() || QFileInfo(name).isAbsolute() || m_request.layoutFolder.isEmpty()) {
        return name;
    }
    return QDir(m_request.layoutFolder).filePath(name);
}

QString PrintReport::reportTitle() const
{
    return Text::clip(m_definition.text(QStringLiteral("PRN:DESCRIPTION")));
}

// Job calls report failure with a negative code; zero and positive values count as success.
bool PrintReport::test(int result)
{
    if (result >= 0) {
        return true;
    }
    return fails(report::resultError(result, layoutPath(), m_request.german));
}

bool PrintReport::test(const Result<void> &result)
{
    return result.ok() || fails(result.error());
}

// Returns false in every case, so callers can return fails(...) directly. Only the first error is
// kept for run, but every error that is neither shown nor a cancel still beeps and is shown.
bool PrintReport::fails(const Error &error, bool shown)
{
    const bool first = !m_error;
    if (first) {
        m_error = error;
    }
    if (m_job->printing()) {
        // Nothing is written or printed for a print that stops: the file that was there stays.
        m_job->abandon();
    }
    if (shown) {
        return false;
    }
    if (error.code == ResultCode::Cancelled) {
        // A print the user stopped says so, so that it is not taken for printed.
        if (first && !m_request.designer) {
            Messages::show(cancelled(), ProgramInfo::productName(), MessageIcon::Information, Button::Ok);
        }
        return false;
    }
    Messages::beep(MessageIcon::Exclamation);
    data::showError(error);
    return false;
}

// m_keptFile is set when the user declined to replace an existing output file, and the message
// then names that file.
QString PrintReport::cancelled() const
{
    if (!m_keptFile.isEmpty()) {
        return translated("The report \"%1\" was not printed: the file %2 stays as it was.")
            .arg(reportTitle(), QDir::toNativeSeparators(m_keptFile));
    }
    return translated("The print of the report \"%1\" was cancelled: nothing was printed or written.")
        .arg(reportTitle());
}

bool PrintReport::unreadable(const QString &label, const Error &error)
{
    return fails(PrintFailure::unreadable(m_session, reportTitle(), label, error));
}

Result<void> PrintReport::knownNames() const
{
    // A name the report does not have would print as an empty place without a word; whoever made
    // the layout wants to know, so the print does not start.
    const QStringList unknown = m_job->unknownNames(ReportFields::reportNames(m_request.reportType));
    if (unknown.isEmpty()) {
        return {};
    }
    const QString layout = QDir::toNativeSeparators(layoutPath());
    const QString text =
        unknown.size() == 1
            ? translated("The layout %1 uses the field %2, which this report does not have. Its place "
                         "would stay empty; correct the name in the report designer.")
                  .arg(layout, unknown.constFirst())
            : translated("The layout %1 uses fields that this report does not have: %2. Their places "
                         "would stay empty; correct the names in the report designer.")
                  .arg(layout, unknown.join(QStringLiteral(", ")));
    // The BadLayout code is appended in parentheses, so the message also shows the code.
    return makeError(ResultCode::BadLayout,
                     text + QStringLiteral(" (") + QString::number(ResultCode::BadLayout) + QLatin1Char(')'));
}

// The job, lookups and fields are made new on each run, in this run's language; the row source,
// page state and tagged order are cleared so that nothing carries over from an earlier run.
Result<void> PrintReport::run(const data::Record &definition, const PrintRequest &request)
{
    m_definition = definition;
    m_request = request;
    m_error.reset();
    m_printed = 0;
    m_firstRecord = true;
    m_job = std::make_unique<report::ReportJob>(request.german);
    m_related = std::make_unique<RelatedLookup>(m_session);
    m_scope = std::make_unique<PrintScope>(m_session);
    m_fields = std::make_unique<ReportFields>(*m_scope, *m_job, *m_related);
    m_rows.reset();
    m_page.clear();
    m_inPage = 0;
    m_taggedOrder.reset();
    m_mailSources = core::PlaceholderSources::forIssue(m_session, {});
    m_keptFile.clear();
    // An export asks the user before it replaces a file that is there.
    m_job->setReplaceExisting(report::ReplaceExisting::Ask, [this](const QString &file) {
        const bool replace = m_outputs.replaceFile(file);
        if (!replace) {
            m_keptFile = file;
        }
        return replace;
    });
    const QString layout = layoutPath();
    // A type in the layout file's header wins over the definition's PRN:PRINTTYPE; the change goes
    // only into the copy in m_definition.
    const auto headerType = report::LayoutFile::projectType(layout);
    if (headerType) {
        m_definition.setValue(QStringLiteral("PRN:PRINTTYPE"), int(*headerType));
    }
    const ProjectType type = storedType(m_definition.integer(QStringLiteral("PRN:PRINTTYPE")));
    const QString title = reportTitle();
    m_job->setTitle(title);
    // True only for an attachment sheet printed for an attachment that belongs to an issue, that
    // is, one with a nonzero ATT:BUGID.
    m_attachmentOfIssue = request.reportType == core::ReportType::AttachmentSheet && request.attachment &&
                          request.attachment->integer(QStringLiteral("ATT:BUGID")) != 0;

    if (request.designer) {
        m_job->setDesignerMode(true);
        test(m_outputs.design(*m_job, layout, type, title));
    } else if (openFiles() && test(m_job->printStart(layout, type)) && test(knownNames())) {
        print(type, title);
    }
    // finish runs on every path: success, failure and designer.
    finish();
    if (m_error) {
        return *m_error;
    }
    return {};
}

bool PrintReport::print(ProjectType type, const QString &title)
{
    // The record count.
    if (m_request.reportType == core::ReportType::Issues) {
        // A single issue counts as one record; otherwise the number of tagged issues is the count.
        m_records = m_request.issue ? 1 : qint64(m_request.taggedIssues.size());
    } else if (m_request.reportType == core::ReportType::AttachmentSheet) {
        m_records = m_request.attachment ? 1 : 0;
    } else if (printsRows(m_request.reportType)) {
        if (!test(openRows())) {
            return false;
        }
        // A count that fails would print no record as if there were none.
        auto count = m_rows->count();
        if (!count) {
            return unreadable(m_rows->label(), count.error());
        }
        m_records = count.value();
    }
    if (!chooseTarget(title)) {
        return false;
    }
    if (m_definition.integer(QStringLiteral("PRN:PRINTERSETUP")) != 0) {
        // The count uses German digit grouping whatever the language, e.g. 1234 records give
        // 'Issue List\r\n(1.234 records)' as the dialog's text.
        const QString count = QLocale(QLocale::German).toString(m_records);
        const QString text = title + QStringLiteral("\r\n(") + count + QLatin1Char(' ') +
                             (m_records == 1 ? translated("record") : translated("records")) +
                             QLatin1Char(')');
        bool toPreview = false;
        const int setup = m_outputs.printerSetup(*m_job, text, toPreview);
        // A Cancel in the printer's dialog is the user's own answer there: nothing more is said.
        if (setup == ResultCode::Cancelled) {
            return fails(report::resultError(setup, layoutPath(), m_request.german), true);
        }
        if (!test(setup)) {
            return false;
        }
        if (toPreview) {
            m_job->setTarget(report::Target::Preview);
        }
    }
    // The question about a file that is there is answered before the progress box opens: the
    // box is modal and would sit over it.
    if (!test(m_job->askReplace())) {
        return false;
    }
    if (m_job->target() == report::Target::Printer) {
        // Only a printer target gets a printer here, sized to the document's page size, before any
        // record prints.
        m_job->setPrinter(m_outputs.printer(m_job->document().pageSize, title));
    }
    if (!printRecords()) {
        return false;
    }
    if (type == ProjectType::List) {
        // A list ends with its footer. When the last page has no room for it, that page is printed
        // and the footer is tried once more on the new page.
        auto footer = m_job->printFieldsEnd();
        if (footer.ok() && footer.value() == Fit::PageFull) {
            if (!test(m_job->print())) {
                return false;
            }
            footer = m_job->printFieldsEnd();
        }
        if (!footer.ok()) {
            return test(Result<void>(footer.error()));
        }
    }
    return test(m_job->printEnd()) && deliver(title);
}

bool PrintReport::chooseTarget(const QString &title)
{
    // Where the pages go.
    const QString output = ReportDefinitions::outputWord(m_definition.text(QStringLiteral("PRN:OUTPUT")));
    // outputWord maps the stored output text to a word; any word other than these three counts as
    // an export that ReportExportSettings sets up.
    if (output == QLatin1String("Printer")) {
        m_job->setTarget(report::Target::Printer);
    } else if (output == QLatin1String("Preview")) {
        m_job->setTarget(report::Target::Preview);
    } else if (output == QLatin1String("File")) {
        const QString file = m_outputs.printerFile(title);
        if (file.isEmpty()) {
            return test(ResultCode::Cancelled);
        }
        m_job->setTarget(report::Target::File);
        m_job->setParameter(QStringLiteral("Export.File"), file);
    } else {
        ReportExportSettings::apply(*m_job, m_definition);
        // An export that names no file asks for one, unless it is to ask nothing.
        if (!m_job->target().isEmpty() && m_job->parameter(QStringLiteral("Export.File")).isEmpty() &&
            m_definition.integer(QStringLiteral("PRN:EXPORTQUIET")) == 0) {
            const QString file = m_outputs.exportFile(title, m_job->target());
            if (file.isEmpty()) {
                return test(ResultCode::Cancelled);
            }
            m_job->setParameter(QStringLiteral("Export.Path"), QString());
            m_job->setParameter(QStringLiteral("Export.File"), file);
        }
    }
    return true;
}

bool PrintReport::deliver(const QString &title)
{
    const QString target = m_job->target();
    if (target == report::Target::Printer) {
        // When the job reports printedAlong, nothing more is printed; otherwise the finished
        // document is sent to the printer now.
        return m_job->printedAlong() || test(m_outputs.print(m_job->document(), title));
    }
    if (target == report::Target::Preview) {
        m_outputs.previewDocument(m_job->document(), m_job->previewFile(), title);
    } else if (target != report::Target::File) {
        if (m_definition.integer(QStringLiteral("PRN:EXPORTSHOWRESULT")) != 0 &&
            !m_job->writtenFileList().isEmpty()) {
            m_outputs.showResult(m_job->writtenFileList().constFirst());
        }
        if (m_mail != nullptr) {
            ReportExportSettings::mail(*m_mail, m_request.contextNumber, m_definition, m_job->writtenFiles(),
                                       m_mailSources);
        }
    }
    return true;
}

bool PrintReport::printRecords()
{
    const QString progressText =
        translated("Printing") + QLatin1Char(' ') + reportTitle() + QStringLiteral("...");
    // Tagged issues print in the order of the issue list's rows, found as the print goes.
    if (m_request.reportType == core::ReportType::Issues && !m_request.issue) {
        m_taggedOrder = std::make_unique<TaggedOrder>(m_session, m_request.rows, m_request.taggedIssues);
    }
    // Runs once per counted record; v starts at 1 so that the progress reaches 100 on the last
    // record.
    for (qint64 v = 1; v <= m_records; ++v) {
        if (printsRows(m_request.reportType)) {
            auto row = nextRow();
            if (!row) {
                return unreadable(m_rows->label(), row.error());
            }
            // Fewer rows than counted end the loop early instead of failing.
            if (!*row) {
                break;
            }
        }
        int pageBreaks = 0;
        if (m_request.reportType == core::ReportType::Issues) {
            // A non-empty @Pagebreaks such as '2' prints the record three times, on pages with
            // @Page 1, 2 and 3. Setting m_firstRecord makes printRecord define the variables and
            // print again for it.
            const QString breaks = m_job->userVariableContents(QStringLiteral("@Pagebreaks")).trimmed();
            if (!breaks.isEmpty()) {
                m_firstRecord = true;
                pageBreaks = breaks.toInt();
            }
            m_job->defineVariable(QStringLiteral("@Page"), QStringLiteral("1"), report::ValueType::Numeric);
            auto fetched = fetchRecord();
            if (!fetched) {
                return unreadable(QStringLiteral("Bugs"), fetched.error());
            }
            // An issue that fetchRecord passes over prints nothing and is not counted in
            // m_printed.
            if (!*fetched) {
                continue;
            }
        }
        // Percent done, capped at 100 and guarded against a zero count, e.g. record 3 of 8 gives
        // 37; a false return from progress is the user's cancel.
        if (!m_outputs.progress(progressText,
                                int(std::min<qint64>(100, v * 100 / std::max<qint64>(1, m_records))))) {
            return test(ResultCode::Cancelled);
        }
        if (recordHook()) {
            recordHook()(v);
        }
        // Prints the record; then, for each remaining page break, defines the variables, raises
        // @Page by one, prints the page and goes round again.
        int page = 1;
        for (;;) {
            m_fileField.clear();
            clearSubRows();
            if (m_request.reportType == core::ReportType::AttachmentSheet && !prepareAttachment()) {
                return false;
            }
            if (!printRecord()) {
                return false;
            }
            if (m_request.reportType == core::ReportType::Issues && !printIssueTables()) {
                return false;
            }
            if ((m_request.reportType == core::ReportType::Customers ||
                 m_request.reportType == core::ReportType::Programs) &&
                !printSubRows()) {
                return false;
            }
            if (pageBreaks <= 0) {
                break;
            }
            if (!defineVariables()) {
                return false;
            }
            m_job->defineVariable(QStringLiteral("@Page"), QString::number(++page),
                                  report::ValueType::Numeric);
            if (!test(m_job->print())) {
                return false;
            }
            --pageBreaks;
        }
        ++m_printed;
    }
    return true;
}

// Sends the report type's variables, then checks whether a related lookup failed while they were
// built.
bool PrintReport::defineVariables()
{
    m_fields->defineTypeVariables(m_request.reportType, m_records, m_request.queryDescription,
                                  m_attachmentOfIssue, m_attachmentCopy);
    return relatedRead();
}

bool PrintReport::relatedRead()
{
    // A program or issue that could not be read would print as empty places.
    if (auto failure = m_related->takeFailure()) {
        return unreadable(failure->label, failure->error);
    }
    return true;
}

bool PrintReport::sendFields()
{
    m_fields->defineTypeFields(m_request.reportType, m_job->isFieldUsed(QStringLiteral("File")),
                               m_attachmentOfIssue);
    // Customers and programs also get the File field, holding m_fileField, when the layout uses
    // it.
    if ((m_request.reportType == core::ReportType::Customers ||
         m_request.reportType == core::ReportType::Programs) &&
        m_job->isFieldUsed(QStringLiteral("File"))) {
        m_job->defineField(QStringLiteral("File"), m_fileField);
    }
    return relatedRead();
}

bool PrintReport::printRecord()
{
    if (!sendFields()) {
        return false;
    }
    // A list defines its variables and calls print only at its first record and then adds rows; a
    // file card or label does both for every record.
    const bool list = m_job->layout().type == ProjectType::List;
    if (m_firstRecord || !list) {
        m_firstRecord = false;
        if (!defineVariables() || !test(m_job->print())) {
            return false;
        }
    }
    if (list) {
        // In a list of issues, the attachment and note tables are switched off.
        if (m_request.reportType == core::ReportType::Issues) {
            (void)m_job->enableObject(QStringLiteral(":Attachments"), false);
            (void)m_job->enableObject(QStringLiteral(":Notes"), false);
        }
        auto row = m_job->printFields();
        // A row that does not fit prints the full page and is tried again on the next one.
        while (row.ok() && row.value() == Fit::PageFull) {
            if (!test(m_job->print())) {
                return false;
            }
            row = m_job->printFields();
        }
        // NoTable is not an error here: a list layout without a table still prints its other
        // objects.
        if (!row.ok() && row.error().code != ResultCode::NoTable) {
            return test(Result<void>(row.error()));
        }
    }
    return true;
}

void PrintReport::finish()
{
    // Preview files are deleted whatever the outcome. The attachment copy made for the layout's
    // picture is removed and forgotten, so a later run starts without it.
    m_job->deletePreviewFiles();
    if (!m_attachmentCopy.isEmpty()) {
        QFile::remove(m_attachmentCopy);
        m_attachmentCopy.clear();
    }
}

} // namespace tarvo::reports
