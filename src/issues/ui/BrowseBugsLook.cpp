// The issue browse's settings: captions, field rules, row colours and pictures.
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/BrowseBugsParts.h"

namespace tarvo::issues::ui {

using namespace browse;

// Copies the configured captions onto the trees' popup items, reloads the field rules and the row
// look, and applies the multi-sort switches. An open window then reloads both lists and repaints
// their rows, so the new settings show at once.
void BrowseBugs::applySettings()
{
    // The trees' popup items take the captions the settings give the record buttons.
    applyRecordCaptions();
    const std::pair<Request, const char *> popupItems[] = {
        {Request::Insert, "Insert"}, {Request::Change, "Change"}, {Request::Delete, "Delete"}};
    for (const auto &[request, name] : popupItems) {
        const QString text = recordCaption(request);
        // An empty caption leaves the popup item's existing text untouched.
        if (text.isEmpty())
            continue;
        for (listext::ui::RelationTreeView *tree : {m_programTree->treeUi(), m_webLinks->treeUi()})
            if (QAction *item = tree ? tree->popupItem(QLatin1String(name)) : nullptr)
                item->setText(text);
    }
    // If loading fails, the error is shown and the previously loaded rules stay in use.
    if (auto rules = loadFieldRules(m_session); rules)
        m_fieldRules = std::move(rules).value();
    else
        showError(rules.error());
    readRowLook();
    listext::ui::XploreClass &xplore = issueList().xplore();
    // Both switches read an integer where any non-zero value means on. A missing key gives "1"
    // (allowed) and "0" (not reversed); a non-numeric value reads as 0.
    xplore.setAllowMultiSortOrders(
        m_userIni.value(Section, QStringLiteral("AllowMultiSortOrders"), QStringLiteral("1")).toInt() != 0);
    xplore.setMultiSortOrdersReverse(
        m_userIni.value(Section, QStringLiteral("MultiSortOrdersReverse"), QStringLiteral("0")).toInt() != 0);
    if (isOpen()) {
        reloadProgramLists();
        reloadIssues();
        issueList().model().redecorate();
    }
}

// Acts on the global demo feature number. 99 clears it and focuses the list, while 1, 4, 6, 7 and
// 8 press their mapped button; any other number does nothing.
void BrowseBugs::showDemoFeature()
{
    core::FrameGlobals &globals = core::FrameGlobals::instance();
    const int feature = globals.demoFeature();
    const std::map<int, const char *> buttons{
        {1, "?PRINT"}, {4, "?CHANGE"}, {6, "?QUERY"}, {7, "?IMPORTS"}, {8, "?EXPORTS"}};
    if (feature == 99) {
        globals.setDemoFeature(0);
        issueList().view()->setFocus();
        return;
    }
    const auto it = buttons.find(feature);
    if (it == buttons.end())
        return;
    // The Change button is taken from the list itself, and the others are found by object name
    // anywhere in the window.
    QPushButton *button = feature == 4 ? issueList().button(Request::Change)
                                       : window()->findChild<QPushButton *>(QLatin1String(it->second));
    // A missing or disabled button ends the demo feature and beeps instead of clicking.
    if (!button || !button->isEnabled()) {
        globals.setDemoFeature(0);
        Messages::beep(MessageIcon::Exclamation);
        return;
    }
    // The issue form that a change opens still shows the feature; the others end it here.
    if (feature != 1 && feature != 4)
        globals.setDemoFeature(0);
    button->click();
}

// Colour mode defaults to 1 when the setting is absent. Priorities are filled only for the two
// priority-based colour modes.
void BrowseBugs::readRowLook()
{
    const IniFile &ini = m_userIni;
    m_look.colorMode =
        ini.value(QStringLiteral("User Settings"), QStringLiteral("Color Mode"), QStringLiteral("1")).toInt();
    m_look.workflowOn = core::WorkflowSettings::fromSettingsRecord().enabled;
    // A window that opens without a program reads the statuses of the program the tree's first
    // load chooses, before any issue shows.
    if (isOpen() || m_filter.prgId != 0)
        readStatuses();
    else
        m_statusesPending = true;
    if (m_look.colorMode == IssueRowLook::ByPriority ||
        m_look.colorMode == IssueRowLook::ByPriorityAndStatus) {
        // A failed fill is reported, but the queue's current rows are still copied into the look.
        if (auto r = core::FillPriorityList(m_session); !r)
            showError(r.error());
        m_look.priorities = core::PriorityQueue::global().rows();
    }
}

// Builds one row's decorations: tag mark and icon, category icon, priority icon number, and status
// or priority colours.
listext::ui::RowLook BrowseBugs::lookOf(const listext::SourceRow &row) const
{
    const listext::ui::BrowseListModel &model = issueList().model();
    listext::ui::RowLook look;
    const bool tagged =
        BugTagQueue::global().contains(model.fieldValue(row, QStringLiteral("BUG:ID")).toLongLong());
    // The tag column shows "*" for an issue in the global tag queue and stays empty otherwise.
    look.values[QStringLiteral("TagField")] = tagged ? QStringLiteral("*") : QString();
    if (tagged)
        look.icons[QStringLiteral("TagField")] = icon(1);
    if (const int c =
            IssueRowLook::categoryIcon(model.fieldValue(row, QStringLiteral("BUG:Category")).toInt()))
        look.icons[QStringLiteral("BUG:Category")] = icon(c);
    const QString priority = model.fieldValue(row, QStringLiteral("BUG:Priority")).toString();
    const int p = IssueRowLook::priorityIcon(priority);
    // The icon number is stored even when it is 0, so the column's value is always set.
    look.values[QStringLiteral("PriorityIcon")] = p;
    if (p)
        look.icons[QStringLiteral("PriorityIcon")] = icon(p);
    const qint32 colour =
        m_look.colour(model.fieldValue(row, QStringLiteral("BUG:Status")).toString(), priority);
    // -1 means no colour applies and the row keeps the list's default colours. Otherwise the first
    // and last of the four colours take the computed value and the two middle ones are white.
    if (colour != -1)
        look.colors = {colour, 0xFFFFFF, 0xFFFFFF, colour};
    return look;
}

} // namespace tarvo::issues::ui
