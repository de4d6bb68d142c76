#pragma once

#include "issues/FieldRules.h"
#include "issues/IssueListFilter.h"
#include "issues/IssueRowLook.h"
#include "issues/IssueSave.h"
#include "issues/ui/BrowseBars.h"
#include "issues/ui/BrowseProgramTree.h"
#include "issues/ui/BrowseStatusMenu.h"
#include "issues/ui/BrowseWebLinks.h"
#include "issues/ui/IssueDetailPanel.h"
#include "issues/ui/subforms/SubFormUser.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/ListWindow.h"
#include "listext/ui/ProgramTree.h"
#include "listext/ui/RelationTreeSection.h"
#include "listext/ui/TagTools.h"
#include "platform/query/CsvImport.h"
#include "platform/query/RegisteredFile.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Worker.h"

#include <QModelIndex>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabBar;
class QTabWidget;

namespace tarvo::data {
class Session;
}

namespace tarvo::listext::ui {
class RelationTree;
class RelationTreeView;
} // namespace tarvo::listext::ui

namespace tarvo::issues::ui {

// Who works in the browse, and where the user's and the program's settings are kept.
struct BrowseBugsUser final {
    QString mak;                   // the user's code
    QString secP;                  // the programs the user may see ("|3|7|"); blank: all
    QString userIniPath;           // "User.ini" in the user's folder
    QString programIniPath;        // "Tarvo.INI"
    bool boundToOwnIssues = false; // the user sees only the issues he is responsible for
};

// The issue browse, the main working window: the program tree, the notes and attachments of the
// selected program, and the issues of the selection in category tabs, each list on the
// list-window base. The user's choices come back when it opens again.
class BrowseBugs final : public listext::ui::ListWindow {
    Q_OBJECT
  public:
    // The called procedures of its lists and trees.
    static constexpr int UpdatePrograms = 1;
    static constexpr int UpdateProgramRelease = 2;
    static constexpr int UpdateProgramFiles = 3;
    static constexpr int UpdateWebLinks = 4;
    static constexpr int UpdateBugs = 5;
    static constexpr int UpdateNotes = 6;
    static constexpr int UpdateAttachments = 7;
    // The program tree's first load, posted to the window once it is open.
    static constexpr int TreeLoad = 4064;

    BrowseBugs(Context &context, data::Session &session, BrowseBugsUser user, QObject *parent = nullptr);
    ~BrowseBugs() override;

    bool open() override;
    bool close() override;
    bool takeEvent(int event, const QVariant &data) override;
    void takeAccepted(const QString &controlName) override;

    const IssueListFilter &filter() const { return m_filter; }
    listext::ui::BrowseList &issueList() const { return list(0); }
    listext::ui::BrowseList &notesList() const { return list(1); }
    listext::ui::BrowseList &attachmentsList() const { return list(2); }
    listext::ui::RelationTree &programTree() const { return m_programTree->tree(); }
    QTreeView *programTreeView() const { return m_programTree->view(); }
    QTabBar *categoryTabs() const { return m_categories; }
    IssueDetailPanel *detailPanel() const { return m_detail; }

