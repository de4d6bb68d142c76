/*
 * A dialog for maintenance of running copies of the program on the network: it lists them, sends
 * them a warning text, or closes them remotely. A network node and a close-app client are created
 * only when the network keys can be read and the administrator's key is held; without them the
 * list stays empty, so the send and close buttons stay disabled. Client events arrive through a
 * poster and are queued onto this window's thread. Refusals are gathered for a short time into one
 * message. The warning text is read from the INI file on opening and written back in done(), and
 * both done() and the destructor stop the client.
 */
#include "access/ui/ProgrammWartungen.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/AdminKeyring.h"
#include "access/NetCloseAppClient.h"
#include "access/NetKeysStore.h"
#include "access/Phrases.h"
#include "access/VuvuzuPaths.h"
#include "platform/net/NetNode.h"
#include "platform/runtime/IniFile.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace tarvo::access {

namespace {

const QString kProgrammWartungen = QStringLiteral("ProgrammWartungen");
const QString kWarningKey = QStringLiteral("Warning Message");
// The maximum length of the warning in characters; it is enforced while typing and again when
// sending.
constexpr int WarningLimit = 400;
// How long the answers of the copies are gathered into one message.
constexpr int RefusalsGatherMs = 300;
// Line breaks of the stored text, so that it stays on one line of the INI file.
constexpr char16_t StoredCr = 0xA4;
constexpr char16_t StoredLf = 0xB6;

QLabel *groupIcon(QWidget *parent, QStyle::StandardPixmap which)
{
    auto *label = new QLabel(parent);
    // This is a 32-pixel standard icon from the application style.
    label->setPixmap(QApplication::style()->standardIcon(which).pixmap(32));
    return label;
}

} // namespace

QString ProgrammWartungen::defaultWarning(const QString &product)
{
    // The language follows the current session.
    return defaultWarning(product, AccessSession::state().english);
}

QString ProgrammWartungen::defaultWarning(const QString &product, bool english)
{
    const auto in = [english](const QString &german) { return english ? Phrases::english(german) : german; };
    // The German fragments go through Phrases::english when English is wanted. For product "X" in
    // German this gives "Wegen einer Wartung muss X beendet werden." followed by CRLF and "Bitte
    // speichern Sie sofort Ihre Arbeit und beenden X.".
    return in(QStringLiteral("Wegen einer Wartung muss ")) + product + u' ' +
           in(QStringLiteral("beendet werden.")) + QStringLiteral("\r\n") +
           in(QStringLiteral("Bitte speichern Sie sofort Ihre Arbeit und beenden")) + u' ' + product + u'.';
}

namespace {

// The default of either language is no text of the administrator's: it is not stored, so that
// the window shows it in the language of the session that opens it.
bool isDefaultWarning(const QString &text, const QString &product)
{
    QString shown = text;
    // The edit field holds bare LF line breaks while the default has CRLF, so CR is dropped from
    // both sides before comparing.
    shown.remove(u'\r');
    for (const bool english : {false, true})
        if (shown == ProgrammWartungen::defaultWarning(product, english).remove(u'\r'))
            return true;
    return false;
}

} // namespace

