// The issue browse's panes: the program tree beside the notes, attachments and web links above, the
// issues with their tools and the detail panel below.
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/BrowseBugsParts.h"

#include <QHeaderView>
#include <QLayout>
#include <QTreeView>

namespace tarvo::issues::ui {

using namespace browse;

QWidget *BrowseBugs::buildSheet()
{
    m_sheet = new QTabWidget;
    m_sheet->setObjectName(QStringLiteral("?SHEET2"));
    auto addTab = [this](QWidget *page, const char *name, const char *caption) {
        page->setObjectName(QLatin1String(name));
        m_sheet->addTab(page, translated(caption));
    };
    addTab(notesList().panel(), "?TAB6", "Notes");
    addTab(attachmentsList().panel(), "?TAB7", "Attachments");
    m_linkPage = m_webLinks->buildPage();
    addTab(m_linkPage, "?TAB8", "Web Links");
    connect(m_sheet, &QTabWidget::currentChanged, this, [this]() {
        if (m_sheet->currentWidget() == m_linkPage)
            m_webLinks->load();
        else
            readShownProgramList();
    });
    return m_sheet;
}

QWidget *BrowseBugs::buildIssuePanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_categories = new QTabBar(panel);
    m_categories->setObjectName(QStringLiteral("?SH"));
    for (const char *caption : {"Bug-Reports", "Feature-Requests", "Support-Requests", "To-Do", "All"})
        m_categories->addTab(translated(caption));
    // The column filters' mark and their button go beside the tabs, where the row has room even in
    // German, and keep their room while hidden: a filter set or voided changes no other widget's
    // place or size, so the list is painted once, not laid out and painted again.
    m_filterActive = new QLabel(translated("Filter active!"), panel);
    m_filterActive->setObjectName(QStringLiteral("?FILTERACTIVE"));
    // Red and bold through its palette and font: a style sheet would give the label a style of its
    // own, polished anew with the window's every widget.
    QPalette red = m_filterActive->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_filterActive->setPalette(red);
    QFont bold = m_filterActive->font();
    bold.setBold(true);
    m_filterActive->setFont(bold);
    m_voidFilter = new QPushButton(translated("Void Filters..."), panel);
    m_voidFilter->setObjectName(QStringLiteral("?VOIDFILTER"));
    acceptOn(m_voidFilter);
    for (QWidget *w : std::initializer_list<QWidget *>{m_filterActive, m_voidFilter}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }
    auto *tabs = new QHBoxLayout;
    tabs->addWidget(m_categories, 1, Qt::AlignBottom);
    tabs->addWidget(m_filterActive);
    tabs->addWidget(m_voidFilter);
    layout->addLayout(tabs);
    auto *tools = new QHBoxLayout;
    m_fixed = new QCheckBox(translated("Display fixed records"), panel);
    m_fixed->setObjectName(QStringLiteral("?F"));
    m_mine = new QCheckBox(translated("Show only records that I am responsible for"), panel);
    m_mine->setObjectName(QStringLiteral("?R"));
    struct TagButton {
        const char *name;
        const char *caption;
        const char *tip;
    };
    const TagButton tagButtons[] = {{"?DASTAG", "*", "Tag / Untag record"},
                                    {"?DASTAGALL", "**", "Tag all records"},
                                    {"?DASUNTAGALL", "-", "Untag all records"}};
    for (const TagButton &t : tagButtons) {
        auto *button = new QPushButton(QLatin1String(t.caption), panel);
        button->setObjectName(QLatin1String(t.name));
        button->setToolTip(translated(t.tip));
        tools->addWidget(button);
        acceptOn(button);
    }
    auto *search = new QPushButton(translated("Search..."), panel);
    search->setObjectName(QStringLiteral("?SEARCHBUTTON"));
    search->setToolTip(translated("Search records for text..."));
    tools->addWidget(search);
    acceptOn(search);
    auto *query = new QPushButton(translated("Query..."), panel);
    query->setObjectName(QStringLiteral("?QUERY"));
    tools->addWidget(query);
    acceptOn(query);
    auto *reset = new QPushButton(translated("Void Query"), panel);
    reset->setObjectName(QStringLiteral("?RESET"));
    reset->setEnabled(false);
    tools->addWidget(reset);
    acceptOn(reset);
    auto *exports = new QPushButton(translated("Export..."), panel);
    exports->setObjectName(QStringLiteral("?EXPORTS"));
    tools->addWidget(exports);
    acceptOn(exports);
    auto *imports = new QPushButton(translated("Import..."), panel);
    imports->setObjectName(QStringLiteral("?IMPORTS"));
    tools->addWidget(imports);
    acceptOn(imports);
    auto *print = new QPushButton(translated("&Print"), panel);
    print->setObjectName(QStringLiteral("?PRINT"));
    tools->addWidget(print);
    acceptOn(print);
    auto *massUpdate = new QPushButton(translated("Mass Update"), panel);
    massUpdate->setObjectName(QStringLiteral("?AKTUALISIEREN"));
    tools->addWidget(massUpdate);
    acceptOn(massUpdate);
    // The switches go on a row of their own, so that the list can be narrow.
    auto *switches = new QHBoxLayout;
    switches->addWidget(m_tools->makeOnlyTagged(panel));
    // Beside its switch, so that the row of buttons keeps room for their German captions.
    switches->addWidget(m_tools->makeTagCount(panel));
    tools->addStretch(1);
    switches->addWidget(m_fixed);
    switches->addWidget(m_mine);
    switches->addStretch(1);
    layout->addLayout(tools);
    layout->addLayout(switches);
    layout->addWidget(issueList().panel(), 1);
    return panel;
}

