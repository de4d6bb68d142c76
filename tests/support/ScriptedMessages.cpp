#include "support/ScriptedMessages.h"

#include "platform/data/EngineErrors.h"

#include <QSet>

#include <gtest/gtest.h>
#include <mutex>

namespace tarvo::test {

namespace {

// The texts the database engines gave their errors in this process, as the stores made them.
struct EngineTexts final {
    std::mutex lock;
    QSet<QString> texts;
};

EngineTexts &engineTexts()
{
    static EngineTexts t;
    return t;
}

void noteEngineText(const QString &text)
{
    const QString key = text.trimmed();
    if (key.isEmpty())
        return;
    EngineTexts &t = engineTexts();
    const std::lock_guard guard(t.lock);
    t.texts.insert(key);
}

// Whether a line of a message is an engine's text as it came, also without the "location: " a
// data file's message leaves out before it.
bool isEngineText(const QString &line)
{
    const QString key = line.trimmed();
    if (key.isEmpty())
        return false;
    EngineTexts &t = engineTexts();
    const std::lock_guard guard(t.lock);
    if (t.texts.contains(key))
        return true;
    const QString tail = QStringLiteral(": ") + key;
    for (const QString &text : std::as_const(t.texts))
        if (text.endsWith(tail))
            return true;
    return false;
}

// Watches from before the first test on, so that an error made before a test's messages exist
// is known too.
[[maybe_unused]] const bool watching = (data::setEngineTextWitness(&noteEngineText), true);

} // namespace

ScriptedMessages::ScriptedMessages() : m_previous(Messages::handler())
{
    Messages::setHandler(this);
}

ScriptedMessages::~ScriptedMessages()
{
    Messages::setHandler(m_previous);
}

void ScriptedMessages::answer(int button)
{
    std::lock_guard guard(m_lock);
    m_answers.push_back(button);
}

void ScriptedMessages::answerStop(bool carryOn)
{
    std::lock_guard guard(m_lock);
    m_stopAnswers.push_back(carryOn);
}

std::vector<MessageRequest> ScriptedMessages::requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

QStringList ScriptedMessages::texts() const
{
    std::lock_guard guard(m_lock);
    QStringList texts;
    for (const MessageRequest &request : m_requests)
        texts.append(request.text);
    return texts;
}

QStringList ScriptedMessages::stops() const
{
    std::lock_guard guard(m_lock);
    return m_stops;
}

std::vector<MessageIcon> ScriptedMessages::beeps() const
{
    std::lock_guard guard(m_lock);
    return m_beeps;
}

void ScriptedMessages::clear()
{
    std::lock_guard guard(m_lock);
    m_answers.clear();
    m_stopAnswers.clear();
    m_requests.clear();
    m_stops.clear();
    m_beeps.clear();
}

int ScriptedMessages::show(const MessageRequest &request)
{
    // A database engine's text is never a line of its own: the user reads the cause in their words
    // and the engine's text only after "Details:" (data::userMessage).
    for (const QString &line : request.text.split(u'|'))
        if (isEngineText(line))
            ADD_FAILURE() << "a message shows the database engine's text as a line of its own: "
                          << request.text.toStdString();
    std::lock_guard guard(m_lock);
    m_requests.push_back(request);
    if (m_answers.empty())
        return defaultButtonOf(request);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

bool ScriptedMessages::stop(const QString &text)
{
    std::lock_guard guard(m_lock);
    m_stops.append(text);
    if (m_stopAnswers.empty())
        return true;
    const bool carryOn = m_stopAnswers.front();
    m_stopAnswers.pop_front();
    return carryOn;
}

void ScriptedMessages::beep(MessageIcon kind)
{
    std::lock_guard guard(m_lock);
    m_beeps.push_back(kind);
}

} // namespace tarvo::test
