#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "reports/PrintReport.h"
#include "reports/PrintRows.h"
#include "reports/PrintScope.h"
#include "reports/RelatedRecords.h"
#include "reports/ReportFields.h"

// The rows a printed record brings along: an issue's attachments and notes in their tables, a
// customer's contacts and programs, a program's releases and files.
namespace tarvo::reports {

bool PrintReport::printIssueTables()
{
    const qint64 issue = m_record.integer(QStringLiteral("BUG:ID"));
    const struct {
        const char *table;
        const char *label;
        const char *key;
    } tables[] = {{":Attachments", "Attachments", "ATT:KeyBugIDDescription"},
                  {":Notes", "Notes", "NOTE:KeyIDCreatedDateCreatedTime"}};
    for (const auto &t : tables) {
        const QString table = QString::fromLatin1(t.table);
        if (m_job->enableObject(table, true).ok()) {
            const QString label = QString::fromLatin1(t.label);
            data::View rows(*m_session.file(label), QString::fromLatin1(t.key));
            rows.setRange({issue});
            bool sent = true;
            const Result<void> read = forEachRow(rows, [&](const data::Record &row) {
                if (m_job->remainingRows(table) == 0) {
                    return false;
                }
                m_scope->set(label, row);
                if (!sendFields()) {
                    sent = false;
                    return false;
                }
                // A long row may not fit where a short one would: the rows after it stay off too,
                // so that the card never skips one.
                const auto placed = m_job->printFields();
                if (!placed.ok()) {
                    sent = test(Result<void>(placed.error()));
                    return false;
                }
                return placed.value() == report::Fit::Placed;
            });
            // A card without the attachments or notes it has would look complete.
            if (!sent) {
                return false;
            }
            if (!read) {
                return unreadable(label, read.error());
            }
        }
        (void)m_job->enableObject(table, false);
    }
    (void)m_job->enableObject(QStringLiteral(":Attachments"), true);
    return true;
}

bool PrintReport::printRows(const QString &label, const QString &key, qint64 parent)
{
    m_fileField = label;
    data::View rows(*m_session.file(label), key);
    rows.setRange({parent});
    bool printed = true;
    const Result<void> read = forEachRow(rows, [&](const data::Record &row) {
        m_scope->set(label, row);
        if (label == QLatin1String("CustomerPrograms")) {
            // As for an issue: the program of the customer's program row.
            m_mailSources.program = m_related->program(row.integer(QStringLiteral("CUP:PRGID")));
            m_scope->set(QStringLiteral("Programs"), m_mailSources.program);
        }
        printed = printRecord();
        return printed;
    });
    // A row of the next file shows none of this file's last record.
    m_scope->clear(label);
    return printed && (read.ok() || unreadable(label, read.error()));
}

void PrintReport::clearSubRows()
{
    // The record's own row shows nothing of the previous one's sub-rows.
    QStringList labels;
    if (m_request.reportType == core::ReportType::Issues) {
        labels = {QStringLiteral("Attachments"), QStringLiteral("Notes")};
    } else if (m_request.reportType == core::ReportType::Customers) {
        labels = {QStringLiteral("CustomerContacts"), QStringLiteral("CustomerPrograms")};
    } else if (m_request.reportType == core::ReportType::Programs) {
        labels = {QStringLiteral("Releases"), QStringLiteral("Programfiles")};
    }
    for (const QString &label : labels) {
        m_scope->clear(label);
    }
}

bool PrintReport::printSubRows()
{
    if (!m_job->isFieldUsed(QStringLiteral("File"))) {
        return true;
    }
    if (m_request.reportType == core::ReportType::Customers) {
        const qint64 customer = m_record.integer(QStringLiteral("CUS:ID"));
        return printRows(QStringLiteral("CustomerContacts"), QStringLiteral("CCO:KeyID"), customer) &&
               printRows(QStringLiteral("CustomerPrograms"), QStringLiteral("CUP:KeyIDPrgIDPurchasedDate"),
                         customer);
    }
    const qint64 program = m_record.integer(QStringLiteral("PRG:ID"));
    return printRows(QStringLiteral("Releases"), QStringLiteral("REL:KeyPrgIDRelease"), program) &&
           printRows(QStringLiteral("Programfiles"), QStringLiteral("PFIL:KeyPrgIDFile"), program);
}

} // namespace tarvo::reports
