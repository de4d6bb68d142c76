// What the issue browse shows: the selection in the program tree, the category tab and switches,
// the column filters, and the choices kept for the next session.
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/BrowseBugsParts.h"

namespace tarvo::issues::ui {

using namespace browse;

QString BrowseBugs::filterActiveText() const
{
    return m_filterActive && !m_filterActive->isHidden() ? m_filterActive->text() : QString();
}

void BrowseBugs::showFilterActive()
{
    const bool active = !issueList().xplore().filter().filteredFields().isEmpty();
    m_filterActive->setVisible(active);
    m_voidFilter->setVisible(active);
}

void BrowseBugs::voidFiltersAsked()
{
    listext::ui::XploreClass &xplore = issueList().xplore();
    std::vector<ActiveFilter> filters =
        IssueColumnFilters::active(xplore.filter(), issueList().declaration().columns);
    voidColumnFilters(VoidFilters::ask(window(), filters));
}

void BrowseBugs::voidColumnFilters(const QString &answer)
{
    listext::ui::XploreClass &xplore = issueList().xplore();
    if (answer == VoidFilters::VoidAll)
        xplore.filter().clearAll();
    else if (!answer.trimmed().isEmpty())
        xplore.filter().clearFilter(answer.trimmed().toUpper());
    else
        return;
    (void)xplore.applyFilter();
    showFilterActive();
}

void BrowseBugs::restoreState()
{
    const auto number = [this](const char *key, const char *fallback) {
        return m_userIni.value(Section, QLatin1String(key), QLatin1String(fallback)).toInt();
    };
    m_filter.secP = m_user.secP;
    m_filter.tab = std::clamp(number("Last Tab", "1"), 1, int(IssueListFilter::AllTab));
    m_filter.showFixed = number("Display fixed", "1") != 0;
    m_filter.onlyMine = m_user.boundToOwnIssues || number("Display only responsible", "0") != 0;
    IssueListFilter last = m_filter;
    last.prgId = number("Last Program", "0");
    last.release = m_userIni.value(Section, QStringLiteral("Last Release")).trimmed();
    last.programFile = m_userIni.value(Section, QStringLiteral("Last PrgFile")).trimmed();
    m_lastSelection = last;
    // The last session's program is read at once when the user may still see it; the tree's
    // first load confirms it or resets the selection.
    if (last.prgId > 0 && secPAllows(m_filter.secP, last.prgId))
        m_filter = last;
    const QSignalBlocker tabs(m_categories), fixed(m_fixed), mine(m_mine);
    m_categories->setCurrentIndex(m_filter.tab - 1);
    m_fixed->setChecked(m_filter.showFixed);
    m_mine->setChecked(m_filter.onlyMine);
    m_mine->setVisible(!m_user.boundToOwnIssues);
}

void BrowseBugs::saveState()
{
    const auto put = [this](const char *key, const QString &value) {
        if (auto r = m_userIni.setValue(Section, QLatin1String(key), value); !r)
            showError(r.error());
    };
    put("Last Tab", QString::number(m_filter.tab));
    put("Last Program", QString::number(m_filter.prgId));
    put("Last Release", m_filter.release);
    put("Last PrgFile", m_filter.programFile);
}

void BrowseBugs::selectCategory(int tab)
{
    tab = std::clamp(tab, 1, int(IssueListFilter::AllTab));
    if (m_categories->currentIndex() != tab - 1) {
        const QSignalBlocker blocker(m_categories);
        m_categories->setCurrentIndex(tab - 1);
    }
    if (m_filter.tab == tab)
        return;
    m_filter.tab = tab;
    reloadIssues();
}

void BrowseBugs::setShowFixed(bool on)
{
    if (m_fixed->isChecked() != on) {
        const QSignalBlocker blocker(m_fixed);
        m_fixed->setChecked(on);
    }
    if (m_filter.showFixed == on)
        return;
    keepChoice(QStringLiteral("Display fixed"), on);
    m_filter.showFixed = on;
    reloadIssues();
}

void BrowseBugs::setOnlyMine(bool on)
{
    if (m_user.boundToOwnIssues)
        on = true;
    if (m_mine->isChecked() != on) {
        const QSignalBlocker blocker(m_mine);
        m_mine->setChecked(on);
    }
    if (m_filter.onlyMine == on)
        return;
    if (!m_user.boundToOwnIssues)
        keepChoice(QStringLiteral("Display only responsible"), on);
    m_filter.onlyMine = on;
    reloadIssues();
}

void BrowseBugs::keepChoice(const QString &key, bool on)
{
    if (!m_choiceWriter)
        m_choiceWriter = std::make_unique<Worker>(QStringLiteral("BrowseBugsChoices"));
    // The worker writes in the order of the clicks: the last click's choice is the one kept.
    m_choiceWriter->run(
        this,
        [ini = m_userIni, key, on](WorkerStop &) mutable {
            return ini.setValue(Section, key, on ? QStringLiteral("1") : QStringLiteral("0"));
        },
        [this](const Result<void> &written) {
            if (!written)
                showError(written.error());
        });
}

void BrowseBugs::waitForChoice()
{
    if (m_choiceWriter)
        m_choiceWriter->finish();
}

void BrowseBugs::takeTreeRow(const TreePath &path)
{
    IssueListFilter next = m_filter;
    next.prgId = 0;
    next.release.clear();
    next.programFile.clear();
    const listext::ui::ProgramTreeSections &sections = m_programTree->sections();
    for (const auto &[section, record] : path) {
        if (section == sections.programs) {
            next.prgId = record.values.value(0).toLongLong();
            next.release.clear();
            next.programFile.clear();
        } else if (section == sections.releases) {
            next.release = record.values.value(1).toString().trimmed();
        } else if (section == sections.files) {
            next.programFile = record.values.value(1).toString().trimmed();
        }
    }
    const bool same = next.prgId == m_filter.prgId && next.release == m_filter.release &&
                      next.programFile == m_filter.programFile;
    m_filter = next;
    if (!same) {
        if (auto r = applyProgramFilter(); !r)
            showError(r.error());
        // The popup and the rows' colours take the statuses of the chosen program.
        readStatuses();
        reloadProgramLists();
        if (m_sheet->currentWidget() == m_linkPage)
            m_webLinks->load();
        reloadIssues();
    }
    Q_EMIT programSelected(m_filter.prgId);
}

void BrowseBugs::restoreSelection()
{
    // Queued after the tree's first load: a window closed meanwhile has nothing to restore.
    if (!isOpen())
        return;
    restoreTreeRow();
    // A selection that read nothing anew (the "Programs" row, a program that is gone) leaves the
    // statuses, the program's notes or attachments and the issues still to be read.
    if (m_statusesPending)
        readStatuses();
    readShownProgramList();
    if (m_issuesPending)
        reloadIssues();
    if (QWidget *content = window(); content && !content->updatesEnabled()) {
        // The scroll bars' ranges and the rows' places the lists would set after the first paint,
        // and paint again for, are set before it.
        for (listext::ui::BrowseList *list : {&issueList(), &notesList(), &attachmentsList()})
            list->view()->doItemsLayout();
        content->setUpdatesEnabled(true);
    }
}

void BrowseBugs::restoreTreeRow()
{
    const IssueListFilter last = m_lastSelection.value_or(IssueListFilter{});
    m_lastSelection.reset();
    // A user without a last program starts on the first program, or on the "Programs" row when
    // there is none.
    const listext::ui::RelationTree &tree = m_programTree->tree();
    if (last.prgId <= 0 && tree.rowCount() > 0) {
        const QModelIndex top = tree.index(0, 0);
        m_programTree->view()->setCurrentIndex(tree.rowCount(top) > 0 ? tree.index(0, 0, top) : top);
        return;
    }
    if (secPAllows(m_filter.secP, last.prgId) && selectTreeRow(last.prgId, last.release, last.programFile))
        return;
    // A program that is gone (or no longer the user's) leaves no selection; the program limit
    // applies again.
    if (m_filter.prgId != 0) {
        m_filter.prgId = 0;
        m_filter.release.clear();
        m_filter.programFile.clear();
        if (auto r = applyProgramFilter(); !r)
            showError(r.error());
        reloadProgramLists();
        reloadIssues();
    }
}

Result<void> BrowseBugs::applyIssueFilter()
{
    data::expr::NameTable &names = m_issues->names();
    names.bind(QStringLiteral("PrgID"), m_filter.prgId);
    names.bind(QStringLiteral("Rel"), m_filter.release);
    names.bind(QStringLiteral("Prgfile"), m_filter.programFile);
    names.bind(QStringLiteral("T"), m_filter.tab);
    names.bind(QStringLiteral("SecP"), m_filter.secP);
    names.bind(QStringLiteral("MAK"), m_user.mak);
    names.bind(QStringLiteral("R"), m_filter.onlyMine ? 1 : 0);
    const IssueListFilter::Order order = m_filter.order();
    using Range = IssueListFilter::Order::Range;
    QStringList parts;
    switch (order.range) {
    case Range::None:
        break;
    case Range::Category:
        parts << QStringLiteral("BUG:Category=T");
        break;
    case Range::Program:
        parts << QStringLiteral("BUG:PrgID=PrgID");
        break;
    case Range::Release:
        parts << QStringLiteral("BUG:PrgID=PrgID AND BUG:Version=Rel");
        break;
    case Range::ProgramFile:
        parts << QStringLiteral("BUG:PrgID=PrgID AND BUG:Programfile=Prgfile");
        break;
    }
    if (!order.filter.isEmpty())
        parts << order.filter;
    if (const QString limit = m_filter.limitFilter(); !limit.isEmpty())
        parts << QLatin1Char('(') + limit + QLatin1Char(')');
    parts << m_tools->filterParts();
    // The columns sorted in the header order the rows; only without them the tab's key does, so
    // that the header always shows the order the rows are in.
    std::vector<SortKey> keys = issueList().xplore().sortKeys();
    if (keys.empty())
        keys = keyOrder(*m_session.file(QStringLiteral("Bugs")), order.key);
    if (auto r = m_issues->setOrder(keys); !r)
        return r;
    return m_issues->setBaseFilter(parts.join(QStringLiteral(" AND ")));
}

Result<void> BrowseBugs::applyProgramFilter()
{
    for (listext::ViewRowSource *source : {m_notes, m_attachments})
        source->names().bind(QStringLiteral("PrgID"), m_filter.prgId);
    // Notes and attachments that earlier versions stored with both the issue and the program
    // belong to their issue.
    if (auto r = m_notes->setBaseFilter(QStringLiteral("NOTE:PrgID=PrgID AND NOTE:PrgID>0 AND NOTE:ID=0"));
        !r)
        return r;
    return m_attachments->setBaseFilter(QStringLiteral("ATT:PrgID=PrgID AND ATT:PrgID>0 AND ATT:BUGID=0"));
}

void BrowseBugs::reloadIssues()
{
    m_issuesPending = false;
    if (auto r = applyIssueFilter(); !r) {
        showError(r.error());
        return;
    }
    if (auto r = issueList().reload(); !r)
        showError(r.error());
}

void BrowseBugs::showCurrentIssue()
{
    const listext::ui::BrowseListModel &model = issueList().model();
    const int row = issueList().currentRow();
    // A list read anew has no current row until its first row is made current, at once or queued
    // after the read: the panel keeps its issue until then instead of going blank for a moment.
    if (row < 0) {
        if (model.rowCount() == 0)
            m_detail->showIssue(qint64(0));
        return;
    }
    // A row not held shows no issue until its page comes: the list tells its state again then.
    const listext::SourceRow *read = model.loader().rowShown(row);
    const qint64 id = read ? model.fieldValue(*read, QStringLiteral("BUG:ID")).toLongLong() : 0;
    // The row a notice's read anew brings shows the issue again; until then the panel stays.
    if (id > 0 && id == m_detail->shownId() && m_detail->showsAgainNext() && issueList().placing())
        return;
    if (id <= 0 || (id == m_detail->shownId() && !m_detail->showsAgainNext())) {
        m_detail->showIssue(id);
        return;
    }
    // The row the list read holds the issue as the list shows it: the panel takes it from there
    // instead of reading the issue again. A list that reads fewer fields leaves it to the panel.
    const listext::RowSource &source = model.source();
    const QStringList fields = source.fields();
    data::Record issue = m_session.file(QStringLiteral("Bugs"))->newRecord();
    if (fields != m_detailFields.of) {
        // Where each shown field stands in the list's rows and in the record, found once for the
        // fields the list reads.
        m_detailFields.of = fields;
        m_detailFields.places.clear();
        for (const QString &field : IssueDetailPanel::shownFields()) {
            const int inRow = source.fieldIndex(QStringLiteral("BUG:") + field);
            const int inRecord = issue.layout().fieldIndex(field);
            if (inRow < 0 || inRecord < 0) {
                m_detailFields.places.clear();
                break;
            }
            m_detailFields.places.emplace_back(inRow, inRecord);
        }
    }
    if (m_detailFields.places.empty()) {
        m_detail->showIssue(id);
        return;
    }
    issue.setValue(QStringLiteral("ID"), id);
    for (const auto &[inRow, inRecord] : m_detailFields.places)
        issue.setValue(inRecord, read->values.value(inRow));
    m_detail->showIssue(issue);
}

void BrowseBugs::readStatuses()
{
    m_statusesPending = false;
    m_look.statuses.clear();
    if (auto r = core::FillStatusList(m_look.statuses, qint32(m_filter.prgId), false, m_session,
                                      core::accessWorkflowRights(*core::Services::access()));
        !r)
        showError(r.error());
}

void BrowseBugs::reloadProgramLists()
{
    m_notesStale = m_attachmentsStale = true;
    readShownProgramList();
}

void BrowseBugs::readShownProgramList()
{
    // The notes and the attachments share the sheet: the list on the page that shows is read, the
    // other when its page comes up.
    const QWidget *page = m_sheet ? m_sheet->currentWidget() : nullptr;
    if (page == notesList().panel() && std::exchange(m_notesStale, false))
        (void)notesList().reload();
    else if (page == attachmentsList().panel() && std::exchange(m_attachmentsStale, false))
        (void)attachmentsList().reload();
}

} // namespace tarvo::issues::ui
