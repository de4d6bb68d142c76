/*
 * Serves the settings through the "Parameter" table of the data store, using a session of its own
 * that reports errors to nobody. The constructor creates that session and looks up the settings
 * file manager. open checks that the table exists, create builds it, readFirst copies the first
 * row into the shared SettingsRecord, and addDefaults inserts a defaults row and then seeds tips
 * and lists in that row's language. The static switchToGerman opens a separate dictionary for a
 * given folder and rewrites its settings row, its shipped tips and its lists in place.
 */
#include "core/startup/StoreSettingsFile.h"

#include "core/dictionary/TarvoDictionary.h"
#include "core/lists/ShippedLists.h"
#include "core/startup/SettingsRecord.h"
#include "core/tips/ShippedTips.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/TableSchema.h"
#include "platform/data/View.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"

#include <QFileInfo>

namespace tarvo::core {

namespace {

// The label under which the session finds the settings file manager.
const QString kLabel = QStringLiteral("Parameter");

// Uses a view built with no key components; the optional is empty when the table has no rows.
Result<std::optional<data::Record>> firstRecord(data::FileManager &file)
{
    data::View view(file, std::vector<data::KeyComponent>{});
    return view.first();
}

// Code 2 when the settings table does not exist; nothing is made.
Result<void> checkExists(data::FileManager &file)
{
    auto connection = file.connection();
    if (!connection)
        return connection.error();
    // check only reports whether the table is there; create() below uses the same schema to build
    // it.
    return data::TableSchema(**connection, file.layout()).check();
}

} // namespace

// m_file is read from m_session in the initializer list, which works because the header declares
// m_session first; reordering those members would dereference an empty pointer.
StoreSettingsFile::StoreSettingsFile(const data::Dictionary &dictionary, int contextNumber)
    : m_session(dictionary.createSession(contextNumber, nullptr)), m_file(m_session->file(kLabel))
{
}

StoreSettingsFile::~StoreSettingsFile() = default;

Result<void> StoreSettingsFile::open()
{
    // The existence check runs before open, so a missing table comes back as an error and nothing
    // is made.
    if (auto exists = checkExists(*m_file); !exists)
        return exists;
    return m_file->open();
}

Result<void> StoreSettingsFile::create()
{
    auto connection = m_file->connection();
    if (!connection)
        return connection.error();
    return data::TableSchema(**connection, m_file->layout()).create();
}

// An empty table gives false rather than an error and leaves SettingsRecord as it was: no rows
// gives false, one or more rows copies the first and gives true.
Result<bool> StoreSettingsFile::readFirst()
{
    auto first = firstRecord(*m_file);
    if (!first)
        return first.error();
    if (!first->has_value())
        return false;
    SettingsRecord::instance().set(**first);
    return true;
}

Result<void> StoreSettingsFile::addDefaults()
{
    // Starts from the layout's new record; only the fields listed by parameterDefaults are
    // overwritten.
    data::Record record = m_file->newRecord();
    for (const auto &[field, value] : parameterDefaults())
        record.setValue(field, value);
    // If the insert fails, the function returns before SettingsRecord is set or any tips and lists
    // are added.
    if (auto added = m_file->insert(record); !added)
        return added;
    // Set before the next two calls, so isGerman reads the defaults that were just inserted.
    SettingsRecord::instance().set(record);
    // Failures here are only shown to the user, so addDefaults still succeeds.
    addTips(SettingsRecord::instance().values().isGerman());
    addLists(SettingsRecord::instance().values().isGerman());
    return {};
}

// A new data folder starts with the program's tips in its language; without them the program
// runs on, after saying so.
void StoreSettingsFile::addTips(bool german)
{
    data::FileManager *tips = m_session->file(QStringLiteral("Tips"));
    // A session without a Tips manager is passed over silently.
    if (!tips)
        return;
    Result<void> added = tips->open();
    // Fill and close run only after a successful open; the result of fill replaces the result of
    // open in added.
    if (added) {
        added = ShippedTips::fill(*tips, german);
        tips->close();
    }
    if (!added)
        Messages::show(QStringLiteral("The tips could not be added to \"%1\".|Error: %2")
                           .arg(tips->storedName(), tarvo::data::userMessage(added.error())),
                       ProgramInfo::productName(), MessageIcon::Exclamation);
}

// Likewise its statuses, severities, priorities and classifications: without them a new issue
// has no status and the workflow nothing to offer.
void StoreSettingsFile::addLists(bool german)
{
    if (Result<void> added = ShippedLists::fill(*m_session, german); !added)
        Messages::show(QStringLiteral("The lists of statuses, severities, priorities and classifications "
                                      "could not be filled.|Error: %1")
                           .arg(tarvo::data::userMessage(added.error())),
                       ProgramInfo::productName(), MessageIcon::Exclamation);
}

Result<void> StoreSettingsFile::close()
{
    // The result of close is not checked, and success is always returned.
    m_file->close();
    return {};
}

QString StoreSettingsFile::name() const
{
    return m_file->storedName();
}

QString StoreSettingsFile::text(const QString &field) const
{
    // Reads the shared singleton rather than m_file, so it shows whatever readFirst or addDefaults
    // last stored there.
    return SettingsRecord::instance().text(field);
}

Result<void> StoreSettingsFile::switchToGerman(const QString &dataFolder)
{
    const QString notSwitched = QStringLiteral("The settings were not switched to German.|");
    const QString laterStart = QStringLiteral("|Start Tarvo once on this folder to make them, then run this "
                                              "command again.");
    // Opening the store would make an empty one in a folder that has none.
    if (!QFileInfo::exists(dataFolder + QStringLiteral("/Tarvo.db")) &&
        !QFileInfo::exists(dataFolder + QStringLiteral("/Database.ini")))
        return makeError(data::ErrorCode::FileNotFound,
                         notSwitched + QStringLiteral("\"%1\" holds no data files yet.").arg(dataFolder) +
                             laterStart);
    // A dictionary of its own for dataFolder, independent of the one the running program
    // registered.
    auto dictionary = data::Dictionary::open(tarvoDictionary(), dataFolder);
    if (!dictionary)
        return dictionary.error().rewrapped(notSwitched + QStringLiteral("Error: ") +
                                            dictionary.error().message);
    // The session for context number 1.
    StoreSettingsFile settings(**dictionary, 1);
    if (auto opened = settings.open(); !opened)
        return opened.error().rewrapped(notSwitched + QStringLiteral("Error: ") + opened.error().message);
    // Starts as success; each failing branch overwrites it, so the close below runs on every path
    // once open has succeeded.
    Result<void> outcome;
    auto first = firstRecord(*settings.m_file);
    if (!first) {
        outcome = first.error().rewrapped(notSwitched + QStringLiteral("Error: ") + first.error().message);
    } else if (!first->has_value()) {
        outcome = makeError(
            data::ErrorCode::FileNotFound,
            notSwitched + QStringLiteral("The data files in \"%1\" hold no settings yet.").arg(dataFolder) +
                laterStart);
    } else {
        // Edits a copy of the first row: only these five fields change, and every other setting
        // keeps its value.
        data::Record record = **first;
        record.setValue(QStringLiteral("LOCATION"), QStringLiteral("Germany"));
        record.setValue(QStringLiteral("Language"), QStringLiteral("Deutsch"));
        record.setValue(QStringLiteral("Currency"), QStringLiteral("EUR"));
        record.setValue(QStringLiteral("OVERRIDEINSERT"), 0);
        record.setValue(QStringLiteral("INSERTTEXT"), QString());
        // The tips are switched only after the settings row has been written.
        if (auto written = settings.m_file->update(record); !written)
            outcome =
                written.error().rewrapped(notSwitched + QStringLiteral("Error: ") + written.error().message);
        else
            outcome = settings.switchTips();
        // The lists are switched only if the settings and the tips were; this message has no
        // notSwitched prefix because the settings row is already German by then.
        if (outcome)
            if (Result<void> lists = ShippedLists::switchLanguage(*settings.m_session, true); !lists)
                outcome =
                    lists.error().rewrapped(QStringLiteral("The lists of statuses, severities, priorities "
                                                           "and classifications were not switched to "
                                                           "German.|Error: ") +
                                            lists.error().message);
    }
    (void)settings.close(); // nothing was written that a failed close could lose
    return outcome;
}

// The tips the folder was given in English follow the switch; tips the users wrote stay.
Result<void> StoreSettingsFile::switchTips()
{
    // Without a Tips manager there is nothing to switch, which counts as success.
    data::FileManager *tips = m_session->file(QStringLiteral("Tips"));
    if (!tips)
        return {};
    Result<void> switched = tips->open();
    if (switched) {
        // true means from English to German.
        switched = ShippedTips::switchLanguage(*tips, true);
        tips->close();
    }
    if (!switched)
        return switched.error().rewrapped(QStringLiteral("The tips were not switched to German.|Error: ") +
                                          switched.error().message);
    return {};
}

} // namespace tarvo::core
