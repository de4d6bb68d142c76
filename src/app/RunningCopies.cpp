/*
 * Connects this running copy to the other copies working on the same data folder. start() builds a
 * NetNode from the access keys, the folder, the computer and the user, then attaches a refresh
 * client and a close-down service to it; both post their events to the frame context. takeEvent,
 * sendRefresh and needsRefresh do nothing of their own until start has succeeded, though
 * sendRefresh still marks the store. stop() prints the drop counters and then kills and releases
 * the parts, dependents before the node. The destructor calls it.
 */
#include "RunningCopies.h"

#include "access/Vuvuzu.h"
#include "core/startup/TarvoData.h"
#include "core/ui/frame/CloseDownService.h"
#include "platform/data/ChangeMarks.h"
#include "platform/data/Dictionary.h"
#include "platform/net/NetNode.h"
#include "platform/net/NetRefreshClient.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"

#include <QSysInfo>

#include <cstdio>

namespace tarvo::app {

namespace {

// How often a copy reads which data files were marked as changed, to catch up on a notice that
// it missed; TARVO_CATCHUP_MS sets it for the tests.
int catchUpMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TARVO_CATCHUP_MS", &ok);
    // An unset, unparsable or non-positive value gives 30000 ms. "500" gives 500 ms.
    return ok && ms > 0 ? ms : 30000;
}

} // namespace

RunningCopies::RunningCopies(ContextRegistry &registry) : m_registry(registry) {}

RunningCopies::~RunningCopies()
{
    stop();
}

void RunningCopies::start()
{
    // A second start() while running changes nothing.
    if (m_node)
        return;
    Context *frame = m_registry.context(ContextRegistry::FrameNumber);
    net::NetNode::Settings settings;
    settings.keys = access::VUVUZU_NETKEYS();
    settings.dataFolder = access::PFAD();
    settings.computer = QSysInfo::machineHostName();
    settings.user = access::MAK();
    // The administrators' lists name each copy in their own language; this is the name in the
    // copy's own, for a list that cannot.
    settings.description = translated("%1 on %2").arg(settings.user, settings.computer);
    settings.timing.changesMs = catchUpMs();
    settings.adminPublicKey = [] { return access::VUVUZU_NETKEYS().adminPublic; };
    // The checks run after the settings are built. With no frame context or unusable keys, nothing
    // starts and every member stays null.
    if (!frame || !settings.keys.usable()) {
        std::fputs("The running copies of the data folder cannot be reached: no network keys.\n", stderr);
        return;
    }
    m_node = std::make_unique<net::NetNode>(settings);
    if (auto started = m_node->start(); !started) {
        std::fprintf(stderr, "The running copies of the data folder cannot be reached: %s\n",
                     qPrintable(started.error().message));
        // Resetting the node makes the other methods treat the copy as not running and lets a
        // later start() try again.
        m_node.reset();
        return;
    }
    // Posting results are ignored, and a failed post is dropped.
    const auto postToThread = [this](int thread, int event) { (void)m_registry.post(thread, event); };

    m_refresh = std::make_unique<net::NetRefreshClient>(*m_node);
    m_refresh->setPoster(net::NetServer::postTo(m_registry, ContextRegistry::FrameNumber));
    m_refresh->setThreadPoster(postToThread);
    m_refresh->setShowsFailures(false);
    m_refresh->setWaitThisLong(1000);
    m_refresh->init(QStringLiteral("NetRefreshTarvo"));
    // Uses the node as the context, so the connection ends with the node. The m_refresh check
    // covers stop(), which resets the client before the node.
    QObject::connect(m_node.get(), &net::NetNode::dataChanged, m_node.get(),
                     [this](const data::ChangeMarkList &marks) {
                         if (m_refresh)
                             m_refresh->catchUp(marks);
                     });

    // Needs the frame context to act on, which is why a missing frame stops start() above.
    m_closeDown = std::make_unique<core::ui::CloseDownService>(*m_node, *frame);
    m_closeDown->setPoster(net::NetServer::postTo(m_registry, ContextRegistry::FrameNumber));
    m_closeDown->setThreadPoster(postToThread);
    m_closeDown->setShowsFailures(false);
    m_closeDown->setNotices(core::ui::CloseDownService::programNotices());
    m_closeDown->init(QStringLiteral("NetCloseAppTarvo"));
    std::fprintf(stderr, "Running copies: listening as %s\n", qPrintable(m_node->netName()));
}

void RunningCopies::stop()
{
    // Counters are printed only when a node exists, which means start() got past creating and
    // starting it.
    if (m_node) {
        using net::DropReason;
        const auto n = [this](DropReason r) { return m_node->dropped(r); };
        std::fprintf(
            stderr,
            "Running copies: %d datagrams dropped (malformed %d, oversized %d, foreign %d, unsigned %d, "
            "not from an administrator %d, replayed %d, unknown %d)\n",
            m_node->droppedTotal(), n(DropReason::Malformed), n(DropReason::Oversized),
            n(DropReason::Foreign), n(DropReason::Unsigned), n(DropReason::NotAdmin), n(DropReason::Replayed),
            n(DropReason::Unknown));
    }
    // Both are killed before any reset, and each is released before the node it holds a reference
    // to.
    if (m_refresh)
        m_refresh->kill();
    if (m_closeDown)
        m_closeDown->kill();
    m_closeDown.reset();
    m_refresh.reset();
    m_node.reset();
}

bool RunningCopies::takeEvent(int event)
{
    // The refresh client sees each event first. The close-down service gets it only when the
    // refresh client did not take it.
    return (m_refresh && m_refresh->takeEvent(event)) || (m_closeDown && m_closeDown->takeEvent(event));
}

void RunningCopies::sendRefresh(const QString &files, int flag)
{
    // Marked in the store first, so that a copy that misses the notice still finds the files.
    qint64 change = 0;
    if (data::Dictionary *dictionary = core::TarvoData::dictionary()) {
        // A nonzero flag marks with an empty label list. With flag 0, "A|B|" marks A and B, and
        // empty pieces are skipped.
        const QStringList labels = flag != 0 ? QStringList() : files.split(u'|', Qt::SkipEmptyParts);
        // A failed mark is reported and leaves change at 0, and the notice is still sent.
        if (auto marked = data::ChangeMarks::mark(dictionary->store(), labels); marked)
            change = *marked;
        else
            std::fprintf(stderr, "The changed files could not be marked: %s\n",
                         qPrintable(marked.error().message));
    }
    // Without a started refresh client the store is still marked, so running copies can catch up
    // by reading the marks.
    if (m_refresh)
        m_refresh->sendRefresh(files, flag != 0, change);
}

bool RunningCopies::needsRefresh(int event, qint32 &date, qint32 &time, const QString &watched)
{
    // False while not started, and date and time are then left untouched.
    return m_refresh && m_refresh->needsRefresh(event, date, time, watched);
}

} // namespace tarvo::app
