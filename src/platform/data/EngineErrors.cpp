#include "platform/data/EngineErrors.h"

#include <QHash>

#include <deque>
#include <mutex>

namespace tarvo::data {

namespace {

// The texts noted last, oldest first, and their causes. Enough for the errors that are on their
// way to a message box; an old one falls out.
constexpr std::size_t kNoted = 256;

struct Notes final {
    std::mutex lock;
    std::deque<QString> order;
    QHash<QString, EngineCause> causes;
};

Notes &notes()
{
    static Notes n;
    return n;
}

} // namespace

Error engineError(int code, const QString &text, EngineCause cause)
{
    const QString key = text.trimmed();
    if (!key.isEmpty()) {
        Notes &n = notes();
        const std::lock_guard<std::mutex> hold(n.lock);
        if (!n.causes.contains(key)) {
            n.order.push_back(key);
            if (n.order.size() > kNoted) {
                n.causes.remove(n.order.front());
                n.order.pop_front();
            }
        }
        n.causes.insert(key, cause);
    }
    return makeError(code, text);
}

EngineCause engineCauseOf(const QString &text)
{
    const QString key = text.trimmed();
    if (key.isEmpty())
        return EngineCause::None;
    Notes &n = notes();
    const std::lock_guard<std::mutex> hold(n.lock);
    if (const auto found = n.causes.constFind(key); found != n.causes.constEnd())
        return *found;
    // A data file's message leaves out the store's location before the engine's text.
    const QString tail = QStringLiteral(": ") + key;
    for (auto it = n.causes.constBegin(); it != n.causes.constEnd(); ++it)
        if (it.key().endsWith(tail))
            return it.value();
    return EngineCause::None;
}

} // namespace tarvo::data
