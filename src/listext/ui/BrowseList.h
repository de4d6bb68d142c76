#pragma once

#include "listext/ColumnDefinition.h"
#include "listext/RowSource.h"
#include "listext/ui/XploreClass.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/IniFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace tarvo::listext::ui {

// One list of a list window, as the window declares it.
struct ListDeclaration final {
    // The list's control name ("?Browse:1"): the section key of its layout, and the suffix of its
    // buttons' names when it is not the window's first list.
    QString control = QStringLiteral("?Browse:1");
    ColumnDefinitions columns;
    quint32 featureMask = 0x0E1FFEF7;
    // The called procedure its record buttons run; 0: the list has none.
    int updateProcedure = 0;
    // The data files whose refresh notices make it read again: labels between vertical bars.
    QString watchedFiles;
    bool locator = true;
    int pageSize = 100;
    // The requests its record buttons make, of insert, change and delete; all three when empty.
    std::vector<Request> requests;
};

// A list of a list window: the table view over the two-way model with the browse extension, its
// locator and its record buttons, and the moves of the navigation buttons.
class BrowseList final : public QObject {
    Q_OBJECT
  public:
    // The buttons' object names end in this suffix (":2" for a window's second list).
    BrowseList(ListDeclaration declaration, RowSource &source, const QString &buttonSuffix,
               QObject *parent = nullptr);
    ~BrowseList() override;

    const ListDeclaration &declaration() const { return m_declaration; }
    RowSource &source() const { return m_source; }
    XploreClass &xplore() const { return *m_xplore; }
    BrowseListModel &model() const { return *m_xplore->model(); }
    QTableView *view() const { return m_view; }
    QLineEdit *locator() const { return m_locator; }
    // The panel that holds the locator, the view and the buttons.
    QWidget *panel() const { return m_panel; }
    QPushButton *button(Request request) const;
    // The request of a button's object name ("Change:2" of the second list); None for none of this list's.
    Request requestOf(const QString &controlName) const;

    // Layouts and sorts kept in the user's INI file under the window's procedure name.
    void bindLayout(const IniFile &userIni, const QString &procedureName);
    Result<void> saveLayout();

    int currentRow() const;
    // The row made current and shown; clamped to the list.
    void goToRow(int row);
    // The key of the current row (RowSource::rowKey); -1 when none, and while it is not held.
    qint64 currentKey() const;
    // The current row when it is held; null for none and for one whose page is still to come (it
    // is asked for, and stateChanged() follows when it is here). What acts on the current row
    // acts on nothing while it is null.
    const SourceRow *currentHeld() const;
    // A field's value in the current row when it is held (BrowseListModel::rawValue); invalid
    // otherwise.
    QVariant currentValue(const QString &field) const;

    Result<void> reload();
    // Shows no rows, reading nothing, until the list is read anew.
    void clear();
    // Reads the list again, keeping the current row (or going to the row of `key` when given).
    Result<void> refresh(std::optional<qint64> key = std::nullopt);
    // Whether a read anew is still to make its row current (its rows come from a worker).
    bool placing() const { return m_placing.has_value(); }
    // Goes to the first row at or after the text in the list's first free sort component, found
    // on the list's worker: the row is current once it came.
    Result<void> locate(const QString &text);
    // A navigation button's step (3005 to 3010).
    void step(int buttonNumber);

  Q_SIGNALS:
    // The rows, the current row or what the buttons may do changed.
    void stateChanged();
    // A row was double-clicked: it is to be changed.
    void rowActivated();

  private:
    void greyRowButtons();
    // The row of the read anew awaited made current, kept where it stood on the screen (its
    // offset rows below the top); the answer to any other request is dropped.
    void placed(quint64 request, int row);
    void showError(const Error &error) const;
    int rowsPerPage() const;

    ListDeclaration m_declaration;
    RowSource &m_source;
    QPointer<QWidget> m_panel;
    QTableView *m_view = nullptr;
    QLineEdit *m_locator = nullptr;
    std::unique_ptr<XploreClass> m_xplore;
    std::vector<std::pair<Request, QPushButton *>> m_buttons;
    QString m_suffix;
    // While reload() reads the list anew: the reset's state without a current row is passed over,
    // the first row made current right after it is the state.
    bool m_reloading = false;
    // The read anew whose answer is awaited, and where its row is to stand on the screen (rows
    // below the top).
    struct Placing {
        quint64 request = 0;
        int offset = 0;
        int goneTo = -1; // the row the user went to meanwhile
    };
    std::optional<Placing> m_placing;
    // The user went to the last row while the list was still counted.
    bool m_toLast = false;
};

} // namespace tarvo::listext::ui
