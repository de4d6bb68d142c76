#include "platform/data/ErrorClassReporter.h"

#include "platform/runtime/ErrorClass.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QDir>

namespace tarvo::data {

int ErrorClassReporter::report(const FileError &error)
{
    m_errors.setFile(error.file);
    m_errors.setField(error.field);
    m_errors.setKey(error.key);
    m_errors.setErrorText(error.errorText, error.errorCode);
    m_errors.setMessage(error.message);
    if (error.messageNumber == 0) {
        // No table entry fits: what failed, in the user's words, and the store's own text on a
        // line after it.
        const QString what = error.file.isEmpty() ? translated("The data could not be read or stored.")
                                                  : translated("The data in %1 could not be read or stored.")
                                                        .arg(QDir::toNativeSeparators(error.file));
        Messages::show(what + QStringLiteral("|") + translated("Details:") + QLatin1Char(' ') +
                           m_errors.errorText(),
                       m_errors.messageTitle(0), MessageIcon::Exclamation);
        return Button::Ok;
    }
    if (!error.message.isEmpty())
        return m_errors.throwMessage(error.messageNumber, error.message);
    return m_errors.throwFile(error.messageNumber, error.file);
}

} // namespace tarvo::data