QWidget *BrowseBugs::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("Issues"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hsplit = new QSplitter(Qt::Vertical, content);
    m_hsplit->setObjectName(QStringLiteral("?HSPLIT"));
    m_vsplitA = new QSplitter(Qt::Horizontal, m_hsplit);
    m_vsplitA->setObjectName(QStringLiteral("?VSPLITA"));
    m_vsplitA->addWidget(m_programTree->buildPanel());
    connect(m_programTree, &BrowseProgramTree::rowFetched, this, &BrowseBugs::takeTreeRow);
    connect(m_programTree, &BrowseProgramTree::printPressed, this, &BrowseBugs::printPrograms);
    connect(m_programTree, &BrowseProgramTree::issueDropped, this, &BrowseBugs::reloadIssues);
    connect(m_programTree, &BrowseProgramTree::programFormClosed, this, &BrowseBugs::reloadProgramLists);
    m_vsplitA->addWidget(buildSheet());
    m_vsplit = new QSplitter(Qt::Horizontal, m_hsplit);
    m_vsplit->setObjectName(QStringLiteral("?VSPLIT"));
    m_vsplit->addWidget(buildIssuePanel());
    m_detail = new IssueDetailPanel(m_session, m_vsplit);
    m_detail->setUserCode(m_user.mak);
    // A field written in the panel shows in the list at once.
    connect(m_detail, &IssueDetailPanel::sendEMailPressed, this, &BrowseBugs::sendEMail);
    connect(m_detail, &IssueDetailPanel::attachmentsPressed, this, &BrowseBugs::chooseAttachment);
    connect(m_detail, &IssueDetailPanel::issueChanged, this, [this](qint64 id) {
        if (auto r = issueList().refresh(id); !r)
            showError(r.error());
    });
    m_vsplit->addWidget(m_detail);
    m_hsplit->addWidget(m_vsplitA);
    m_hsplit->addWidget(m_vsplit);
    m_hsplit->setStretchFactor(1, 1);
    layout->addWidget(m_hsplit);
    for (QSplitter *s : {m_hsplit.data(), m_vsplit.data(), m_vsplitA.data()})
        connect(s, &QSplitter::splitterMoved, this, [this, s]() {
            m_bars->save(s);
            fitFrame();
        });
    // Issues are dragged from the list onto the program tree.
    m_programTree->watchDrags(issueList());
    return core::ui::FrameMdi::addWindow(content, context());
}

QSize BrowseBugs::frameMinimumSize() const
{
    QWidget *content = window();
    QPushButton *change = issueList().button(Request::Change);
    if (!content || !m_hsplit || !change)
        return {};
    const int hsplit = m_hsplit->mapTo(content, QPoint(0, 0)).y() + m_hsplit->sizes().value(0);
    const int changeX = change->mapTo(content, QPoint(0, 0)).x();
    return {changeX + 196, hsplit + 203};
}

void BrowseBugs::fitFrame()
{
    // Only the program's frame window takes the size; a browse shown on its own keeps its own.
    QWidget *content = window();
    QWidget *top = content ? content->window() : nullptr;
    if (!top || top == content || !top->findChild<QMdiArea *>())
        return;
    top->setMinimumSize(frameMinimumSize());
}

namespace {

// The height of the program tree's pane that shows this many rows: the tree's header and rows as
// its font and style draw them, with the buttons under it.
int treePaneHeight(const QTreeView *tree, int rows)
{
    const QWidget *panel = tree ? tree->parentWidget() : nullptr;
    if (!panel || !panel->layout())
        return 0;
    const int row = qMax(tree->sizeHintForRow(0), tree->fontMetrics().height() + 4);
    const int treeHeight = tree->header()->sizeHint().height() + rows * row + 2 * tree->frameWidth();
    return panel->layout()->sizeHint().height() - tree->sizeHint().height() + treeHeight;
}

} // namespace

void BrowseBugs::restoreBars()
{
    // Without a place kept, the top pane shows a dozen rows of the program tree whole.
    const QByteArray top = QByteArray::number(treePaneHeight(m_programTree->view(), 12));
    m_bars->restore({{"HSplit Pos", top.constData(), m_hsplit},
                     {"VSplitA Pos", "331", m_vsplitA},
                     {"VSplit Pos", "0", m_vsplit}});
}

} // namespace tarvo::issues::ui
