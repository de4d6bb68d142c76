/*
 * Builds the field picker's rows for a field set and forms the text handed back for a chosen name.
 * Each set maps to one or more numbered groups. For each group, rows emits a level-0 heading
 * followed by its names, sorted case-insensitively, at level 1, so groups keep the order listed
 * and the names within each are alphabetical. Special values are the exception: five names,
 * sorted, at level 1 under no heading. Every list is fixed here except the issue fields, which
 * come from the template variables.
 */
#include "mail/FieldVocabulary.h"

#include "core/placeholders/TemplateVariables.h"

#include <QStringList>

#include <algorithm>

namespace tarvo::mail {

namespace {

QStringList customerNames()
{
    return {"CUS:ID",
            "CUS:Searchname",
            "CUS:LastContact",
            "CUS:Identifier",
            "CUS:Status",
            "CUS:Address",
            "CUS:Firstname",
            "CUS:Lastname",
            "CUS:Department",
            "CUS:Address1",
            "CUS:Address2",
            "CUS:City",
            "CUS:State",
            "CUS:Zip",
            "CUS:Province",
            "CUS:Country",
            "CUS:Phone",
            "CUS:Fax",
            "CUS:Mobile",
            "CUS:Pager",
            "CUS:EMail",
            "CUS:Web",
            "CUS:Source",
            "CUS:Notes",
            "CUS:Hardware",
            "CUS:OperatingSystem",
            "CUS:OperatingSystemServicePack",
            "CUS:Network",
            "CUS:NetworkType",
            "CUS:EnvironmentText",
            "CUS:Direction",
            "CUS:CreateDate",
            "CUS:CreatedBy",
            "CUS:ChangedDate",
            "CUS:ChangedBy"};
}

QStringList customerProgramNames()
{
    return {"CUP:ID",
            "CUP:PrgID",
            "CUP:PurchasedDate",
            "CUP:PurchasedLicenses",
            "CUP:PurchasedPrice",
            "CUP:PurchasedCurrency",
            "CUP:RegCode",
            "CUP:ContractType",
            "CUP:ContractValidFrom",
            "CUP:ContractValidTo",
            "CUP:ContractPrice",
            "CUP:ContractCurrency",
            "CUP:ContractPeriod",
            "CUP:Notes"};
}

QStringList programNames()
{
    return {"PRG:PrgName", "PRG:Homepage", "PRG:Status", "PRG:Description"};
}

QStringList ruleNames()
{
    return {"EME:Category",    "EME:Description",  "EME:EventField",    "EME:EventValue",
            "EME:EventInsert", "EME:EMailFormat",  "EME:EMailPriority", "EME:EMailAddress",
            "EME:EMailCC",     "EME:EMailSubject", "EME:EMailText"};
}

QStringList releaseNames()
{
    return {"REL:Release", "REL:ReleaseDate", "REL:Description"};
}

QStringList recipientNames()
{
    return {"REC:Address",
            "REC:Firstname",
            "REC:Lastname",
            "REC:Department",
            "REC:Address1",
            "REC:Address2",
            "REC:City",
            "REC:State",
            "REC:ZIP",
            "REC:Province",
            "REC:Country",
            "REC:Phone",
            "REC:Fax",
            "REC:Mobile",
            "REC:EMail",
            "REC:Web",
            "REC:PurchasedLicenses"};
}

// The number is copied onto the heading and every name row of the group.
struct Group {
    int number;
    const char *name;
    QStringList names;
};

} // namespace

std::vector<FieldVocabulary::Row> FieldVocabulary::rows(core::FieldSet fields)
{
    std::vector<Row> rows;
    if (fields == core::FieldSet::SpecialValues) {
        QStringList names = {"Logged_In_UserInitials", "Logged_In_UserName", "Newest_Version", "Time",
                             "Date"};
        // Case-insensitive order gives Date, Logged_In_UserInitials, Logged_In_UserName,
        // Newest_Version, Time.
        names.sort(Qt::CaseInsensitive);
        for (const QString &name : names)
            rows.push_back({name, 1, 0});
        return rows;
    }
    std::vector<Group> groups;
    switch (fields) {
    case core::FieldSet::Issue:
        // The issue set alone takes its names from the template variables rather than a list here.
        groups = {{1, "Bugs", core::TemplateVariables::issueFieldNames()}};
        break;
    case core::FieldSet::CustomerProgram:
        // Number 4 is also used by the Program set's group, so numbers are unique only within a
        // set.
        groups = {{2, "Customer", customerNames()},
                  {3, "CustomerPrograms", customerProgramNames()},
                  {4, "Miscellaneous", {"Date", "Time"}}};
        break;
    case core::FieldSet::Program:
        groups = {{4, "Programs", programNames()}};
        break;
    case core::FieldSet::Rule:
        groups = {{5, "EMailEvents", ruleNames()}};
        break;
    case core::FieldSet::MassMail:
        // The Programs names come again here, but under number 6.
        groups = {{6, "Programs", programNames()},
                  {7, "Releases", releaseNames()},
                  {8, "Receipient", recipientNames()}};
        break;
    // An unknown set gives an empty vector.
    default:
        return rows;
    }
    for (Group &group : groups) {
        rows.push_back({QString::fromLatin1(group.name), 0, group.number});
        // Sorting works on the group's own copy of the names, so the list functions stay in their
        // written order.
        group.names.sort(Qt::CaseInsensitive);
        for (const QString &name : group.names)
            rows.push_back({name, 1, group.number});
    }
    return rows;
}

QString FieldVocabulary::result(const QString &name, core::FieldWrap wrap)
{
    QString clipped = name;
    // Only trailing spaces go: tabs and leading blanks stay. "CUS:City  " gives "CUS:City", or
    // "^CUS:City^" with caret wrapping.
    while (clipped.endsWith(QLatin1Char(' ')))
        clipped.chop(1);
    // A name of blanks alone gives an empty string, never a bare "^^".
    if (clipped.isEmpty())
        return {};
    return wrap == core::FieldWrap::Caret ? QLatin1Char('^') + clipped + QLatin1Char('^') : clipped;
}

} // namespace tarvo::mail