ProgrammWartungen::ProgrammWartungen(QWidget *parent)
    : AccessWindow(QStringLiteral("ProgrammWartungen"), parent), m_list(new QTreeWidget(this)),
      m_warning(new QPlainTextEdit(this)), m_send(new QPushButton(QStringLiteral("&Warnung senden"), this)),
      m_close(new QPushButton(QStringLiteral("&Programme schließen"), this))
{
    setObjectName(kProgrammWartungen);
    setWindowTitle(QStringLiteral("Programm-Wartungen"));
    const SessionState state = AccessSession::state();
    // The product name taken from the security file fills the default warning and is used again in
    // done() to recognise it.
    const QString product = NetCloseAppClient::productOf(state.securityFile);

    auto *running = new QGroupBox(QStringLiteral("Geöffnete Programme"), this);
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(
        {QStringLiteral("Beschreibung"), QStringLiteral("Computer"), QStringLiteral("IP")});
    m_list->header()->setStretchLastSection(true);
    auto *refreshButton = new QPushButton(QStringLiteral("&Aktualisieren"), running);
    refreshButton->setObjectName(QStringLiteral("Refresh"));
    auto *runningLayout = new QVBoxLayout(running);
    runningLayout->addWidget(m_list);
    runningLayout->addWidget(refreshButton, 0, Qt::AlignRight);

    auto *warn = new QGroupBox(QStringLiteral("Warnung"), this);
    m_warning->setObjectName(QStringLiteral("WarningText"));
    m_send->setObjectName(QStringLiteral("SendWarning"));
    auto *warnLayout = new QGridLayout(warn);
    warnLayout->addWidget(groupIcon(warn, QStyle::SP_MessageBoxWarning), 0, 0, Qt::AlignTop);
    // The German explanations are longer than the English ones: they wrap rather than being cut.
    auto *warnText =
        new QLabel(QStringLiteral("Hier können Sie Warn-Hinweise an Anwender im Netzwerk senden."), warn);
    warnText->setWordWrap(true);
    warnLayout->addWidget(warnText, 0, 1);
    warnLayout->addWidget(m_warning, 1, 1);
    warnLayout->addWidget(m_send, 2, 1, Qt::AlignRight);

    auto *end = new QGroupBox(QStringLiteral("Beenden"), this);
    m_close->setObjectName(QStringLiteral("CloseDown"));
    auto *endLayout = new QHBoxLayout(end);
    endLayout->addWidget(groupIcon(end, QStyle::SP_MessageBoxCritical));
    auto *endText = new QLabel(QStringLiteral("Hier können Sie die Programme ferngesteuert schließen."), end);
    endText->setWordWrap(true);
    endLayout->addWidget(endText, 1);
    endLayout->addWidget(m_close);

    auto *closeWindow = new QPushButton(QStringLiteral("&Schließen"), this);
    closeWindow->setObjectName(QStringLiteral("Close"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(running, 1);
    layout->addWidget(warn);
    layout->addWidget(end);
    layout->addWidget(closeWindow, 0, Qt::AlignRight);

    connect(refreshButton, &QPushButton::clicked, this, &ProgrammWartungen::refresh);
    connect(m_send, &QPushButton::clicked, this, &ProgrammWartungen::sendWarning);
    connect(m_close, &QPushButton::clicked, this, &ProgrammWartungen::closeDown);
    connect(closeWindow, &QPushButton::clicked, this, &ProgrammWartungen::reject);
    connect(m_warning, &QPlainTextEdit::textChanged, this, [this] {
        // The truncating setPlainText fires textChanged once more, but the text then fits, so
        // there is no loop.
        if (m_warning->toPlainText().size() > WarningLimit)
            m_warning->setPlainText(m_warning->toPlainText().left(WarningLimit));
    });

    QString stored = IniFile(VuvuzuPaths::vuvuzuIni()).value(kProgrammWartungen, kWarningKey);
    stored.replace(QChar(StoredCr), u'\r').replace(QChar(StoredLf), u'\n');
    if (stored.isEmpty() || isDefaultWarning(stored, product))
        stored = defaultWarning(product);
    // The edit field shows LF-only line breaks; done() adds the CRs again.
    m_warning->setPlainText(stored.remove(u'\r'));

    setFields({m_list, m_warning}, Escape::Closes);
    frameWindow();

    // This window only sends; the key that the administrator's login opened signs what it sends.
    auto keys = NetKeysStore::read(state.pfad);
    const QByteArray adminKey = AdminKeyring::held();
    // Each of the three outcomes leaves m_client null except the last one, and every action checks
    // m_client first.
    if (!keys) {
        AccessMessages::error(keys.error());
    } else if (adminKey.isEmpty()) {
        const QString why = AdminKeyring::problem();
        AccessMessages::refuse({why.isEmpty()
                                    ? QStringLiteral("Programm-Wartungen erfordern eine Anmeldung als "
                                                     "Administrator mit Passwort.")
                                    : why});
    } else {
        net::NetNode::Settings settings;
        settings.dataFolder = state.pfad;
        settings.keys = *keys;
        // The secret from the administrator's login replaces the one from the key file, so what is
        // sent is signed with that key.
        settings.keys.adminSecret = adminKey;
        settings.computer = QSysInfo::machineHostName();
        settings.user = state.mak;
        m_node = std::make_unique<net::NetNode>(settings);
        if (auto started = m_node->start(); !started) {
            AccessMessages::error(started.error());
            // After a failed start no client is created, so the window works only as an editor of
            // the warning text.
            m_node.reset();
        } else {
            m_client = std::make_unique<NetCloseAppClient>(*m_node);
            m_client->setPoster([this](int event, bool) {
                // The poster may be called off this window's thread; the queued call runs the
                // event handling on this thread, and because it is bound to this window, it is
                // dropped once the window is gone.
                QMetaObject::invokeMethod(
                    this,
                    [this, event] {
                        // This check covers a queued event that arrives after m_client has been
                        // reset.
                        if (m_client)
                            m_client->takeEvent(event);
                        updateButtons();
                    },
                    Qt::QueuedConnection);
            });
            connect(m_client.get(), &net::NetClient::serverListChanged, this,
                    &ProgrammWartungen::showServers);
            m_client->setRefusedHandler([this](const QString &copy) { refusedBy(copy); });
            m_client->init(NetCloseAppClient::serviceFor(state.securityFile));
            m_client->getServers();
        }
    }
    // This marks every current row and sets the buttons, even when no client exists.
    refresh();
}

ProgrammWartungen::~ProgrammWartungen()
{
    // The client is killed and destroyed before the node it was built on.
    if (m_client)
        m_client->kill();
    m_client.reset();
    m_node.reset();
}

void ProgrammWartungen::refresh()
{
    if (m_client) {
        // This broadcasts to the network and asks for the server list again; the new list reaches
        // showServers through serverListChanged.
        m_client->sendBroadcast(1, 2);
        m_client->getServers();
        m_client->serversChanged();
    }
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setCheckState(0, Qt::Checked);
    updateButtons();
}

void ProgrammWartungen::showServers()
{
    const QStringList keep = marked();
    // When the list was empty, including the case where every copy had gone, all new rows start
    // marked. Otherwise only names that were marked before stay marked: if A was marked and B was
    // not, a new list of A, B and C keeps only A marked.
    const bool first = m_list->topLevelItemCount() == 0;
    m_list->clear();
    for (const net::ServerEntry &s : m_client->servers()) {
        auto *item = new QTreeWidgetItem(m_list, {s.description, s.netName, s.ipStr});
        // The network name is stored per row, and marked() returns these names.
        item->setData(0, Qt::UserRole, s.netName);
        item->setCheckState(0, first || keep.contains(s.netName) ? Qt::Checked : Qt::Unchecked);
    }
    updateButtons();
}

void ProgrammWartungen::updateButtons()
{
    // The buttons depend only on whether rows exist, not on whether any row is marked.
    const bool any = m_list->topLevelItemCount() > 0;
    m_send->setEnabled(any);
    m_close->setEnabled(any);
}

QStringList ProgrammWartungen::marked() const
{
    QStringList names;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->checkState(0) == Qt::Checked)
            names << m_list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return names;
}

void ProgrammWartungen::sendWarning()
{
    if (!m_client)
        return;
    // This truncates again, in case the text exceeds the limit.
    const QString text = m_warning->toPlainText().left(WarningLimit);
    for (const QString &name : marked()) {
        // Broadcast is turned off before each send, so the warning goes only to the named copy; no
        // marked rows means nothing is sent.
        m_client->setBroadcast(false);
        m_client->sendWarning(name, text);
    }
}

void ProgrammWartungen::closeDown()
{
    // With nothing marked, it returns without asking.
    if (!m_client || marked().isEmpty())
        return;
    if (!AccessMessages::ask(
            {QStringLiteral(
                "Sind Sie sicher, dass Sie die markierten Programme ferngesteuert beenden möchten?")},
            false))
        return;
    // The marks are read again after the question, so the current marks decide which copies are
    // closed.
    for (const QString &name : marked()) {
        m_client->setBroadcast(false);
        m_client->sendCloseDown(name, {});
    }
}

void ProgrammWartungen::refusedBy(const QString &copy)
{
    // Only the first refusal starts the timer; later ones within the gathering time join the same
    // message.
    if (m_refusedBy.isEmpty())
        QTimer::singleShot(RefusalsGatherMs, this, &ProgrammWartungen::showRefusals);
    if (!m_refusedBy.contains(copy))
        m_refusedBy << copy;
}

void ProgrammWartungen::showRefusals()
{
    // The list is emptied as it is taken, so a refusal after this point starts a new gathering
    // round.
    const QStringList copies = std::exchange(m_refusedBy, {});
    if (copies.isEmpty())
        return;
    AccessMessages::refuse({QStringLiteral("Diese Programme haben die Anfrage abgelehnt:"),
                            QStringLiteral("|"), copies.join(u'|'), QStringLiteral("||"),
                            QStringLiteral("Sie ist nicht mit dem aktuellen Schlüssel für Programm-Wartungen "
                                           "unterschrieben.")});
}

void ProgrammWartungen::done(int result)
{
    QString stored = m_warning->toPlainText();
    if (isDefaultWarning(stored, NetCloseAppClient::productOf(AccessSession::state().securityFile)))
        stored.clear();
    stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    stored.replace(u'\r', QChar(StoredCr)).replace(u'\n', QChar(StoredLf));
    (void)IniFile(VuvuzuPaths::vuvuzuIni()).setValue(kProgrammWartungen, kWarningKey, stored);
    // The client is stopped before the dialog closes, and the destructor's kill follows later.
    if (m_client)
        m_client->kill();
    AccessWindow::done(result);
}

} // namespace tarvo::access
