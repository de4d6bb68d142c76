/*
 * Keeps one process-wide table behind a mutex: which rights keys are protected, and which of them
 * the current user was granted. open fills it from the repository, close empties it, and check
 * answers whether a rights key may be used. The state is consulted before the table: Closed allows
 * every key, Unreadable denies every key, and Open looks the key up.
 */
#include "access/RightsCheck.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/KeyText.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace tarvo::access {

namespace {

QMutex g_rightsMutex;
RightsCheck::State g_rightsState = RightsCheck::State::Closed;
QHash<QString, qint32> g_catalogue; // catalogue key -> control number (the lowest number wins)
QSet<qint32> g_granted;
bool g_toldUnreadable = false;

} // namespace

QString RightsCheck::catalogueKey(const QString &rightsKey)
{
    // Keys are compared on their folded first 50 characters, so two keys that differ only after
    // position 50 share one entry.
    return KeyText::fold(rightsKey.left(50));
}

void RightsCheck::open(AccessRepository &repository, const QString &userCode)
{
    // Grants are read only when the resources could be read; otherwise grants stays an empty
    // vector and its error is never consulted.
    auto resources = repository.resources();
    Result<std::vector<qint32>> grants = std::vector<qint32>();
    if (resources)
        grants = repository.grants(userCode);
    QMutexLocker lock(&g_rightsMutex);
    g_catalogue.clear();
    g_granted.clear();
    if (!resources || !grants) {
        g_rightsState = State::Unreadable;
        // The failure message is shown once until reset, however often open fails.
        if (g_toldUnreadable)
            return;
        g_toldUnreadable = true;
        const QString error = resources ? grants.error().message : resources.error().message;
        // The mutex is released before the message appears, so a call to check or state while the
        // message shows does not block on it.
        lock.unlock();
        AccessMessages::refuse({QStringLiteral("Die Zugriffsrechte konnten nicht gelesen werden. Geschützte "
                                               "Funktionen bleiben gesperrt.|Fehler:"),
                                QStringLiteral(" "), error});
        return;
    }
    for (const auto &r : *resources) {
        const QString key = catalogueKey(r.resource);
        // For a key listed more than once, the first resource read keeps its number.
        if (!g_catalogue.contains(key))
            g_catalogue.insert(key, r.resourceId);
    }
    for (qint32 id : *grants)
        g_granted.insert(id);
    g_rightsState = State::Open;
}

void RightsCheck::close()
{
    QMutexLocker lock(&g_rightsMutex);
    g_rightsState = State::Closed;
    g_catalogue.clear();
    g_granted.clear();
}

RightsCheck::State RightsCheck::state()
{
    QMutexLocker lock(&g_rightsMutex);
    return g_rightsState;
}

bool RightsCheck::check(const QString &rightsKey)
{
    const SessionState session = AccessSession::state();
    // The session settings come before the table: in these cases every key is allowed without
    // taking the mutex.
    if (session.options.disableSecCheck || session.options.loginOnly || session.masterLogin)
        return true;
    QMutexLocker lock(&g_rightsMutex);
    switch (g_rightsState) {
    case State::Closed:
        return true;
    case State::Unreadable:
        return false;
    case State::Open:
        break;
    }
    const auto it = g_catalogue.constFind(catalogueKey(rightsKey));
    // A key missing from the catalogue is not protected, so it is allowed.
    if (it == g_catalogue.constEnd())
        return true;
    return g_granted.contains(*it);
}

void RightsCheck::reset()
{
    close();
    QMutexLocker lock(&g_rightsMutex);
    g_toldUnreadable = false;
}

} // namespace tarvo::access
