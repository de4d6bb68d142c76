#include "listext/ui/ListWindow.h"

#include "core/frame/SyncToolbarStates.h"
#include "core/services/RefreshNotices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/RecordButtonCaptions.h"
#include "core/ui/frame/FrameMdi.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AltKeys.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/MessageTitle.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvo::listext::ui {

namespace {

const QString TabKey = QStringLiteral("Tab");

// The navigation buttons of the toolbars, which move in the current list.
bool isNavigation(int number)
{
    return number >= 3005 && number <= 3010;
}

} // namespace

ListWindow::ListWindow(Context &context, QString procedureName, QObject *parent)
    : WindowManager(context, std::move(procedureName), parent)
{
}

ListWindow::~ListWindow() = default;

BrowseList &ListWindow::addList(ListDeclaration declaration, RowSource &source)
{
    const QString suffix = m_lists.empty() ? QString() : QStringLiteral(":%1").arg(m_lists.size() + 1);
    auto list = std::make_unique<BrowseList>(std::move(declaration), source, suffix, this);
    BrowseList *raw = list.get();
    connect(raw, &BrowseList::stateChanged, this, &ListWindow::updateButtons);
    connect(raw, &BrowseList::rowActivated, this, [this, raw]() {
        m_current = raw;
        callForm(*raw, Request::Change);
    });
    // The list the user works in is the one the toolbars act on.
    connect(raw->view(), &QTableView::pressed, this, [this, raw]() {
        m_current = raw;
        updateButtons();
    });
    for (Request request : {Request::Insert, Request::Change, Request::Delete})
        if (QPushButton *b = raw->button(request))
            acceptOn(b);
    m_lists.push_back(keep(std::move(list)));
    if (!m_current)
        m_current = raw;
    return *raw;
}

BrowseList &ListWindow::addList(ListDeclaration declaration, std::unique_ptr<RowSource> source)
{
    RowSource &kept = *keep(std::move(source));
    return addList(std::move(declaration), kept);
}

BrowseList &ListWindow::currentList() const
{
    return m_current ? *m_current : list(0);
}

void ListWindow::setSortOrders(std::vector<SortOrder> orders)
{
    m_orders = std::move(orders);
}

QTabBar *ListWindow::sortTabs(QWidget *parent)
{
    if (!m_tabs && !m_orders.empty()) {
        m_tabs = new QTabBar(parent);
        m_tabs->setObjectName(QStringLiteral("SortTabs"));
        for (const SortOrder &o : m_orders)
            m_tabs->addTab(o.caption);
    }
    return m_tabs;
}

QWidget *ListWindow::build()
{
    auto *window = new QWidget;
    window->setObjectName(procedureName());
    auto *layout = new QVBoxLayout(window);
    if (QTabBar *tabs = sortTabs(window))
        layout->addWidget(tabs);
    for (const auto &l : m_lists)
        layout->addWidget(l->panel(), 1);
    return window;
}

