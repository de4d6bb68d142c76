#include "issues/ui/BrowseBugs.h"

#include "issues/ui/BrowseBugsParts.h"
#include "platform/ui/AcceptedControls.h"

namespace tarvo::issues::ui {

using namespace browse;

BrowseBugs::BrowseBugs(Context &context, data::Session &session, BrowseBugsUser user, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseBugs"), parent), m_session(session), m_user(std::move(user)),
      m_userIni(m_user.userIniPath), m_programIni(m_user.programIniPath)
{
    m_issues = keep(std::make_unique<listext::ViewRowSource>(openFile(session, QStringLiteral("Bugs")),
                                                             QStringLiteral("BUG:KeyID")));
    // The priority's icon orders as the priority list does.
    m_issues->setOrderField(QStringLiteral("PriorityIcon"), QStringLiteral("BUG:PrioritySort"));
    m_notes = keep(std::make_unique<listext::ViewRowSource>(
        openFile(session, QStringLiteral("Notes")), QStringLiteral("NOTE:KeyPrgIDCreatedDateCreatedTime")));
    m_attachments = keep(std::make_unique<listext::ViewRowSource>(
        openFile(session, QStringLiteral("Attachments")), QStringLiteral("ATT:KeyPrgIDDescription")));
    for (const char *label : {"Status", "Releases", "Priority", "Programs", "WebLinks"})
        (void)openFile(session, QString::fromLatin1(label));

    ListDeclaration issues;
    issues.control = QStringLiteral("?Browse:1");
    issues.columns = issueListColumns();
    issues.updateProcedure = UpdateBugs;
    issues.watchedFiles = QStringLiteral("|Bugs|");
    addList(std::move(issues), *m_issues);
    listext::ui::TagToolsDeclaration tools;
    tools.tags = &BugTagQueue::global();
    tools.source = m_issues;
    tools.idField = QStringLiteral("BUG:ID");
    tools.dataFolder = session.dictionary().dataFolder();
    tools.queryKey = QStringLiteral("BROWSEBUGS");
    tools.queryExampleField = QStringLiteral("BUG:Status");
    tools.exportName = QStringLiteral("Output.csv");
    tools.importCaption = translated("Import");
    tools.askPath = [](QWidget *parent, bool save) -> std::optional<QString> {
        const auto &asker = save ? exportPathAsker() : importPathAsker();
        if (!asker)
            return std::nullopt;
        return asker(parent);
    };
    tools.applyFilter = [this] { return applyIssueFilter(); };
    tools.reload = [this] { reloadIssues(); };
    tools.searcher = [this]() -> Result<listext::ui::TagToolsDeclaration::Finder> {
        // Made here, on the window's thread, and held by the search, which reads it on its worker.
        auto file = searchFile();
        if (!file)
            return file.error();
        return listext::ui::TagToolsDeclaration::byIds(
            [file = *file](const data::View &view, const QString &text, bool ignoreCase,
                           const query::TextSearch::Progress &progress) -> Result<std::vector<qint64>> {
                // The hits are tagged, a set: the list need not be read in its order to find them.
                query::TextSearch search(*file, QStringLiteral("BUG:ID"));
                search.setAnyOrder(true);
                return search.search(view, text, ignoreCase, progress);
            });
    };
    tools.exporter = [this]() -> Result<listext::ui::TagExport::Writer> {
        auto file = searchFile();
        if (!file)
            return file.error();
        return listext::ui::TagExport::byIds(
            [file = *file](data::Session &session, const std::vector<qint64> &ids, QIODevice &out,
                           const listext::ui::TagExport::Progress &progress) -> Result<int> {
                // The issue keeps only its program's number: the name column takes the program's name.
                data::FileManager *programs = session.file(QStringLiteral("Programs"));
                QHash<qint64, QString> names;
                const auto nameOf = [&](data::Record &issue) {
                    const qint64 prgId = issue.integer(QStringLiteral("BUG:PrgID"));
                    auto known = names.find(prgId);
                    if (known == names.end()) {
                        data::Record program = programs ? programs->newRecord() : data::Record();
                        program.setValue(QStringLiteral("PRG:ID"), prgId);
                        const bool found =
                            programs && prgId > 0 && programs->fetch(QStringLiteral("PRG:KeyID"), program);
                        known = names.insert(prgId,
                                             found ? program.text(QStringLiteral("PRG:PrgName")) : QString());
                    }
                    if (!known->isEmpty())
                        issue.setValue(QStringLiteral("BUG:PrgName"), *known);
                };
                data::FileManager *issues = session.file(QStringLiteral("Bugs"));
                if (!issues)
                    return makeError(2, QStringLiteral("The file Bugs is not declared"));
                return query::CsvExport::writeRecords(*file, *issues, QStringLiteral("BUG:KeyID"), ids, out,
                                                      nameOf, progress);
            });
    };
    tools.readCsv = [this](const QString &text) -> Result<query::ImportReport> {
        auto file = searchFile();
        if (!file)
            return file.error();
        return query::CsvImport(*m_session.file(QStringLiteral("Bugs")), **file).run(text);
    };
    m_tools = keep(std::make_unique<listext::ui::TagTools>(*this, list(0), std::move(tools)));
    ListDeclaration notes;
    notes.control = QStringLiteral("?List");
    notes.columns = noteColumns();
    notes.updateProcedure = UpdateNotes;
    notes.watchedFiles = QStringLiteral("|Notes|");
    notes.locator = false;
    addList(std::move(notes), *m_notes);
    ListDeclaration attachments;
    attachments.control = QStringLiteral("?List:2");
    attachments.columns = attachmentColumns();
    attachments.updateProcedure = UpdateAttachments;
    attachments.watchedFiles = QStringLiteral("|Attachments|");
    addList(std::move(attachments), *m_attachments);
    setUserIni(m_userIni);
    ui::UpdateBugs::registerOn(
        *this, UpdateBugs, session, [this] { return issueList().currentKey(); },
        [this] {
            NewIssueValues values{qint32(m_filter.prgId),
                                  m_filter.release,
                                  m_filter.programFile,
                                  m_filter.tab < IssueListFilter::AllTab ? m_filter.tab : 1,
                                  0,
                                  DuplicateChoices::fromUserIni(m_userIni),
                                  m_formChanges};
            return values;
        });
    // The notes and attachments of the browse belong to the selected program.
    registerIssueSubForms(*this, session, formUser(),
                          {{UpdateNotes, [this] { return notesList().currentKey(); }},
                           {UpdateAttachments, [this] { return attachmentsList().currentKey(); }},
                           {}},
                          [this] {
                              return SubFormOwner{0, m_filter.prgId};
                          });

    m_statusMenu = keep(std::make_unique<BrowseStatusMenu>(*this, issueList(), session, m_look,
                                                           [this] { return m_filter.release; }));
    connect(m_statusMenu, &BrowseStatusMenu::statusChanged, this, [this] {
        m_detail->showIssue(0);
        reloadIssues();
    });
    const QString secP = m_user.secP;
    m_bars =
        std::make_unique<BrowseBars>(m_programIni, Section, [this](const Error &error) { showError(error); });
    m_programTree = keep(std::make_unique<BrowseProgramTree>(
        *this, session, [secP](qint64 prgId) { return secPAllows(secP, prgId); }));
    m_webLinks = keep(std::make_unique<BrowseWebLinks>(*this, session, [this] { return m_filter.prgId; }));
}

BrowseBugs::~BrowseBugs()
{
    // A search still under way ends before the window's lists and files go.
    m_tools->endSearch();
    waitForChoice();
    m_programTree->stopWatching();
}

void BrowseBugs::declareTreeRights()
{
    if (!rightsNames().empty())
        return;
    // The trees' rows have no buttons of their own: their rights go by these names.
    for (const char *kind : {"PUT", "RUT", "PFUT", "WL"})
        for (const char *action : {"Insert", "Change", "Delete"})
            addRightsName(QLatin1String(action) + QLatin1String(kind));
    addRightsName(QStringLiteral("MoveUpPUT"), {QStringLiteral("?TREEUP")});
    addRightsName(QStringLiteral("MoveDownPUT"), {QStringLiteral("?TREEDOWN")});
    addRightsName(QStringLiteral("MoveUpWL"), {QStringLiteral("?WLTREEUP")});
    addRightsName(QStringLiteral("MoveDownWL"), {QStringLiteral("?WLTREEDOWN")});
}

void BrowseBugs::applyTreeRights()
{
    const auto apply = [this](listext::ui::RelationTree &tree, std::initializer_list<int> sections,
                              const char *kind) {
        const auto denied = [this, kind](const char *action) {
            return isDenied(QLatin1String(action) + QLatin1String(kind));
        };
        for (const int id : sections)
            if (listext::ui::RelationTreeSection *section = id != 0 ? tree.section(id) : nullptr) {
                section->allowInsert = section->allowInsert && !denied("Insert");
                section->allowChange = section->allowChange && !denied("Change");
                section->allowDelete = section->allowDelete && !denied("Delete");
            }
    };
    const listext::ui::ProgramTreeSections &sections = m_programTree->sections();
    apply(m_programTree->tree(), {sections.programs}, "PUT");
    apply(m_programTree->tree(), {sections.releases}, "RUT");
    apply(m_programTree->tree(), {sections.files}, "PFUT");
    apply(m_webLinks->tree(), {m_webLinks->sections().top, m_webLinks->sections().children}, "WL");
    m_programTree->treeUi()->setPopupState();
    m_webLinks->treeUi()->setPopupState();
}

bool BrowseBugs::open()
{
    if (isOpen())
        return true;
    if (!window())
        setWindow(buildWindow());
    declareTreeRights();
    // The user's choices and the lists' layouts are read from one reading of User.ini, not from
    // one per key.
    std::optional<IniFile::Batch> settings(std::in_place, m_userIni);
    restoreState();
    // Captions, rules, row colours and sort options before the lists are read: read after them,
    // the lists would be read once more.
    applySettings();
    issueList().model().setRowDecorator([this](const listext::SourceRow &row) { return lookOf(row); });
    // A tab, a switch or the "Programs" row shows its first issues before the hundreds of
    // thousands of open issues behind them are counted.
    issueList().model().setCountAfterPage(true);
    // A program's notes and attachments are mostly fewer than a page: the page read is their count.
    notesList().model().setCountAfterPage(true);
    attachmentsList().model().setCountAfterPage(true);
    m_tools->tagsChanged();
    if (auto applied = applyIssueFilter(); !applied)
        showError(applied.error());
    if (auto applied = applyProgramFilter(); !applied)
        showError(applied.error());
    // Without a program to show at once the tree's first load chooses one: the issues are read
    // then, not before it as well.
    m_issuesPending = m_filter.prgId == 0;
    if (m_issuesPending)
        fillLater(issueList());
    // The notes and attachments are read for the page that shows, and then only for a program
    // known now; without one the tree's first load reads them for its choice.
    m_notesStale = m_filter.prgId == 0 || m_sheet->currentWidget() != notesList().panel();
    m_attachmentsStale = m_filter.prgId == 0 || m_sheet->currentWidget() != attachmentsList().panel();
    if (m_notesStale)
        fillLater(notesList());
    if (m_attachmentsStale)
        fillLater(attachmentsList());
    // The window is painted once its first selection is restored and its issues are read: painted
    // at once it showed an empty list, was laid out again as the issues (and their scroll bar and
    // the first issue's details) came, and painted twice more.
    ContextRegistry *registry = context().registry();
    if (registry && m_treeFirstLoad)
        window()->setUpdatesEnabled(false);
    // The bars take their places as the window is first laid out: placed after it was shown, the
    // panes were laid out once more.
    restoreBars();
    if (!ListWindow::open())
        return false;
    applyTreeRights();
    fitFrame();
    // The column filters the user left come back, and the list shows that it is filtered.
    listext::ui::XploreClass &xplore = issueList().xplore();
    // They belong to the data folder they were set in (User.ini is the user's in every folder);
    // filters kept before the folder was noted are taken as this folder's.
    const QString filtersFolder = m_userIni.value(Section, QStringLiteral("Last Sort Folder"));
    if (filtersFolder.isEmpty() || sameFolder(filtersFolder, m_session.dictionary().dataFolder()))
        IssueColumnFilters::restore(xplore.filter(), m_userIni.value(Section, QStringLiteral("Last Sort")),
                                    xplore.upper());
    settings.reset();
    if (!xplore.filter().filteredFields().isEmpty())
        (void)xplore.applyFilter();
    connect(&xplore, &listext::ui::XploreClass::filterApplied, this, &BrowseBugs::showFilterActive);
    showFilterActive();
    m_statusMenu->install();
    connect(this, &ListWindow::formFinished, this, &BrowseBugs::takeFormChanges);
    connect(m_categories, &QTabBar::currentChanged, this, [this](int index) { selectCategory(index + 1); });
    connect(m_fixed, &QCheckBox::toggled, this, &BrowseBugs::setShowFixed);
    connect(m_mine, &QCheckBox::toggled, this, &BrowseBugs::setOnlyMine);
    m_tools->watchOnlyTagged();
    // The panel follows the issue list's current row, and reads its issue again when another
    // window or copy changed the issues.
    const auto showCurrent = [this]() { showCurrentIssue(); };
    connect(&issueList(), &listext::ui::BrowseList::stateChanged, this, showCurrent);
    connect(&issueList(), &listext::ui::BrowseList::stateChanged, this, [this]() {
        if (!m_leftReleaseAwaited || issueList().placing())
            return;
        m_leftReleaseAwaited = false;
        if (issueList().currentRow() >= 0)
            m_leftReleaseAt = issueList().currentKey();
    });
    // The issue comes again with the list's row read anew, not read here; a place known at once
    // was made current before the notice was told.
    connect(this, &ListWindow::refreshedOnNotice, this, [this]() {
        m_detail->showAgainNext();
        if (!issueList().placing())
            showCurrentIssue();
    });
    // Without the change right the panel only shows.
    if (QPushButton *change = issueList().button(Request::Change))
        m_detail->setEditable(!isDenied(change->objectName()));
    connect(issueList().view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, showCurrent);
    // The issue the user is on; a row of a sorted list still to be read names none until it is
    // read (the list is not held up for it), never the issue of a row the user left. A row not
    // held names none until its page comes.
    const auto noteCurrent = [this]() {
        const listext::ui::BrowseListModel &model = issueList().model();
        const int row = issueList().currentRow();
        if (const listext::SourceRow *read = row >= 0 ? model.loader().rowShown(row) : nullptr)
            m_lastIssueKey = model.source().rowKey(*read);
        else if (row >= 0)
            m_lastIssueKey = -1;
    };
    connect(issueList().view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [noteCurrent](const QModelIndex &current) {
                if (current.isValid())
                    noteCurrent();
            });
    connect(&issueList().model(), &listext::ui::BrowseListModel::sortedRowsIn, this, noteCurrent);
    connect(&issueList().model(), &listext::ui::BrowseListModel::rowsArrived, this,
            [this, noteCurrent](int first, int last) {
                if (const int row = issueList().currentRow(); row >= first && row <= last)
                    noteCurrent();
            });
    // Whatever read the list anew (a sort, a search) and left no row current, the first row is;
    // after the reader's own positioning, so that one that keeps a row wins.
    // A window closed meanwhile (its lists may be gone before this object is) does nothing.
    connect(&issueList().model(), &QAbstractItemModel::modelReset, this, [this]() {
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (isOpen() && issueList().currentRow() < 0)
                    issueList().goToRow(0);
            },
            Qt::QueuedConnection);
    });
    // A filter reads the list anew, once: the issue the user was on stays current when the
    // filter keeps it, else the first one is.
    xplore.setOwnFilterReads(true);
    connect(&xplore, &listext::ui::XploreClass::filterApplied, this, [this]() {
        // Both show their own errors.
        if (m_lastIssueKey > 0)
            (void)issueList().refresh(m_lastIssueKey);
        else
            (void)issueList().reload();
    });
    showCurrent();
    if (auto *child = qobject_cast<QMdiSubWindow *>(frame()))
        child->showMaximized();
    if (registry)
        registry->post(context().number(), TreeLoad);
    return true;
}

