#pragma once

#include "core/services/ReportServices.h"
#include "report/ReportJob.h"

#include <QString>

namespace tarvo::reports {

class PrintScope;
class RelatedLookup;

// The names a report layout can place, per data file ("Bugs.Description", "Customer.Lastname"),
// with their contents from the print job's own record of the file (PrintScope), and their types;
// each is handed to the job only when the layout uses it (DefineReportFields, DefineTypeFields,
// DefineTypeVariables). A derived program name is looked up through `related`; no name reads what
// another name's lookup left behind.
class ReportFields final {
  public:
    ReportFields(PrintScope &scope, report::ReportJob &job, RelatedLookup &related);

    // One data file's names: letter "F" its fields, "V" its variables; any other letter nothing.
    // The picture path is the attachment copy's name (Attachments only).
    void define(const QString &label, const QString &letter, const QString &picturePath = {});
    // The fields of a report type (list projects only).
    void defineTypeFields(core::ReportType reportType, bool withSubRows, bool attachmentOfIssue);
    // "LL.Records" and "LL.QueryDescription", then the variables of a report type.
    void defineTypeVariables(core::ReportType reportType, qint64 records, const QString &queryDescription,
                             bool attachmentOfIssue, const QString &attachmentCopy);

    // The names of one data file in the order they are defined, for the designer's list.
    static QStringList names(const QString &label, const QString &letter);
    // The data files whose names a layout of the report type places.
    static QStringList reportFiles(core::ReportType reportType);
    // Every name a layout of the report type can place: the job's own (the record count, the
    // query, the page, the sub-row's file) first, then the names of the type's data files.
    static QStringList reportNames(core::ReportType reportType);
    // "Bugs.UsedTime": hh:mm:ss between two times (hundredths since midnight plus one).
    static QString usedTime(qint64 start, qint64 end);

  private:
    QString programName(qint64 programId);

    PrintScope &m_scope;
    report::ReportJob &m_job;
    RelatedLookup &m_related;
};

} // namespace tarvo::reports
