#include "access/ui/AccessWindow.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/ui/AccessHelp.h"
#include "access/ui/VuvuzuPositions.h"
#include "platform/runtime/Context.h"
#include "platform/ui/ContentSize.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace tarvo::access {

namespace {

// The library's texts of a window, through its translator.
void translateTexts(QWidget *window)
{
    window->setWindowTitle(AccessSession::tr(window->windowTitle()));
    for (auto *label : window->findChildren<QLabel *>())
        label->setText(AccessSession::tr(label->text()));
    for (auto *button : window->findChildren<QAbstractButton *>())
        button->setText(AccessSession::tr(button->text()));
    for (auto *group : window->findChildren<QGroupBox *>())
        group->setTitle(AccessSession::tr(group->title()));
    for (auto *tabs : window->findChildren<QTabBar *>())
        for (int i = 0; i < tabs->count(); ++i)
            tabs->setTabText(i, AccessSession::tr(tabs->tabText(i)));
    for (auto *table : window->findChildren<QTableWidget *>())
        for (int i = 0; i < table->columnCount(); ++i)
            if (auto *header = table->horizontalHeaderItem(i))
                header->setText(AccessSession::tr(header->text()));
    for (auto *tree : window->findChildren<QTreeWidget *>())
        if (QTreeWidgetItem *header = tree->headerItem())
            for (int i = 0; i < tree->columnCount(); ++i)
                header->setText(i, AccessSession::tr(header->text(i)));
}

} // namespace

AccessWindow::AccessWindow(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
}

void AccessWindow::setCaptions(Request request, const QString &insert, const QString &change,
                               const QString &view)
{
    m_frame.setCaptions(insert, change, view);
    setWindowTitle(m_frame.caption(request));
}

ui::FormFrame::Buttons AccessWindow::addButtonRow(std::function<QString()> helpTopic, QBoxLayout *into)
{
    const auto help = helpTopic ? ui::FormFrame::Help::Shown : ui::FormFrame::Help::None;
    const ui::FormFrame::Buttons row = ui::FormFrame::makeButtons(
        this, help, into, {QStringLiteral("&OK"), QStringLiteral("&Abbruch"), QStringLiteral("&Hilfe")});
    row.ok->setDefault(true);
    connect(row.box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(row.box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (row.help)
        AccessHelp::bind(this, row.help, std::move(helpTopic));
    m_enter = row.ok;
    return row;
}

void AccessWindow::setFields(std::vector<QWidget *> fields, Escape escape)
{
    m_fields.assign(fields.begin(), fields.end());
    m_escape = escape;
}

void AccessWindow::frameWindow(Place place)
{
    translateTexts(this);
    // Sized as the program's own windows are: a dialog of entries only is as large as its
    // contents, with no resize handle under it, and its caption is whole.
    ui::keepContentSize(this);
    m_frame.watchKeys(
        this,
        [this] {
            if (m_enter && m_enter->isEnabled() && m_enter->isVisible())
                m_enter->click();
        },
        [this] { escape(); });
    m_place = place;
    if (place == Place::Kept)
        if (const auto saved = VuvuzuPositions().load(objectName()))
            setGeometry(saved->geometry);
}

void AccessWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    std::vector<QWidget *> fields;
    for (const auto &field : m_fields)
        if (field)
            fields.push_back(field);
    if (QWidget *first = ui::FormFrame::firstFocusable(this, fields))
        first->setFocus(Qt::OtherFocusReason);
    m_shown = contents();
}

void AccessWindow::showColumns(QTableWidget *list)
{
    constexpr int RowsShown = 10;
    // A stretched last column never shrinks below the width it had when the stretch was turned on:
    // turned on again once the columns took the widths their values need, not the header's default.
    QHeaderView *header = list->horizontalHeader();
    header->setStretchLastSection(false);
    list->resizeColumnsToContents();
    header->setStretchLastSection(true);
    // The last column stretches over the room left: what it needs is measured, not its width.
    const QAbstractItemView *view = list;
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        columns += std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
    const int frame = 2 * list->frameWidth();
    list->setMinimumWidth(columns + frame + list->verticalScrollBar()->sizeHint().width());
    list->setMinimumHeight(header->sizeHint().height() + frame +
                           RowsShown * list->verticalHeader()->defaultSectionSize());
    // The window's least size was set before the list was filled: it grows to what the list needs,
    // measured anew through every inner layout (each keeps what it measured until the window is
    // next laid out, too late for a window that is shown).
    if (QLayout *box = layout()) {
        box->invalidate();
        box->activate();
        setMinimumSize(minimumSize().expandedTo(box->totalMinimumSize()));
    }
}

void AccessWindow::retype(QLineEdit *entry)
{
    entry->setFocus(Qt::OtherFocusReason);
    entry->selectAll();
}

QStringList AccessWindow::contents() const
{
    QStringList held;
    for (const auto &field : m_fields)
        held << (field ? ui::FormFrame::contentOf(field) : QString());
    return held;
}

bool AccessWindow::hasEntries() const
{
    return contents() != m_shown;
}

void AccessWindow::escape()
{
    if (m_escape == Escape::Asks && hasEntries() &&
        !AccessMessages::ask({QStringLiteral("Sind Sie sicher, dass Sie abbrechen möchten?")}, false))
        return;
    reject();
}

void AccessWindow::done(int result)
{
    if (m_place == Place::Kept)
        VuvuzuPositions().save(objectName(), ui::WindowPosition{geometry(), false});
    QDialog::done(result);
}

} // namespace tarvo::access