bool BrowseBugs::close()
{
    if (!isOpen())
        return false;
    // A search under way stops: its answer would come to a window that is gone.
    m_tools->endSearch();
    // The choices of the last clicks are in User.ini before the window is gone, and before the
    // close holds the file for its one write.
    waitForChoice();
    return ListWindow::close();
}

void BrowseBugs::saveSettings()
{
    saveState();
    if (auto r = m_userIni.setValue(Section, QStringLiteral("Last Sort"),
                                    IssueColumnFilters::lastSortText(issueList().xplore().filter()));
        !r)
        showError(r.error());
    else if (auto f = m_userIni.setValue(Section, QStringLiteral("Last Sort Folder"),
                                         QDir::cleanPath(m_session.dictionary().dataFolder()));
             !f)
        showError(f.error());
}

bool BrowseBugs::takeEvent(int event, const QVariant &data)
{
    if (event == TreeLoad) {
        m_programTree->treeUi()->takeEvent(event);
        // The restore follows once the tree has shown its first rows, as a new selection would.
        if (std::exchange(m_treeFirstLoad, false))
            QMetaObject::invokeMethod(this, &BrowseBugs::restoreSelection, Qt::QueuedConnection);
        return true;
    }
    if (event == Events::SettingsChanged) {
        applySettings();
        return true;
    }
    if (event == Events::SortOrderSettingsChanged) {
        // The sort options changed: the list starts again from its own order.
        issueList().xplore().removeAllSorts();
        return true;
    }
    if (event == Events::ShowDemoFeature) {
        showDemoFeature();
        return true;
    }
    if (event == Events::FrameResized) {
        if (auto *child = qobject_cast<QMdiSubWindow *>(frame()))
            child->showMaximized();
        fitFrame();
        return true;
    }
    return ListWindow::takeEvent(event, data);
}

