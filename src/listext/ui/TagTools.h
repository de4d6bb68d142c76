#pragma once

#include "listext/TagQueue.h"
#include "listext/ui/TagExport.h"
#include "platform/query/CsvImport.h"
#include "platform/query/MassUpdate.h"
#include "platform/query/SavedQueries.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Result.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tarvo::data {
class View;
}

namespace tarvo::ui {
class WindowManager;
}

namespace tarvo::listext {
struct SourceRow;
class ViewRowSource;
} // namespace tarvo::listext

namespace tarvo::listext::ui {

class BrowseList;
struct RowLook;
class TagSearch;

// What a list window's tag tools work on, and what differs between windows.
struct TagToolsDeclaration final {
    TagQueue *tags = nullptr;
    ViewRowSource *source = nullptr; // the rows of the tagged list
    QString idField;                 // the field tagged by ("BUG:ID")
    // The further fields whose values, with the ID, tell a tagged row apart (a purchase's program
    // and date, where one customer bought several); none: the ID alone.
    QStringList tagFields;
    QString dataFolder; // where the saved queries are kept
    QString queryKey;   // the section of the saved queries ("BROWSEBUGS")
    // The field a new query's example compares with the current row's value ("BUG:Status"); none:
    // no example.
    QString queryExampleField;
    QString exportName;      // the export dialog's proposed file
    QString importCaption;   // the caption of the import's report
    bool tagMovesOn = false; // ?DASTAG goes on to the next row
    // How "No matching records found!" looks after a search without a hit.
    MessageIcon noMatchIcon = MessageIcon::Exclamation;
    // Asks for the export (save) or import file in place of the file dialogs (tests answer this
    // way); none: the dialogs ask. A blank answer cancels.
    std::function<std::optional<QString>(QWidget *parent, bool save)> askPath;
    // Sets the list's filter: the window's own, the query's and the tagged rows' parts.
    std::function<Result<void>()> applyFilter;
    // Reads the list again under its filter.
    std::function<void()> reload;
    // What a text search runs on the worker: the tags of the rows of the view (the search's own
    // copy) that hold the text.
    using Finder = std::function<Result<std::vector<TagQueue::Tag>>(
        const data::View &view, const QString &text, bool ignoreCase,
        const query::TextSearch::Progress &progress)>;
    using IdFinder = std::function<Result<std::vector<qint64>>(const data::View &view, const QString &text,
                                                               bool ignoreCase,
                                                               const query::TextSearch::Progress &progress)>;
    // Makes the finder of a search as it starts, on the window's thread, from what the window holds:
    // what it reads (the registered file) it holds as values of its own, so that it touches nothing
    // the window, its session or a form owns while the window goes on (an export, the issue form)
    // or closes.
    std::function<Result<Finder>()> searcher;
    // A finder of a list tagged by the ID alone, from the finder of the IDs.
    static Finder byIds(IdFinder ids);
    // Makes the writer of an export of the tagged rows as CSV as it starts, on the window's thread,
    // from what the window holds and shows: it holds values of its own (the registered files, the
    // records a form shows) and reads through the session its worker hands it, never the window's.
    std::function<Result<TagExport::Writer>()> exporter;
    // Reads records from CSV text.
    std::function<Result<query::ImportReport>(const QString &text)> readCsv;
};

// The tag tools of a window's list: tagging, "Show only tagged records", the text search that
// tags its hits, saved queries with the title that names them, export and import of the tagged
// records, and mass update. The window places the widgets and declares the rest.
class TagTools final {
  public:
    // The list's column of the tag mark.
    static constexpr const char *MarkColumn = "TagField";

    TagTools(tarvo::ui::WindowManager &window, BrowseList &list, TagToolsDeclaration declaration);
    ~TagTools();

    QCheckBox *makeOnlyTagged(QWidget *parent);
    QLabel *makeTagCount(QWidget *parent);
    // Follows the switch once the window is open.
    void watchOnlyTagged();
    QCheckBox *onlyTagged() const { return m_onlyTagged; }
    // A click in the mark column tags or untags the row without moving on.
    void tagOnMarkClick();
    // The mark of a tagged row, in the mark column.
    static const QIcon &markIcon();
    // Shows the row's mark in the look: "*" and the mark icon when it is tagged.
    void markRow(RowLook &look, const SourceRow &row) const;

    // The buttons of the tools; false for any other.
    bool takeAccepted(const QString &upperName);

    void tagCurrent(bool moveOn);
    void tagAll();
    void untagAll();
    QString tagCountText() const;
    void tagsChanged();
    void setOnlyTagged(bool on);
    // Tags the rows that hold the text and shows only them; none found untags all, shows the
    // whole list and says so.
    void searchText(const QString &text, bool ignoreCase);
    // Stops a search or tagging under way and waits for it, within a bound, and an export (its
    // file stays as it was): the window closes.
    void endSearch();

    // The list's filter parts of the tools: the tagged rows while only they are shown (a set the
    // store joins, of IDs or of the tags' values), the query.
    QStringList filterParts();
    const QString &queryFilter() const { return m_queryFilter; }
    const QString &queryDescription() const { return m_queryDescription; }
    void chooseQuery();
    // Asks for a new query (its description and filter), saves it in the data folder and applies
    // it; nothing when the user cancels.
    void makeQuery();
    // Tests answer the new query's questions through this; none: a dialog asks.
    static void setQueryAsker(std::function<std::optional<query::SavedQuery>(QWidget *parent)> asker);
    Result<void> applyQuery(const QString &description);
    void voidQuery();
    // The window's title as it stands, without a query's part, and the query's part when one is
    // applied.
    void showTitle();

    // Writes the tagged rows into the file on a worker while the window answers, with progress
    // and Cancel; `done` hears the number written, or why not, or that the user cancelled (the
    // file is then as it was). Nothing starts while an export runs.
    void exportTagged(const QString &path, TagExport::Done done);
    bool exporting() const { return m_export && m_export->running(); }
    Result<query::ImportReport> importFile(const QString &path);
    void askExport();
    void askImport();
    // Asks for the values and runs `run` over the tagged rows, then reads the list again.
    void massUpdate(query::MassUpdate &update,
                    const std::function<Result<void>(const std::vector<qint64> &ids,
                                                     const query::MassUpdate &update)> &run);

    // The tag of the list's row (its ID and further fields); none while the row is not held (its
    // page is asked for).
    std::optional<TagQueue::Tag> tagOf(int row) const;
    bool isTagged(const SourceRow &row) const;

  private:
    void showError(const Error &error) const;
    // A filter that finds the current row, for the new query's prompt; empty without one.
    QString queryExample() const;
    // The search's hits tagged, the list shown with them only; none found says so, and a search
    // cancelled says that, keeping what it found until then.
    void searched(const Result<std::vector<TagQueue::Tag>> &found, bool stopped);
    TagSearch &search();
    // The tag of a row whose fields `valueOf` reads.
    TagQueue::Tag tagFrom(const std::function<QVariant(const QString &)> &valueOf) const;

    tarvo::ui::WindowManager &m_window;
    BrowseList &m_list;
    TagToolsDeclaration m_declaration;
    QPointer<QCheckBox> m_onlyTagged;
    QPointer<QLabel> m_tagCount;
    QString m_queryFilter;
    QString m_queryDescription;
    std::unique_ptr<TagSearch> m_search; // made as the first search starts
    // The last search began on the list as it was shown (not on the tagged rows alone): a Cancel
    // before it found anything leaves the list as it is.
    bool m_searchOnShownList = false;
    std::unique_ptr<TagExport> m_export; // made as the first export starts
};

} // namespace tarvo::listext::ui
