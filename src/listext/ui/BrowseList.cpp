#include "listext/ui/BrowseList.h"

#include "core/frame/RecordButtons.h"
#include "listext/ui/CountedRowsLayout.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tarvo::listext::ui {

namespace {

// The property of a Change or Delete button that the list greyed for want of a row.
constexpr const char *GreyedForNoRow = "greyedForNoRow";

struct ButtonDeclaration {
    Request request;
    const char *name;
    const char *text;
};

constexpr ButtonDeclaration Buttons[] = {
    {Request::Insert, "Insert", "&Insert"},
    {Request::Change, "Change", "&Change"},
    {Request::Delete, "Delete", "&Delete"},
};

// Ctrl+Home and Ctrl+End go to the first and the last row in the current column: the view's own
// keys would also jump to the first or last column and scroll the leading columns out of sight.
// The list's keys: Ctrl+Home and Ctrl+End go to the first and last row of the whole list, and
// Insert, Enter and Delete press the list's own Add, Change and Delete buttons, so that a key is
// refused just as its button is. Without such a button the key goes on (to a dialog's default
// button, say).
class ListKeys final : public QObject {
  public:
    ListKeys(BrowseList &list, QObject *parent) : QObject(parent), m_list(list) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::ControlModifier &&
                (key->key() == Qt::Key_End || key->key() == Qt::Key_Home)) {
                m_list.goToRow(key->key() == Qt::Key_End ? m_list.model().rowCount() - 1 : 0);
                return true;
            }
            if (modifiers == Qt::NoModifier)
                if (QPushButton *button = m_list.button(requestOf(key->key()));
                    button && !button->isHidden() && button->isEnabled()) {
                    button->click();
                    return true;
                }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static Request requestOf(int key)
    {
        switch (key) {
        case Qt::Key_Insert:
            return Request::Insert;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Request::Change;
        case Qt::Key_Delete:
            return Request::Delete;
        default:
            return Request::None;
        }
    }

    BrowseList &m_list;
};

} // namespace

BrowseList::BrowseList(ListDeclaration declaration, RowSource &source, const QString &buttonSuffix,
                       QObject *parent)
    : QObject(parent), m_declaration(std::move(declaration)), m_source(source), m_suffix(buttonSuffix)
{
    m_panel = new QWidget;
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_declaration.locator) {
        m_locator = new QLineEdit(m_panel);
        m_locator->setObjectName(QStringLiteral("Locator") + m_suffix);
        layout->addWidget(m_locator);
        connect(m_locator, &QLineEdit::textEdited, this, [this](const QString &text) { (void)locate(text); });
    }
    m_view = new QTableView(m_panel);
    m_view->setObjectName(
        m_declaration.control.mid(m_declaration.control.startsWith(QLatin1Char('?')) ? 1 : 0));
    layout->addWidget(m_view, 1);
    m_xplore =
        std::make_unique<XploreClass>(m_view, source, m_declaration.columns, m_declaration.featureMask);
    model().setPageSize(m_declaration.pageSize);
    m_xplore->buildPopup();
    connect(m_view, &QTableView::doubleClicked, this, &BrowseList::rowActivated);
    m_view->installEventFilter(new ListKeys(*this, m_view));
    connect(&model(), &QAbstractItemModel::modelReset, this, [this]() {
        if (!m_reloading)
            Q_EMIT stateChanged();
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BrowseList::stateChanged);
    // The current row, shown empty until the ids of the sorted list were in, is read now.
    connect(&model(), &BrowseListModel::sortedRowsIn, this, &BrowseList::stateChanged);
    // So is a current row whose page was asked for as it was shown.
    connect(&model(), &BrowseListModel::rowsArrived, this, [this](int first, int last) {
        if (const int row = currentRow(); row >= first && row <= last)
            Q_EMIT stateChanged();
    });
    // The row of a read anew is made current as its answer comes in.
    ListLoader &loader = model().loader();
    connect(&loader, &ListLoader::placed, this, &BrowseList::placed);
    connect(&loader, &ListLoader::readFailed, this, [this](const Error &error) {
        m_placing.reset();
        showError(error);
        Q_EMIT stateChanged();
    });
    connect(&loader, &ListLoader::readCancelled, this, [this] { m_placing.reset(); });
    // A move to rows that wait for the worker's ids starts their read where none is under way.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, &loader, &ListLoader::keepUp);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, &loader, &ListLoader::keepUp);
    // The rows counted after the first page are laid out without painting the table a second time.
    new CountedRowsLayout(model(), m_view);
    // A user who went to the last row before the count came goes on to the last row counted,
    // unless a move of theirs left it meanwhile.
    connect(&model(), &BrowseListModel::countCompleted, this, [this] {
        if (std::exchange(m_toLast, false) && currentRow() >= 0)
            goToRow(model().rowCount() - 1);
    });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.row() != model().rowCount() - 1)
                    m_toLast = false;
            });
    // First, so that a window that sets the buttons itself has the last word.
    connect(this, &BrowseList::stateChanged, this, &BrowseList::greyRowButtons);
    if (m_declaration.updateProcedure != 0) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        for (const ButtonDeclaration &b : Buttons) {
            const std::vector<Request> &only = m_declaration.requests;
            if (!only.empty() && std::find(only.begin(), only.end(), b.request) == only.end())
                continue;
            auto *button = new QPushButton(QString::fromLatin1(b.text), m_panel);
            button->setObjectName(QLatin1String(b.name) + m_suffix);
            row->addWidget(button);
            m_buttons.emplace_back(b.request, button);
        }
        layout->addLayout(row);
    }
}