    // The category tab (1 to 4 one category, 5 all).
    void selectCategory(int tab);
    void setShowFixed(bool on);
    void setOnlyMine(bool on);
    // Selects the tree row of the program, or of its release or program file when one is given;
    // false when the tree has no such row.
    // Tags or untags the issue of the current row (?DASTAG).
    void tagCurrent() { m_tools->tagCurrent(false); }
    // Tags every issue the list shows (?DASTAGALL), or none (?DASUNTAGALL).
    void tagAll() { m_tools->tagAll(); }
    void untagAll() { m_tools->untagAll(); }
    QString tagCountText() const { return m_tools->tagCountText(); }
    // Tags the issues of the list that hold the text and shows only them; a text found nowhere
    // (or a blank one) untags all, shows the whole list and says so.
    void searchText(const QString &text, bool ignoreCase) { m_tools->searchText(text, ignoreCase); }
    // Mass update of the tagged issues (?AKTUALISIEREN): the dialog's values go into every tagged
    // issue in one transaction, with their history.
    void massUpdate();
    // Export of the tagged issues (?EXPORTS) as CSV into the file, on a worker; an issue that is
    // gone is skipped. `done` hears the number of issues written.
    void exportTagged(const QString &path, listext::ui::TagExport::Done done)
    {
        m_tools->exportTagged(path, std::move(done));
    }
    // Asks where the export goes; tests answer through it.
    static void setExportPathAsker(std::function<QString(QWidget *parent)> asker);
    // Import of issues from a CSV file (?IMPORTS), in one transaction; the report says what was
    // imported and which lines were refused, and why.
    Result<query::ImportReport> importIssues(const QString &path) { return m_tools->importFile(path); }
    // Asks which file is imported; tests answer through it.
    static void setImportPathAsker(std::function<QString(QWidget *parent)> asker);
    // Hands the issue list (?PRINT) or the programs (?PRINTTREE) to the report module.
    void printIssues();
    void printPrograms();
    // An issue dropped on a row of the program tree: it moves (or, copied, its copy goes) to the
    // row's program, release or program file. The issue's number (the copy's when copied); 0 when
    // the row takes no issues (a header) or the issue is gone.
    Result<qint64> dropIssue(qint64 id, const QModelIndex &target, bool copy)
    {
        return m_programTree->dropIssue(id, target, copy);
    }
    // Move Up (`step` -1) and Move Down (+1) of the selected program among its siblings; the
    // program stays selected. Other rows do not move.
    Result<void> moveTreeRow(int step) { return m_programTree->moveRow(step); }
    // A program dragged onto another program row goes last under it; onto no row it becomes a
    // top-level program. Any other drag, and one onto itself or its own descendant, only beeps.
    Result<void> dropTreeRow(const QModelIndex &dragged, const QModelIndex &target)
    {
        return m_programTree->dropRow(dragged, target);
    }
    // Applies the saved query of that description (?QUERY) to the issue list, or voids the query
    // (?RESET); the window's title names the query applied.
    Result<void> applyQuery(const QString &description) { return m_tools->applyQuery(description); }
    void voidQuery() { m_tools->voidQuery(); }
    const QString &queryFilter() const { return m_tools->queryFilter(); }
    // "Show only tagged records" (?SFLFILTER).
    void setOnlyTagged(bool on) { m_tools->setOnlyTagged(on); }
    const IssueRowLook &rowLook() const { return m_look; }
    bool selectTreeRow(qint64 prgId, const QString &release = {}, const QString &programFile = {})
    {
        return m_programTree->selectRow(prgId, release, programFile);
    }

    // "Filter active!" while the issue list has column filters, else blank.
    QString filterActiveText() const;
    // Voids the column filters the void-filters window answered ("°VOID ALL°" or one field).
    void voidColumnFilters(const QString &answer);
    // The "less than" (-1) and "greater than" (+1) filters of the status column compare the
    // statuses' sort numbers: the current issue's sort number becomes the bound.
    void filterByStatusOrder(int direction) { m_statusMenu->filterByOrder(direction); }
    // Sets the status at a position (from 1) of the status list on the issue and saves it, as
    // the popup's "Set Status" does; an issue that cannot be read is left alone.
    void changeStatus(qint64 id, int position) { m_statusMenu->change(id, position); }
    // Rebuilds the popup's "Set Status" part for the current issue.
    void buildStatusPopup() { m_statusMenu->build(); }

    // "Send EMail" of the detail panel: the responsible person's address goes to the mail
    // module's choice with the issue of the current row; without an address the user is told.
    void sendEMail(const QString &responsible, const QPoint &below);
    // The issue of the list's current row as a record of its own: taken from the row when the
    // list reads every field of an issue, else read by its number. Invalid without a current row
    // or when the issue is gone.
    data::Record currentIssue() const;
    // The attachments of an issue as the detail panel's choice offers them: (ID, description) in
    // the order of their descriptions.
    Result<std::vector<std::pair<qint64, QString>>> attachmentsOf(qint64 bugId) const;
    // Opens the attachment of that number in its form for a change (a choice by number, so two
    // attachments of one description each open their own). The form gets the issue the list and
    // its panel show, which its sheet prints.
    void openAttachment(qint64 attachmentId);

    // The smallest frame that still shows the browse: its upper area to the bar between upper and
    // lower area, and the issue list to its change button, each with room for the rest.
    QSize frameMinimumSize() const;

    // The field rules of the issue form, as the browse loaded them when it opened or the settings
    // last changed.
    const std::vector<FieldRule> &fieldRules() const { return m_fieldRules; }
    // Settings changed (event 1024): captions, field rules, status and priority lists, colours
    // and sort options are read again and the lists show them, without a restart.
    void applySettings();
    // The key-features window's demonstration (event 12006) of the feature in DemoFeature.
    void showDemoFeature();

    // The web links of the selected program (tab "Web Links"), read when the tab shows.
    listext::ui::RelationTree &webLinkTree() const { return m_webLinks->tree(); }
    QTreeView *webLinkView() const { return m_webLinks->view(); }
    QTabWidget *sheet() const { return m_sheet; }
    // Move Up (-1) and Move Down (+1) of the selected web link among its siblings; it stays selected.
    Result<void> moveWebLink(int step) { return m_webLinks->move(step); }
    // Opens the selected web link with the desktop's program (?LINK).
    void followLink() { m_webLinks->follow(); }

