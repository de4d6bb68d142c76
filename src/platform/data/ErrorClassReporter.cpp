#include "platform/data/ErrorClassReporter.h"

#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

#include <QDir>

namespace tarvo::data {

namespace {

QString details(const QString &text)
{
    return translated("Details:") + QLatin1Char(' ') + text.trimmed();
}

QString joined(const QString &context, const QString &line)
{
    if (context.isEmpty())
        return line;
    if (line.isEmpty())
        return context;
    return context + QLatin1Char('|') + line;
}

} // namespace

QString engineCauseText(EngineCause cause)
{
    switch (cause) {
    case EngineCause::None:
        return {};
    case EngineCause::Duplicate:
        return translated("Another record holds the same values already.");
    case EngineCause::Busy:
        return translated(
            "Another user or program is using the data just now. Please try again in a moment.");
    case EngineCause::ConnectionLost:
        return translated("The database server cannot be reached or the connection to it broke. "
                          "Please check the network and try again.");
    case EngineCause::DiskFull:
        return translated("The disk that holds the data is full. Please free some space and try again.");
    case EngineCause::ReadOnly:
        return translated("The data can be read but not changed: the file or its folder is read-only, or "
                          "you lack the right to change it.");
    case EngineCause::Collision:
        return translated("Another user changed the same data at the same time. Nothing was stored; "
                          "please try again.");
    case EngineCause::Damaged:
        return translated("The data file is damaged. Please ask your administrator to repair it.");
    case EngineCause::Unknown:
        break;
    }
    return translated("The data could not be read or stored.");
}

QString userMessage(const Error &error, const QString &context)
{
    const EngineCause cause = error.cause;
    if (cause == EngineCause::None)
        return joined(context, error.message.trimmed());
    QString text = joined(context, engineCauseText(cause));
    if (!error.message.trimmed().isEmpty())
        text += QLatin1Char('|') + details(error.message);
    return text;
}

void showError(const Error &error, const QString &context, const QString &title)
{
    Messages::show(userMessage(error, context), title.isEmpty() ? ProgramInfo::productName() : title,
                   MessageIcon::Exclamation);
}

int ErrorClassReporter::report(const FileError &error)
{
    // A store that another user or program holds is answered alike on every path, whatever step
    // met it: the cause in the user's words and the engine's text after it, in the session's
    // language, as showError() answers it. A question gets its declining answer: the user tries
    // again in a moment, and nothing ends the program for a lock that passes.
    if (error.cause == EngineCause::Busy) {
        showError(Error{error.errorCode, error.errorText, error.cause});
        const ErrorMessage *entry = m_errors.find(error.messageNumber);
        return entry && entry->severity == ErrorSeverity::Question ? Button::No : Button::Ok;
    }
    m_errors.setFile(error.file);
    m_errors.setField(error.field);
    m_errors.setKey(error.key);
    m_errors.setErrorText(error.errorText, error.errorCode);
    m_errors.setMessage(error.message);
    const EngineCause cause = error.cause;
    if (error.messageNumber == 0) {
        // No table entry fits: what failed, in the user's words, the cause when the engine told
        // one, and the store's own text on a line after it.
        const QString what = error.file.isEmpty() ? translated("The data could not be read or stored.")
                                                  : translated("The data in %1 could not be read or stored.")
                                                        .arg(QDir::toNativeSeparators(error.file));
        const bool told = cause != EngineCause::None && cause != EngineCause::Unknown;
        Messages::show(joined(what, told ? engineCauseText(cause) : QString()) + QLatin1Char('|') +
                           details(m_errors.errorText()),
                       m_errors.messageTitle(0), MessageIcon::Exclamation);
        return Button::Ok;
    }
    // A table entry quotes the error's text: the engine's cause in the user's words comes first.
    if (cause != EngineCause::None)
        m_errors.setErrorText(engineCauseText(cause) + QLatin1Char(' ') + details(error.errorText),
                              error.errorCode);
    if (!error.message.isEmpty())
        return m_errors.throwMessage(error.messageNumber, error.message);
    return m_errors.throwFile(error.messageNumber, error.file);
}

} // namespace tarvo::data