BrowseList::~BrowseList()
{
    // A panel that no window took goes with the list, its view before the model it shows.
    if (m_panel && !m_panel->parent())
        delete m_panel.data();
}

QPushButton *BrowseList::button(Request request) const
{
    for (const auto &[r, button] : m_buttons)
        if (r == request)
            return button;
    return nullptr;
}

Request BrowseList::requestOf(const QString &controlName) const
{
    for (const auto &[request, button] : m_buttons)
        if (controlName.compare(button->objectName(), Qt::CaseInsensitive) == 0)
            return request;
    return Request::None;
}

void BrowseList::bindLayout(const IniFile &userIni, const QString &procedureName)
{
    m_xplore->setLayoutStore(userIni, procedureName, m_declaration.control);
    m_xplore->restoreLayout();
    m_xplore->restoreSort();
}

Result<void> BrowseList::saveLayout()
{
    return m_xplore->saveLayout();
}

void BrowseList::showError(const Error &error) const
{
    tarvo::data::showError(error, {}, m_view->window()->windowTitle());
}

int BrowseList::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

qint64 BrowseList::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? model().rowKey(row) : -1;
}

const SourceRow *BrowseList::currentHeld() const
{
    const int row = currentRow();
    return row >= 0 ? model().sourceRow(row) : nullptr;
}

QVariant BrowseList::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row >= 0 ? model().rawValue(row, field) : QVariant();
}

