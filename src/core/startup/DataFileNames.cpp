/*
 * Maps each data file's label to its path under the data folder. nameAll builds the map from a
 * fixed table, name looks a label up regardless of case, and dataFolder returns the folder last
 * named. One lock guards the shared map and folder, so a lookup sees either the whole old set or
 * the whole new one. Before nameAll has run, name returns an empty text for every label.
 */
#include "core/startup/DataFileNames.h"

#include <QHash>

#include <array>
#include <mutex>

namespace tarvo::core {

namespace {

// Two labels may share one physical file, as ProgramsAlias and WebLinksAlias do. Each physical
// name starts with a slash so it appends directly to the folder.
constexpr std::array<DataFileNames::Entry, 36> kNames{{
    {"Bugs", "/Bugs.TPS"},
    {"Programs", "/Programs.TPS"},
    {"ProgramsAlias", "/Programs.TPS"},
    {"Parameter", "/Para.TPS"},
    {"Status", "/Status.TPS"},
    {"Severity", "/Severity.TPS"},
    {"Customer", "/Customer.TPS"},
    {"CustomerContacts", "/CustCont.TPS"},
    {"CustomerPrograms", "/CustProg.TPS"},
    {"Programfiles", "/Prgfiles.TPS"},
    {"Releases", "/Releases.TPS"},
    {"Attachments", "/Attach.TPS"},
    {"AttachmentFiles", "/AttachF.TPS"},
    {"Classification", "/Class.TPS"},
    {"EMailEvents", "/EMailE.TPS"},
    {"EMailTemplates", "/EMailT.TPS"},
    {"EMails", "/EMails.TPS"},
    {"FieldConfig", "/FieldCon.TPS"},
    {"FieldConditions", "/FieldSVC.TPS"},
    {"FieldSetValue", "/FieldSV.TPS"},
    {"Reproducible", "/Reprod.TPS"},
    {"Resolution", "/Resol.TPS"},
    {"ContractTypes", "/Contract.TPS"},
    {"Priority", "/Priority.TPS"},
    {"Print", "/Print.TPS"},
    {"BugDesc", "/BugDesc.TPS"},
    {"Tips", "/Tips.TPS"},
    {"ReleaseNotes", "/ReleaseN.TPS"},
    {"BugsResponsible", "/BugsResp.TPS"},
    {"Views", "/Views.TPS"},
    {"Notes", "/Notes.TPS"},
    {"History", "/History.TPS"},
    {"MassEMails", "/MassEMails.TPS"},
    {"WebLinks", "/WebLinks.TPS"},
    {"WebLinksAlias", "/WebLinks.TPS"},
    {"ProgramLimit", "/Vuvuzu/!ProgLimit"},
}};

std::mutex g_namesLock;
QHash<QString, QString> g_names; // by lower-case label
QString g_folder;

} // namespace

std::span<const DataFileNames::Entry> DataFileNames::table()
{
    return kNames;
}

void DataFileNames::nameAll(const QString &dataFolder)
{
    QString folder = dataFolder;
    // One trailing slash is cut so that no name gets a double slash, and a lone "/" is kept. For
    // example, "/data/" with "/Bugs.TPS" gives "/data/Bugs.TPS".
    if (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    std::lock_guard lock(g_namesLock);
    g_folder = folder;
    g_names.clear();
    for (const Entry &e : kNames)
        g_names.insert(QString::fromLatin1(e.label).toLower(), folder + QLatin1String(e.physicalName));
}

QString DataFileNames::name(const QString &label)
{
    std::lock_guard lock(g_namesLock);
    return g_names.value(label.toLower());
}

QString DataFileNames::dataFolder()
{
    std::lock_guard lock(g_namesLock);
    return g_folder;
}

} // namespace tarvo::core