bool ListWindow::open()
{
    if (isOpen())
        return true;
    if (!window())
        setWindow(build());
    leaveAltKeysToFirstList();
    if (!WindowManager::open())
        return false;
    int tab = 0;
    if (m_userIni) {
        // Every list's layout and sort from one reading of the file.
        const IniFile::Batch layouts(*m_userIni);
        for (const auto &l : m_lists)
            l->bindLayout(*m_userIni, procedureName());
        if (m_tabs)
            tab = std::clamp(m_userIni->value(procedureName(), TabKey, QStringLiteral("0")).toInt(), 0,
                             m_tabs->count() - 1);
    }
    if (m_tabs) {
        m_tabs->setCurrentIndex(tab);
        connect(m_tabs, &QTabBar::currentChanged, this, &ListWindow::chooseTab);
    }
    applyRecordCaptions();
    m_readDate = qint32(DayDate::today());
    m_readTime = qint32(DayDate::clock());
    const auto later = [this](const BrowseList *l) {
        return std::find(m_fillLater.begin(), m_fillLater.end(), l) != m_fillLater.end();
    };
    if (!m_orders.empty() && !m_orders[size_t(tab)].keys.empty()) {
        if (!later(&list(0)))
            chooseTab(tab);
        else if (auto r = list(0).source().setOrder(m_orders[size_t(tab)].keys); !r)
            tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(*this));
    } else {
        for (const auto &l : m_lists)
            if (!later(l))
                (void)l->reload();
    }
    m_fillLater.clear();
    updateButtons();
    // A window of its own comes to the front with the focus in its list, so that the keys work
    // on it at once.
    if (frame() && frame()->isWindow()) {
        activate();
        // A list in a window of its own (a dialog over its caller) closes on Escape as its Close
        // button does; the list keeps its Enter.
        if (QPointer<QPushButton> closeButton = frame()->findChild<QPushButton *>(QStringLiteral("Close")))
            m_frame.watchKeys(frame(), nullptr, [closeButton] {
                if (closeButton && closeButton->isEnabled())
                    closeButton->click();
            });
    }
    // A list on a page not shown (a settings window's tab) leaves the focus where the frame put it.
    if (!m_lists.empty() && currentList().view()->isVisibleTo(frame()))
        currentList().view()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool ListWindow::close()
{
    if (!isOpen())
        return false;
    {
        // Every key goes to the file in one write: one sync of the disk, not one per key.
        std::optional<IniFile::Batch> batch;
        if (m_userIni)
            batch.emplace(*m_userIni);
        saveSettings();
        for (const auto &l : m_lists)
            if (auto r = l->saveLayout(); !r)
                tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(*this));
        if (m_tabs && m_userIni)
            (void)m_userIni->setValue(procedureName(), TabKey, QString::number(m_tabs->currentIndex()));
        if (batch)
            if (auto r = batch->commit(); !r)
                tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(*this));
    }
    // The toolbars' record buttons had this window to act on; now they have none.
    const bool active = frame() && frame()->isActiveWindow();
    if (!WindowManager::close())
        return false;
    // The context goes next, with the session the lists read through: their loaders stop here.
    for (BrowseList *l : m_lists)
        l->model().loader().cutLoose();
    core::RecordButtonStates none;
    none.fill(true);
    Q_EMIT recordButtonsChanged(none);
    if (ContextRegistry *registry = context().registry(); registry && active)
        core::SyncToolbarStates(*registry, none);
    return true;
}

void ListWindow::chooseTab(int index)
{
    if (index < 0 || index >= int(m_orders.size()) || m_lists.empty())
        return;
    // The row the user was on stays current in the new order.
    BrowseList &first = list(0);
    const qint64 key = first.currentKey();
    if (auto r = first.source().setOrder(m_orders[size_t(index)].keys); !r) {
        tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(*this));
        return;
    }
    if (key >= 0)
        (void)first.refresh(key);
    else
        (void)first.reload();
}

core::RecordButtonStates ListWindow::recordButtonStates() const
{
    if (m_lists.empty()) {
        core::RecordButtonStates disabled{};
        disabled.fill(true);
        return disabled;
    }
    return recordButtonStates(currentList());
}

core::RecordButtonStates ListWindow::recordButtonStates(const BrowseList &l) const
{
    core::RecordButtonStates disabled{};
    const bool rows = l.model().rowCount() > 0;
    // A current row still to be read has no record to change or delete yet.
    const bool current = l.currentKey() >= 0;
    const bool updates = l.declaration().updateProcedure != 0 && request() != Request::View && !m_formRunning;
    for (size_t i = 0; i < core::RecordButtons.size(); ++i) {
        const int number = core::RecordButtons[i].number;
        if (number == 3001)
            disabled[i] = !updates || isRequestDenied(l, Request::Insert);
        else if (number == 3002)
            disabled[i] = !updates || !current || isRequestDenied(l, Request::Change);
        else if (number == 3003)
            disabled[i] = !updates || !current || isRequestDenied(l, Request::Delete);
        else
            disabled[i] = !rows;
    }
    return disabled;
}

