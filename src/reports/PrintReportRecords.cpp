// The records a print reads: its data files, the rows or tagged issues in turn, an attachment's copy.
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"
#include "reports/PrintFailure.h"
#include "reports/PrintReport.h"
#include "reports/PrintRows.h"
#include "reports/PrintScope.h"
#include "reports/RelatedRecords.h"
#include "reports/ReportFields.h"

#include <QDir>
#include <QTemporaryFile>

namespace tarvo::reports {

namespace {

// The data files a print opens: those whose names the layout places, and those it reads beside them.
QStringList filesOf(core::ReportType reportType)
{
    QStringList files = ReportFields::reportFiles(reportType);
    if (reportType == core::ReportType::Customers) {
        files << QStringLiteral("Programs");
    } else if (reportType == core::ReportType::AttachmentSheet) {
        files << QStringLiteral("AttachmentFiles");
    }
    return files;
}

// The file and key of a type's whole file in its natural order, printed when the caller hands
// over no rows of its own (the program tree).
std::optional<std::pair<QString, QString>> wholeFileOf(core::ReportType reportType)
{
    switch (reportType) {
    case core::ReportType::Customers:
        return std::pair(QStringLiteral("Customer"), QStringLiteral("CUS:KeySearchname"));
    case core::ReportType::Programs:
        return std::pair(QStringLiteral("Programs"), QStringLiteral("PRG:KeyPrgName"));
    case core::ReportType::NotificationRules:
        return std::pair(QStringLiteral("EMailEvents"), QStringLiteral("EME:KeyDescription"));
    default:
        return std::nullopt;
    }
}

} // namespace

bool PrintReport::openFiles()
{
    for (const QString &label : filesOf(m_request.reportType)) {
        // The data files said why they cannot be opened, naming the file and the cause.
        if (auto opened = m_session.file(label)->open(); !opened) {
            return fails(opened.error(), true);
        }
    }
    return true;
}

Result<void> PrintReport::openRows()
{
    std::optional<core::ReportRows> rows = m_request.rows;
    if (!rows) {
        const auto [label, key] = *wholeFileOf(m_request.reportType);
        auto whole = PrintRows::wholeFile(m_session, label, key);
        if (!whole) {
            return whole.error();
        }
        rows = std::move(whole).value();
    }
    auto opened = PrintRows::open(m_session, std::move(*rows));
    if (!opened) {
        return opened.error();
    }
    m_rows = std::move(opened).value();
    return {};
}

Result<bool> PrintReport::nextRow()
{
    // The next record of the rows, a page at a time.
    if (m_inPage == m_page.size()) {
        auto page = m_rows->next(PrintRows::pageOfRows);
        if (!page) {
            return page.error();
        }
        if (page->empty()) {
            return false;
        }
        m_page = std::move(page).value();
        m_inPage = 0;
    }
    m_record = m_page[m_inPage++];
    m_scope->set(filesOf(m_request.reportType).constFirst(), m_record);
    if (m_request.reportType == core::ReportType::Customers) {
        m_mailSources.customer = m_record;
    } else if (m_request.reportType == core::ReportType::Programs) {
        m_mailSources.program = m_record;
    } else {
        m_mailSources.rule = m_record;
    }
    return true;
}

Result<bool> PrintReport::fetchRecord()
{
    if (m_request.issue) {
        m_record = *m_request.issue;
    } else {
        auto id = m_taggedOrder->next();
        if (!id) {
            return id.error();
        }
        if (!*id) {
            return false;
        }
        data::FileManager *bugs = m_session.file(QStringLiteral("Bugs"));
        m_record = bugs->newRecord();
        m_record.setValue(QStringLiteral("BUG:ID"), **id);
        // A tagged issue that another user deleted meanwhile is left out; one that cannot be read
        // stops the print.
        if (auto fetched = bugs->fetch(QStringLiteral("BUG:KeyID"), m_record); !fetched) {
            if (fetched.error().code == data::ErrorCode::RecordNotFound) {
                return false;
            }
            return fetched.error();
        }
    }
    // The issue's names read it, and its program's names the issue's program.
    const RelatedRecords related = m_related->ofIssue(m_record);
    m_scope->set(QStringLiteral("Bugs"), m_record);
    m_scope->set(QStringLiteral("Programs"), related.program);
    m_mailSources.issue = m_record;
    m_mailSources.program = related.program;
    return true;
}

bool PrintReport::prepareAttachment()
{
    // The sheet's names read the attachment, its issue and the program.
    const data::Record &attachment = *m_request.attachment;
    const RelatedRecords related = m_related->ofAttachment(attachment, m_request.issue);
    m_scope->set(QStringLiteral("Attachments"), attachment);
    if (m_attachmentOfIssue) {
        m_scope->set(QStringLiteral("Bugs"), related.issue);
        m_mailSources.issue = related.issue;
    }
    m_scope->set(QStringLiteral("Programs"), related.program);
    m_mailSources.program = related.program;
    if (!m_attachmentCopy.isEmpty()) {
        return true;
    }
    data::FileManager *files = m_session.file(QStringLiteral("AttachmentFiles"));
    data::Record stored = files->newRecord();
    stored.setValue(QStringLiteral("ATF:ID"), attachment.integer(QStringLiteral("ATT:ID")));
    if (auto fetched = files->fetch(QStringLiteral("ATF:KeyID"), stored); !fetched) {
        // An attachment kept as a link has no stored file, and its sheet no picture.
        return fetched.error().code == data::ErrorCode::RecordNotFound ||
               unreadable(QStringLiteral("AttachmentFiles"), fetched.error());
    }
    // A name of its own, so that two jobs never write over each other's copy; the original name
    // stays at its end so that the picture keeps its type.
    QString name = Text::clip(attachment.text(QStringLiteral("ATT:ATTACHMENT")));
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    QDir().mkpath(m_request.temporaryFolder);
    QTemporaryFile copy(QDir(m_request.temporaryFolder).filePath(QStringLiteral("XXXXXX-") + name));
    copy.setAutoRemove(false);
    const QByteArray bytes = stored.bytes(QStringLiteral("ATF:ATTACHEDFILE"));
    // A sheet without its picture is no sheet of that attachment.
    if (!copy.open()) {
        return fails(PrintFailure::uncopied(
            reportTitle(), name, QDir(m_request.temporaryFolder).filePath(name), copy.errorString()));
    }
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
        const QString cause = copy.errorString();
        copy.remove();
        return fails(PrintFailure::uncopied(reportTitle(), name, copy.fileName(), cause));
    }
    m_attachmentCopy = copy.fileName();
    copy.close();
    return true;
}

} // namespace tarvo::reports
