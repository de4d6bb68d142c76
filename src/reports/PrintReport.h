#pragma once

#include "core/placeholders/TemplateVariables.h"
#include "platform/data/Record.h"
#include "report/ReportJob.h"
#include "reports/PrintRequest.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo::data {
class Session;
}
namespace tarvo::core {
class MailServices;
}

namespace tarvo::reports {

class PrintRows;
class PrintScope;
class RelatedLookup;
class ReportFields;
class ReportOutputs;
class TaggedOrder;

// PrintReport: one report definition (a Print record) in the designer, or printed record by
// record to the printer, the preview, a printer file or an export, which it then mails when the
// definition says so. Each call is one job with its own engine job and state.
class PrintReport final {
  public:
    PrintReport(data::Session &session, ReportOutputs &outputs, core::MailServices *mail);
    ~PrintReport();

    // Runs the job. An error when it stopped: the user was told why (a failed open by the data
    // files themselves); a cancel, whose code is report::ResultCode::Cancelled, that nothing was
    // printed (a file the user kept named), except after a Cancel in the printer's dialog, which the
    // user pressed there and needs no word.
    Result<void> run(const data::Record &definition, const PrintRequest &request);

    const report::ReportJob &job() const { return *m_job; }
    // The records sent (main records, not sub-rows).
    qint64 printed() const { return m_printed; }

    // Called with the number of each record (from 1) once the progress box has taken its step
    // and before the record goes out, on the print's thread; tests stop a print there at a known
    // record. Empty: none.
    static void setRecordHook(std::function<void(qint64 record)> hook);

  private:
    static std::function<void(qint64 record)> &recordHook();
    // Goes on after a success; keeps the error, shows it (all but a cancel and one the data files
    // showed) and ends the print.
    bool test(int result);
    bool test(const Result<void> &result);
    bool fails(const Error &error, bool shown = false);
    // The records of that file could not be read: the print stops and says which.
    bool unreadable(const QString &label, const Error &error);
    // What the user is told of a print that was cancelled.
    QString cancelled() const;
    Result<void> knownNames() const;
    // The steps of a print: false when it stopped, m_error then says why.
    bool openFiles();
    bool print(report::ProjectType type, const QString &title);
    bool chooseTarget(const QString &title);
    bool deliver(const QString &title);
    bool printRecords();
    bool printRecord();
    bool printIssueTables();
    bool printSubRows();
    void clearSubRows();
    bool printRows(const QString &label, const QString &key, qint64 parent);
    bool sendFields();
    bool defineVariables();
    // A related record whose read failed since the last look stops the print.
    bool relatedRead();
    // The customers, programs or rules printed: the caller's rows, or the whole file.
    Result<void> openRows();
    // The next row; false at the end.
    Result<bool> nextRow();
    // The issue printed next; false for a tagged issue that is no longer there.
    Result<bool> fetchRecord();
    bool prepareAttachment();
    void finish();
    QString layoutPath() const;
    // The definition's description, as the messages name the report.
    QString reportTitle() const;

    data::Session &m_session;
    ReportOutputs &m_outputs;
    core::MailServices *m_mail;
    std::unique_ptr<report::ReportJob> m_job;
    std::unique_ptr<RelatedLookup> m_related;
    std::unique_ptr<ReportFields> m_fields;
    // What the layout's names read: the job's own records, never the caller's buffers.
    std::unique_ptr<PrintScope> m_scope;
    std::unique_ptr<PrintRows> m_rows;
    std::vector<data::Record> m_page;
    std::size_t m_inPage = 0;
    std::unique_ptr<TaggedOrder> m_taggedOrder;
    data::Record m_definition;
    PrintRequest m_request;
    // The record printed now: the issue, customer, program or rule (its sub-rows go apart).
    data::Record m_record;
    // What the report's mail is filled from: the records this print printed last, never what the
    // caller's buffers held.
    core::PlaceholderSources m_mailSources;
    std::optional<Error> m_error;
    bool m_firstRecord = true;
    bool m_attachmentOfIssue = false;
    qint64 m_records = 0;
    qint64 m_printed = 0;
    QString m_attachmentCopy;
    // The file the user chose to keep when asked whether the export replaces it.
    QString m_keptFile;
    QString m_fileField;
};

} // namespace tarvo::reports