void ListWindow::updateButtons()
{
    // Each list's own buttons follow that list; the toolbars follow the current one.
    for (const auto &l : m_lists) {
        const core::RecordButtonStates own = recordButtonStates(*l);
        for (const auto &[request, number] :
             {std::pair{Request::Insert, 3001}, std::pair{Request::Change, 3002},
              std::pair{Request::Delete, 3003}})
            if (QPushButton *b = l->button(request))
                b->setEnabled(!own[size_t(core::recordButtonIndex(number))]);
    }
    const core::RecordButtonStates disabled = recordButtonStates();
    if (m_lastStates == disabled)
        return;
    m_lastStates = disabled;
    Q_EMIT recordButtonsChanged(disabled);
    if (ContextRegistry *registry = context().registry(); registry && frame() && frame()->isActiveWindow())
        core::SyncToolbarStates(*registry, disabled);
}

bool ListWindow::takeEvent(int event, const QVariant &data)
{
    if (event == Events::Refresh) {
        refreshOnNotice(event);
        return true;
    }
    if (event == Events::GainFocus) {
        // A window in the frame's area comes to the front as its active child, with the focus in
        // the list the user worked in.
        if (qobject_cast<QMdiSubWindow *>(frame()))
            core::ui::FrameMdi::activate(frame());
        else
            WindowManager::takeEvent(event, data);
        if (!m_lists.empty() && !m_formRunning)
            currentList().view()->setFocus(Qt::ActiveWindowFocusReason);
        // A notice that came while this window could not take it is made up for now.
        refreshOnNotice(event);
        // The toolbars now act on this window.
        m_lastStates.reset();
        updateButtons();
        if (ContextRegistry *registry = context().registry(); registry && m_lastStates)
            core::SyncToolbarStates(*registry, *m_lastStates);
        return true;
    }
    if (event >= Events::ListExtensionFirst && event <= Events::ListExtensionLast && !m_lists.empty())
        return currentList().xplore().takeEvent(event);
    return WindowManager::takeEvent(event, data);
}

void ListWindow::refreshOnNotice(int event)
{
    core::RefreshNotices *notices = core::Services::refreshNotices();
    if (!notices)
        return;
    // Each list whose files the notice names reads again, and with them a list that watches none; a
    // list whose files it does not name has nothing new, and its read would only hold the window.
    // The catch-up at the focus names no file: every list reads again. Each list is asked from the
    // window's read stamp; the stamp is the notices' answer whatever it says.
    const qint32 readDate = m_readDate, readTime = m_readTime;
    std::vector<BrowseList *> stale;
    bool named = false;
    for (BrowseList *l : m_lists) {
        const QString &watched = l->declaration().watchedFiles;
        if (watched.isEmpty()) {
            stale.push_back(l);
            continue;
        }
        qint32 date = readDate, time = readTime;
        if (notices->needsRefresh(event, date, time, watched)) {
            stale.push_back(l);
            named = true;
        }
        m_readDate = date;
        m_readTime = time;
    }
    if (!named)
        return;
    for (BrowseList *l : stale)
        (void)l->refresh();
    Q_EMIT refreshedOnNotice();
}

QString ListWindow::recordCaption(Request request)
{
    const char *kind = request == Request::Insert   ? "Insert"
                       : request == Request::Change ? "Change"
                       : request == Request::Delete ? "Delete"
                                                    : nullptr;
    return kind
               ? core::ui::recordButtonCaption(core::SettingsRecord::instance().record(), QLatin1String(kind))
               : QString();
}

void ListWindow::applyRecordCaptions()
{
    for (Request request : {Request::Insert, Request::Change, Request::Delete}) {
        const QString caption = recordCaption(request);
        if (caption.isEmpty())
            continue;
        for (const auto &l : m_lists)
            if (QPushButton *b = l->button(request))
                b->setText(caption);
    }
}

