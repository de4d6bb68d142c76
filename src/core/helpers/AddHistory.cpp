/*
 * Builds one History record from the current Bugs buffer and the changed field, then inserts it
 * through a second, quiet session. writeHistory hands the outcome to its caller. AddHistory shows
 * a failure as a stop message and returns 0 for both a failure and a skip.
 */
#include "core/helpers/AddHistory.h"

#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsValues.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"

namespace tarvo::core {

namespace {
// After clipping, the format is cut to 35 characters and each contents value to 16384, so a longer
// old or new value is stored shortened.
constexpr int kPictureWidth = 35;
constexpr int kContentsWidth = 16384;
} // namespace

Result<qint64> writeHistory(data::Session &session, const data::Record &settings, const QString &label,
                            const QString &picture, const QString &oldContents, const QString &newContents)
{
    // A disabled history is no error: the result is 0 and no write is tried.
    if (SettingsValues(settings).historyDisabled())
        return qint64(0);
    data::FileManager *bugs = session.file(QStringLiteral("Bugs"));
    // The caller reports a failed write; the manager is not to report it too.
    auto quiet = session.dictionary().createSession(session.context(), nullptr);
    data::FileManager *history = quiet->file(QStringLiteral("History"));
    // A session that lacks either file also yields 0 rather than an error, so a caller cannot tell
    // this case from a disabled history.
    if (!bugs || !history)
        return qint64(0);
    data::Record entry = history->newRecord();
    // The entry is tied to the issue by the ID now in the Bugs buffer, so that buffer must hold
    // the changed issue when this runs.
    entry.setValue(QStringLiteral("ID"), bugs->buffer().value(QStringLiteral("ID")));
    entry.setValue(QStringLiteral("FIELD"), Text::clip(label));
    entry.setValue(QStringLiteral("FORMAT"), Text::cutTo(Text::clip(picture), kPictureWidth));
    entry.setValue(QStringLiteral("DATE"), DayDate::today());
    entry.setValue(QStringLiteral("TIME"), DayDate::clock());
    const AccessServices *access = Services::access();
    entry.setValue(QStringLiteral("INITIALS"), access ? access->initials() : QString());
    entry.setValue(QStringLiteral("Contents_Old"), Text::cutTo(Text::clip(oldContents), kContentsWidth));
    entry.setValue(QStringLiteral("Contents_New"), Text::cutTo(Text::clip(newContents), kContentsWidth));
    if (auto added = history->insert(entry); !added)
        return added.error();
    // The row id is read after the insert has succeeded.
    return entry.rowId();
}

qint64 AddHistory(data::Session &session, const data::Record &settings, const QString &label,
                  const QString &picture, const QString &oldContents, const QString &newContents)
{
    auto written = writeHistory(session, settings, label, picture, oldContents, newContents);
    if (!written) {
        const Error &e = written.error();
        // An error that carries no message of its own is shown through the text of its code.
        Messages::stop(e.message.isEmpty() ? data::errorCodeText(e.code) : e.message);
        return 0;
    }
    return *written;
}

} // namespace tarvo::core
