#pragma once

#include "platform/data/EngineErrors.h"
#include "platform/data/ErrorReporter.h"
#include "platform/runtime/Result.h"

#include <QString>

namespace tarvo {
class ErrorClass;
}

namespace tarvo::data {

// Shows the managers' file errors through a thread's error object: the error's details fill the
// placeholders of its message-table entry, and the user's answer goes back to the manager.
class ErrorClassReporter final : public ErrorReporter {
  public:
    explicit ErrorClassReporter(ErrorClass &errors) : m_errors(errors) {}

    int report(const FileError &error) override;

  private:
    ErrorClass &m_errors;
};

// The one way an error reaches the user. What could not be done comes first (the context, a
// sentence such as "The list could not be printed."), then why: for an error of the database
// engine its cause in the user's words, the engine's own text only on a line after "Details:";
// an error the program made itself is in the user's words already and follows as it is. Lines
// are separated by "|", as the message layer breaks them.
QString userMessage(const Error &error, const QString &context = {});
// The cause of an engine error in the user's words; empty for an error the program made itself.
QString engineCauseText(EngineCause cause);
// Shows userMessage() in a message box with an exclamation mark, titled with the given title (a
// window's title, in the user's language) or else the program's name.
void showError(const Error &error, const QString &context = {}, const QString &title = {});

} // namespace tarvo::data