void ListWindow::leaveAltKeysToFirstList()
{
    if (m_lists.empty() || !window())
        return;
    const QWidget *first = list(0).panel();
    for (QAbstractButton *button : window()->findChildren<QAbstractButton *>()) {
        const QString name = button->objectName();
        const qsizetype colon = name.indexOf(QLatin1Char(':'));
        const QString kind = name.left(colon).remove(QLatin1Char('?'));
        const bool record = colon > 0 && (kind.compare(QLatin1String("Insert"), Qt::CaseInsensitive) == 0 ||
                                          kind.compare(QLatin1String("Change"), Qt::CaseInsensitive) == 0 ||
                                          kind.compare(QLatin1String("Delete"), Qt::CaseInsensitive) == 0);
        if (record && !first->isAncestorOf(button) && tarvo::ui::AltKeys::shownTogether(first, button))
            button->setText(tarvo::ui::AltKeys::withoutKey(translated(button->text())));
    }
}

void ListWindow::takeAccepted(const QString &controlName)
{
    if (m_lists.empty())
        return;
    if (const int index = core::recordButtonIndex(controlName); index >= 0) {
        const int number = core::RecordButtons[size_t(index)].number;
        if (recordButtonStates()[size_t(index)])
            return;
        if (isNavigation(number))
            currentList().step(number);
        else
            callForm(currentList(), number == 3001   ? Request::Insert
                                    : number == 3002 ? Request::Change
                                                     : Request::Delete);
        return;
    }
    for (const auto &l : m_lists)
        if (const Request request = l->requestOf(controlName); request != Request::None) {
            m_current = l;
            callForm(*l, request);
            return;
        }
}

bool ListWindow::isRequestDenied(const BrowseList &list, Request request) const
{
    const QPushButton *button = list.button(request);
    return button && isDenied(button->objectName());
}

bool ListWindow::readSelected(data::FileManager *file) const
{
    const qint64 key = list().currentKey();
    if (key < 0 || !file)
        return false;
    auto read = file->fetchRow(key, file->buffer());
    if (!read) {
        tarvo::data::showError(read.error());
        return false;
    }
    return true;
}

void ListWindow::callForm(BrowseList &list, Request request)
{
    // The toolbars, the menu and a double-click all end here: a denied button's request stays denied.
    if (m_formRunning || list.declaration().updateProcedure == 0 || isRequestDenied(list, request))
        return;
    // A change, a view or a delete is of the current row's record: a row still to be read (its
    // ids still to come) has none yet.
    if (request != Request::Insert && list.currentKey() < 0)
        return;
    m_formRunning = true;
    m_followKey.reset();
    updateButtons();
    run(list.declaration().updateProcedure, request, [this, &list, request](int response) {
        m_formRunning = false;
        afterForm(list, request, response);
    });
}

void ListWindow::afterForm(BrowseList &list, Request request, int response)
{
    // The list reads its rows again and goes to the row the form worked on: a new one when the
    // form tells it, else the current row at its place now, or the row that took its place.
    const std::optional<qint64> key = std::exchange(m_followKey, std::nullopt);
    (void)list.refresh(key);
    list.view()->setFocus();
    updateButtons();
    Q_EMIT formFinished(request, response);
}

void ListWindow::showError(const Error &error) const
{
    tarvo::data::showError(error, {}, tarvo::ui::messageTitle(*this));
}

QHBoxLayout *ListWindow::closeHelpRow(QWidget *content, std::initializer_list<QPushButton *> own)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *button : own) {
        row->addWidget(button);
        acceptOn(button);
    }
    row->addStretch(1);
    auto *closeButton = new QPushButton(translated(QStringLiteral("&Close")), content);
    closeButton->setObjectName(QStringLiteral("Close"));
    // No Alt key of its own: inside the frame Alt+H opens the frame's Help menu, F1 the help.
    auto *help = new QPushButton(translated(QStringLiteral("Help")), content);
    help->setObjectName(QStringLiteral("Help"));
    row->addWidget(closeButton);
    row->addWidget(help);
    acceptOn(closeButton);
    return row;
}

} // namespace tarvo::listext::ui
