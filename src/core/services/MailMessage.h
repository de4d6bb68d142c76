#pragma once

#include "core/services/ReportServices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo::core {

// An image that an HTML mail shows as "cid:" + contentId: the bytes as they were checked to be a
// picture travel, never the file read again later.
struct MailImage final {
    QString path; // gives the file name the mail shows
    QString contentId;
    QByteArray data;
    QByteArray mimeType;
};

// The kind of record a mail's log entry belongs to, by the number the log stores: an issue, a
// mass mail, or a report definition of the report's type.
enum class MailOwnerType : qint32 {
    Issue = 0,
    IssuesReport = 1,
    CustomersReport = 2,
    ProgramsReport = 3,
    RulesReport = 4,
    AttachmentSheetReport = 5,
    MassMail = 99,
};

constexpr MailOwnerType mailOwnerOfReport(ReportType type)
{
    return static_cast<MailOwnerType>(storedReportType(type));
}
// The number the log stores, and the type of a stored number.
constexpr qint32 storedMailOwnerType(MailOwnerType type)
{
    return static_cast<qint32>(type);
}
constexpr MailOwnerType mailOwnerTypeOf(qint32 stored)
{
    return static_cast<MailOwnerType>(stored);
}

// What the mail log entry of a mail belongs to, taken when the mail is composed so that later
// changes to the context's buffers cannot move it to another record.
struct MailLogOwner final {
    qint32 id = 0; // the issue (BUG:ID) or the mass mail (MEM:ID)
    MailOwnerType type = MailOwnerType::Issue;
    qint32 sort = 0; // the report definition's sort number
    QString eventField;
    QString eventValue;
};

// How a mail is logged: not at all, or as the mail of a notification rule, a template, a report
// or a mass mail.
enum class MailLogKind { None = 0, Rule = 1, Template = 2, Report = 3, MassMail = 4 };

// One finished mail for EMail_Send: recipients, subject and text already filled.
struct MailMessage final {
    MailLogKind logKind = MailLogKind::None;
    MailLogOwner owner;
    // The sender when it is not the logged-in user's own address (a feedback typed by the user).
    QString from;
    QString to; // comma-separated
    QString cc; // comma-separated
    QString subject;
    bool showErrors = true;
    QString format = QStringLiteral("Text"); // "Text", anything else is HTML
    QList<MailImage> images;                 // HTML only
    QStringList attachments;                 // file paths
    QString priority;                        // the priority word as the user sees it
    QString text;

    bool isHtml() const { return format.trimmed() != QLatin1String("Text"); }
};

} // namespace tarvo::core
