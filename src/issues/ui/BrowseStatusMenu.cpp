#include "issues/ui/BrowseStatusMenu.h"

#include "core/startup/SettingsRecord.h"
#include "issues/IssueStatusChange.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/ListWindow.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Translator.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

namespace tarvo::issues::ui {

BrowseStatusMenu::BrowseStatusMenu(listext::ui::ListWindow &window, listext::ui::BrowseList &issues,
                                   data::Session &session, const IssueRowLook &look,
                                   std::function<QString()> release)
    : m_window(window), m_issues(issues), m_session(session), m_look(look), m_release(std::move(release))
{
}

void BrowseStatusMenu::install()
{
    routeFilters();
    connect(m_issues.xplore().popup(), &QMenu::aboutToShow, this, &BrowseStatusMenu::build);
}

void BrowseStatusMenu::routeFilters()
{
    // The popup's "less than" and "greater than" items on the status column bound the status's
    // sort number instead of comparing the status texts; on every other column they stay the
    // extension's own.
    listext::ui::XploreClass &xplore = m_issues.xplore();
    const std::pair<const char *, int> items[] = {{"ADDF2", -1}, {"ADDF3", +1}};
    for (const auto &[name, direction] : items) {
        QAction *item = xplore.popupItem(QLatin1String(name));
        if (!item)
            continue;
        QObject::disconnect(item, &QAction::triggered, &xplore, nullptr);
        const int event =
            direction < 0 ? listext::ui::XploreEvent::FilterLess : listext::ui::XploreEvent::FilterGreater;
        connect(item, &QAction::triggered, this, [this, event, direction = direction]() {
            listext::ui::XploreClass &x = m_issues.xplore();
            if (x.currentField().trimmed().toUpper() == QLatin1String("BUG:STATUS"))
                filterByOrder(direction);
            else
                x.takeEvent(event);
        });
    }
}

void BrowseStatusMenu::filterByOrder(int direction)
{
    // The current row's issue, once its row is here.
    const QVariant id = m_issues.currentValue(QStringLiteral("BUG:ID"));
    if (!id.isValid())
        return;
    listext::ui::XploreClass &xplore = m_issues.xplore();
    // The list reads only the columns it shows; the sort number comes from the issue itself.
    data::FileManager &bugs = *m_session.file(QStringLiteral("Bugs"));
    data::Record issue = bugs.newRecord();
    issue.setValue(QStringLiteral("ID"), id);
    if (!bugs.fetch(QStringLiteral("BUG:KeyID"), issue))
        return;
    const QString sort = QString::number(issue.integer(QStringLiteral("StatusSort")));
    xplore.filter().setValueFilter(QStringLiteral("BUG:STATUSSORT"),
                                   direction < 0 ? listext::XploreFilter::Operator::Less
                                                 : listext::XploreFilter::Operator::Greater,
                                   sort, false);
    (void)xplore.applyFilter();
}

void BrowseStatusMenu::build()
{
    QMenu *popup = m_issues.xplore().popup();
    for (QAction *old : popup->actions())
        if (old->objectName() == QLatin1String("StatusSep") ||
            old->objectName() == QLatin1String("SetStatus")) {
            popup->removeAction(old);
            // The sub-menu owns its own item; the separator is the popup's.
            if (QMenu *sub = old->menu())
                delete sub;
            else
                delete old;
        }
    // With the workflow the status goes only through the issue form.
    QPushButton *change = m_issues.button(Request::Change);
    // A row whose page is still to come offers no status: it would be set on another issue.
    if (m_look.workflowOn || !m_issues.currentHeld() || (change && !change->isEnabled()))
        return;
    const qint64 id = m_issues.currentValue(QStringLiteral("BUG:ID")).toLongLong();
    const QString current = m_issues.currentValue(QStringLiteral("BUG:Status")).toString().trimmed();
    popup->addSeparator()->setObjectName(QStringLiteral("StatusSep"));
    QMenu *statuses = popup->addMenu(translated("Set Status"));
    statuses->menuAction()->setObjectName(QStringLiteral("SetStatus"));
    // From the last entry to the first: item 20000 + k stands for the entry at (count - k).
    const int count = int(m_look.statuses.size());
    for (int k = 0; k < count; ++k) {
        const int position = count - k;
        const QString status = m_look.statuses.at(size_t(position - 1)).status.trimmed();
        QAction *item = status.isEmpty() ? statuses->addSeparator() : statuses->addAction(status);
        item->setObjectName(QString::number(20000 + k));
        item->setEnabled(status.isEmpty() || status != current);
        connect(item, &QAction::triggered, this, [this, id, position]() { this->change(id, position); });
    }
}

void BrowseStatusMenu::change(qint64 id, int position)
{
    const IssueStatusChange::Outcome changed = IssueStatusChange::change(
        m_session, core::SettingsRecord::instance().values(), id, m_look.statuses, position, m_release());
    if (changed.error)
        m_window.showError(*changed.error);
    if (changed.tried)
        Q_EMIT statusChanged();
}

} // namespace tarvo::issues::ui