void BrowseBugs::takeAccepted(const QString &controlName)
{
    const QString name = controlName.toUpper();
    if (m_tools->takeAccepted(name))
        return;
    if (const int index = core::recordButtonIndex(name); index >= 0 && m_leftReleaseAt) {
        // The issue the form changed left the release: the row that took its place is the next
        // one, so a step forward first goes back to the place the issue had.
        const int number = core::RecordButtons[size_t(index)].number;
        const bool forward = number == 3007 || number == 3009;
        if (forward && &currentList() == &issueList() && issueList().currentKey() == *m_leftReleaseAt)
            issueList().goToRow(issueList().currentRow() - 1);
        m_leftReleaseAt.reset();
    }
    static const tarvo::ui::AcceptedControl<BrowseBugs> controls[] = {
        {"?AKTUALISIEREN", [](BrowseBugs &w) { w.massUpdate(); }},
        {"?VOIDFILTER", [](BrowseBugs &w) { w.voidFiltersAsked(); }},
        {"?PRINT", [](BrowseBugs &w) { w.printIssues(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, name))
        ListWindow::takeAccepted(controlName);
}

void BrowseBugs::takeFormChanges()
{
    const FormChanges changes = std::exchange(*m_formChanges, FormChanges{});
    // The form may have saved the issue the panel shows: the list's row read anew fills it again.
    m_detail->forgetShown();
    showCurrentIssue();
    m_leftReleaseAt.reset();
    // A long list places the issue on its worker: the row that took its place is current then.
    m_leftReleaseAwaited = changes.versionChanged && issueList().placing();
    if (changes.versionChanged && !m_leftReleaseAwaited && issueList().currentRow() >= 0)
        m_leftReleaseAt = issueList().currentKey();
    if (changes.programChanged) {
        // The tree shows the added release or program file; the selection stays.
        const IssueListFilter selection = m_filter;
        m_programTree->tree().refresh(listext::ui::RelationTree::Reload);
        selectTreeRow(selection.prgId, selection.release, selection.programFile);
    }
}

void BrowseBugs::setExportPathAsker(std::function<QString(QWidget *parent)> asker)
{
    exportPathAsker() = std::move(asker);
}

void BrowseBugs::setImportPathAsker(std::function<QString(QWidget *parent)> asker)
{
    importPathAsker() = std::move(asker);
}

} // namespace tarvo::issues::ui