void BrowseList::goToRow(int row)
{
    // A row gone to while a read anew is on its way is where the user stays once the answer
    // brings the rows, not the row the read kept.
    if (m_placing)
        m_placing->goneTo = row;
    const int count = model().rowCount();
    if (count == 0)
        return;
    row = std::clamp(row, 0, count - 1);
    // The last row of a list still to be counted is the last as known: the count comes from its
    // worker, and the list goes on to the last row then (nothing is counted here).
    m_toLast = row == count - 1 && model().countPending();
    const int column = std::max(m_view->currentIndex().column(), 0);
    const QModelIndex index = model().index(row, std::min(column, std::max(model().columnCount() - 1, 0)));
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

Result<void> BrowseList::reload()
{
    // Buttons greyed and given back, a window's panel emptied and filled again, each painted
    // twice: the list's state changes once, when its first row is current.
    m_placing.reset();
    Result<void> r;
    {
        const QScopedValueRollback<bool> reloading(m_reloading, true);
        r = model().reload();
    }
    if (!r) {
        Q_EMIT stateChanged();
        showError(r.error());
        return r;
    }
    if (const quint64 request = model().loader().placeAwaited()) {
        // The first page comes from the list's worker: its first row is made current then.
        m_placing = Placing{request, 0};
        return {};
    }
    goToRow(0);
    if (currentRow() < 0)
        Q_EMIT stateChanged();
    return {};
}

void BrowseList::clear()
{
    m_placing.reset();
    model().clear();
    Q_EMIT stateChanged();
}

Result<void> BrowseList::refresh(std::optional<qint64> key)
{
    // The row the user was on keeps its place on the screen when it is still in the list.
    const int row = currentRow();
    const int top = m_view->rowAt(0);
    const int offset = row >= 0 && top >= 0 && row >= top ? std::min(row - top, rowsPerPage() - 1) : 0;
    m_placing.reset();
    Result<quint64> request = key ? model().reloadAt(*key, nullptr) : model().refresh(row);
    if (!request) {
        showError(request.error());
        return request.error();
    }
    m_placing = Placing{request.value(), offset};
    // A place known at once is made current before this returns (the form that asked goes on
    // with the list's current row); its answer, when it comes, is of a request answered.
    if (const std::optional<int> row = model().loader().knownPlace(request.value()))
        placed(request.value(), *row);
    return {};
}

void BrowseList::placed(quint64 request, int row)
{
    // An answer to a read anew that a later one overtook is of no use.
    if (!m_placing || m_placing->request != request)
        return;
    const Placing placing = *std::exchange(m_placing, std::nullopt);
    const int offset = placing.offset;
    if (row >= 0 && placing.goneTo >= 0) {
        goToRow(placing.goneTo);
    } else if (row >= 0) {
        const int top = std::max(row - offset, 0);
        m_view->scrollTo(model().index(top, 0), QAbstractItemView::PositionAtTop);
        goToRow(row);
    }
    Q_EMIT stateChanged();
}

Result<void> BrowseList::locate(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Found on the list's worker: the row is made current at the top as the answer comes.
    auto request = model().locateRow({text});
    if (!request) {
        showError(request.error());
        return request.error();
    }
    m_placing = Placing{request.value(), 0};
    if (const std::optional<int> row = model().loader().knownPlace(request.value()))
        placed(request.value(), *row);
    return {};
}

int BrowseList::rowsPerPage() const
{
    const int height = std::max(m_view->verticalHeader()->defaultSectionSize(), 1);
    return std::max(m_view->viewport()->height() / height, 1);
}

void BrowseList::step(int buttonNumber)
{
    const int row = currentRow();
    switch (buttonNumber) {
    case 3005: // last record
        goToRow(model().rowCount() - 1);
        break;
    case 3006: // first record
        goToRow(0);
        break;
    case 3007: // next page
        goToRow(row + rowsPerPage());
        break;
    case 3008: // prior page
        goToRow(row - rowsPerPage());
        break;
    case 3009: // next record
        goToRow(row + 1);
        break;
    case 3010: // prior record
        goToRow(row - 1);
        break;
    default:
        break;
    }
}

void BrowseList::greyRowButtons()
{
    // Change and Delete act on the current row's record: without one (no current row, or one
    // still to be read) they are greyed, and only what was greyed here is given back (a form
    // opened to view keeps its buttons off).
    const bool row = currentKey() >= 0;
    for (const auto &[request, button] : m_buttons) {
        if (request != Request::Change && request != Request::Delete)
            continue;
        if (!row && button->isEnabled()) {
            button->setEnabled(false);
            button->setProperty(GreyedForNoRow, true);
        } else if (row && button->property(GreyedForNoRow).toBool()) {
            button->setProperty(GreyedForNoRow, false);
            button->setEnabled(true);
        }
    }
}

} // namespace tarvo::listext::ui
