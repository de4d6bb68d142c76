#pragma once

#include "mail/MailResend.h"
#include "mail/MailSend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <memory>
#include <optional>

namespace tarvo::test {

// Sends and resends as the windows do, then handles events until the answer is there. The
// answer lands in shared storage, so that one coming after the deadline harms nothing.
template <typename T> class MailAnswer final {
  public:
    std::function<void(const T &)> receiver() const
    {
        return [slot = m_slot](const T &answer) { *slot = answer; };
    }
    // The answer, or nothing when none came within two minutes (SMTP waits are long).
    std::optional<T> wait() const
    {
        QDeadlineTimer deadline(120000);
        while (!m_slot->has_value() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return *m_slot;
    }

  private:
    std::shared_ptr<std::optional<T>> m_slot = std::make_shared<std::optional<T>>();
};

inline int sendAndWait(data::Session &session, const core::MailMessage &message,
                       const mail::MailSettings &settings)
{
    MailAnswer<int> answer;
    const auto take = answer.receiver();
    mail::MailSend::send([&session] { return &session; }, message, settings, [take](int r) { take(r); });
    return answer.wait().value_or(0);
}

inline Result<int> resendAndWait(data::Session &session, qint64 rowId, const mail::MailSettings &settings)
{
    MailAnswer<Result<int>> answer;
    mail::MailResend::resend([&session] { return &session; }, rowId, settings, answer.receiver());
    return answer.wait().value_or(Result<int>(Error{-1, QStringLiteral("no answer within two minutes")}));
}

} // namespace tarvo::test
