#pragma once

#include "core/frame/RecordButtons.h"
#include "listext/XploreSort.h"
#include "listext/ui/BrowseList.h"
#include "platform/runtime/IniFile.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/WindowManager.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace tarvo::data {
class FileManager;
}

class QTabBar;

namespace tarvo::listext::ui {

// A sort order that a tab of the window chooses for its first list.
struct SortOrder final {
    QString caption;
    std::vector<SortKey> keys; // empty: the list's own key
};

// The base of every list window: lists over the two-way model with the browse extension, their
// locators and record buttons, the record buttons of the toolbars, forms called under a request
// that the list follows when they close, sort-order tabs, refreshes on notices, and layouts per
// user. A window declares its lists, tabs and called procedures and opens.
class ListWindow : public tarvo::ui::WindowManager {
    Q_OBJECT
  public:
    ListWindow(Context &context, QString procedureName, QObject *parent = nullptr);
    ~ListWindow() override;

    // Adds a list below the tabs; the first one added is the one the tabs and toolbars act on
    // until another takes the focus.
    BrowseList &addList(ListDeclaration declaration, RowSource &source);
    // The same for a source that the window keeps: the lists and their sources go after the
    // window's widgets, so a window owns no source of its own.
    BrowseList &addList(ListDeclaration declaration, std::unique_ptr<RowSource> source);
    BrowseList &list(int index = 0) const { return *m_lists.at(size_t(index)); }
    int listCount() const { return int(m_lists.size()); }
    // The list the toolbars' record buttons act on.
    BrowseList &currentList() const;
    void setSortOrders(std::vector<SortOrder> orders);
    QTabBar *tabs() const { return m_tabs; }
    // The tab bar of the sort orders, for a window that lays out its own widgets; null without
    // sort orders. Made once.
    QTabBar *sortTabs(QWidget *parent);
    // The user's INI file that keeps the lists' layouts and sorts, and the chosen tab.
    void setUserIni(const IniFile &ini) { m_userIni = ini; }
    // The list goes to the row of this key when the running form closes (a form that inserted
    // tells its new row this way).
    void followKey(qint64 key) { m_followKey = key; }

    // A list its window fills once it knows what the list shows (a selection still to be restored):
    // opening leaves it empty instead of reading rows that would be read again at once.
    void fillLater(const BrowseList &list) { m_fillLater.push_back(&list); }

    // Builds the window (when no widget was set), lays out the lists and reads them.
    bool open() override;
    // Saves the window's settings, the layouts and the tab, in one write of the user's INI file.
    bool close() override;
    bool takeEvent(int event, const QVariant &data) override;
    void takeAccepted(const QString &controlName) override;

    // Calls the list's form under the request and follows its end (RecordButtons, Insert ...).
    void callForm(BrowseList &list, Request request);
    // Shows the error under the window's name.
    void showError(const Error &error) const;
    // Which record buttons are disabled now, in the order of RecordButtons.
    core::RecordButtonStates recordButtonStates() const;
    // The same for any of its lists.
    core::RecordButtonStates recordButtonStates(const BrowseList &list) const;
    // The list's button of that request is denied to the user.
    bool isRequestDenied(const BrowseList &list, Request request) const;
    // Reads the first list's selected row into the file's buffer, for the form or the caller that
    // works on it; false when no row is selected, there is no file or the read fails (shown).
    bool readSelected(data::FileManager *file) const;

  Q_SIGNALS:
    // The record buttons' states changed: what the toolbars that act on this window show.
    void recordButtonsChanged(const core::RecordButtonStates &disabled);
    // A called form ended and the list followed it.
    void formFinished(tarvo::Request request, int response);
    // The lists were read again on a refresh notice: another window or copy changed a file they
    // show, perhaps the record of a current row, which what shows it beside the list reads again.
    void refreshedOnNotice();

  protected:
    // The window's bottom row: its own buttons on the left, Close and Help on the right; the own
    // buttons and Close are pressed through takeAccepted.
    QHBoxLayout *closeHelpRow(QWidget *content, std::initializer_list<QPushButton *> own);
    // What the window keeps in the user's INI file as it closes beside the lists' layouts: written
    // before them, in the same single write.
    virtual void saveSettings() {}
    // Every list's record buttons take the captions the settings give them (set when the window
    // opens; a window whose settings change sets them again).
    void applyRecordCaptions();
    // The caption the settings give the record buttons of the request; empty when they keep their own.
    static QString recordCaption(Request request);

  private:
    QWidget *build();
    // The record buttons of a pane shown beside the first list (a further list, a tree: named for
    // their request with the pane's suffix, "Insert:2", "?INSERT:4") would repeat its letters: they
    // take none, and the pane's own keys (Insert, Enter, Delete) press them. Their texts are put
    // into the user's language here, as the window's own pass no longer finds them.
    void leaveAltKeysToFirstList();
    void chooseTab(int index);
    void updateButtons();
    // The refresh notice event, or the catch-up as the window gains the focus: the lists read again.
    void refreshOnNotice(int event);
    void afterForm(BrowseList &list, Request request, int response);

    // Kept by the base (keep()), after their sources, so that every list goes before the source
    // it reads and both after the window's widgets.
    std::vector<BrowseList *> m_lists;
    BrowseList *m_current = nullptr;
    std::vector<SortOrder> m_orders;
    QTabBar *m_tabs = nullptr;
    std::optional<IniFile> m_userIni;
    std::optional<qint64> m_followKey;
    std::optional<core::RecordButtonStates> m_lastStates;
    qint32 m_readDate = 0;
    qint32 m_readTime = 0;
    bool m_formRunning = false;
    std::vector<const BrowseList *> m_fillLater; // until the window has opened
    // Escape of a list in a window of its own.
    tarvo::ui::FormFrame m_frame;
};

} // namespace tarvo::listext::ui