  Q_SIGNALS:
    // The program tree's selection was taken over into the lists.
    void programSelected(qint64 prgId);

  protected:
    // The selection, the switches and the column filters, kept for the next session.
    void saveSettings() override;

  private:
    QWidget *buildWindow();
    QWidget *buildSheet();
    QWidget *buildIssuePanel();
    // The rights of the trees' rows and moves, asked as the window opens, then applied to the
    // trees' sections.
    void declareTreeRights();
    // What the issue form left when it closed: the program tree read again, or the place of an
    // issue that left the shown release kept for the next step forward.
    void takeFormChanges();
    void applyTreeRights();
    void restoreState();
    void saveState();
    void restoreBars();
    // Takes the tree row's records as the selection (program, release or program file).
    void takeTreeRow(const listext::ui::TreePath &path);
    // After the tree's first load: the program of the last session, or none when it is gone.
    void restoreSelection();
    void restoreTreeRow();
    // Binds the selection and switches and sets the issue list's order and filter.
    Result<void> applyIssueFilter();
    Result<void> applyProgramFilter();
    void reloadIssues();
    // The detail panel shows the issue list's current row.
    void showCurrentIssue();
    // The statuses of the selected program, for the popup and the rows' colours.
    void readStatuses();
    // The selected program's notes and attachments: the list whose page shows is read at once.
    void reloadProgramLists();
    // Reads the list of the sheet's page that shows, when its program changed since it was read.
    void readShownProgramList();
    void readRowLook();
    // The issues as the search, the export and the import read them; made on the window's thread.
    Result<std::shared_ptr<const query::RegisteredFile>> searchFile();
    listext::ui::RowLook lookOf(const listext::SourceRow &row) const;
    void fitFrame();
    void chooseAttachment(qint64 bugId);
    // Who works in the notes and attachments the browse opens.
    SubFormUser formUser() const;
    void showFilterActive();
    void voidFiltersAsked();
    // A switch's choice goes to User.ini on a worker of the window's own, so that the list the
    // click reads and paints does not wait for the disk; one write at a time, in the order of the
    // clicks.
    void keepChoice(const QString &key, bool on);
    // Waits for the choices kept so far: for the close, which writes User.ini itself.
    void waitForChoice();

    data::Session &m_session;
    BrowseBugsUser m_user;
    IniFile m_userIni;
    IniFile m_programIni;
    IssueListFilter m_filter;
    listext::ViewRowSource *m_issues = nullptr;
    listext::ViewRowSource *m_notes = nullptr;
    listext::ViewRowSource *m_attachments = nullptr;
    BrowseProgramTree *m_programTree = nullptr;
    BrowseWebLinks *m_webLinks = nullptr;
    BrowseStatusMenu *m_statusMenu = nullptr;
    std::unique_ptr<BrowseBars> m_bars;
    QPointer<QWidget> m_linkPage;
    QPointer<QTabBar> m_categories;
    QPointer<QTabWidget> m_sheet;
    QPointer<IssueDetailPanel> m_detail;
    QPointer<QCheckBox> m_fixed;
    QPointer<QCheckBox> m_mine;
    QPointer<QLabel> m_filterActive;
    QPointer<QPushButton> m_voidFilter;
    listext::ui::TagTools *m_tools = nullptr;
    std::shared_ptr<const query::RegisteredFile> m_searchFile;
    IssueRowLook m_look;
    QPointer<QSplitter> m_hsplit;
    QPointer<QSplitter> m_vsplit;
    QPointer<QSplitter> m_vsplitA;
    // The selection saved by the last session, until the tree's first load has taken it.
    std::optional<IssueListFilter> m_lastSelection;
    bool m_treeFirstLoad = true;
    std::vector<FieldRule> m_fieldRules;
    std::shared_ptr<FormChanges> m_formChanges = std::make_shared<FormChanges>();
    // The row that took the place of an issue the form moved out of the shown release; awaited
    // while the list reads anew on its worker.
    std::optional<qint64> m_leftReleaseAt;
    bool m_leftReleaseAwaited = false;
    // The issue last current in the list, kept across the list's resets.
    qint64 m_lastIssueKey = 0;
    // The issue list is read once the tree's first load has chosen the selection.
    bool m_issuesPending = false;
    bool m_statusesPending = false;
    // The places of the detail panel's fields in the issue list's rows and in an issue's record,
    // for the fields the list reads; none where the list does not read them all.
    struct DetailFields {
        QStringList of;
        std::vector<std::pair<int, int>> places;
    } m_detailFields;
    // The notes and attachments lists hold another program's rows (or none) until their page shows.
    bool m_notesStale = false;
    bool m_attachmentsStale = false;
    // Writes the switches' choices, made with the first.
    std::unique_ptr<Worker> m_choiceWriter;
};

} // namespace tarvo::issues::ui
