/*
 * Shows a dialog listing the given address-book rows and lets the user pick one. Each list item
 * stores the index of its row, and current reads that index back. chosen turns the current row
 * into the mode's result text, or an empty string for a group heading. pick builds the rows for an
 * issue, opens the dialog modally and hands the chosen text to the callback when the dialog
 * closes.
 */
#include "mail/ui/Addressbook.h"

#include "core/services/Services.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// Data role that holds each item's index into m_rows, so the visible text can be indented or
// styled without losing the row.
constexpr int RowRole = Qt::UserRole;
const QColor kGrey(192, 192, 192);

} // namespace

Addressbook::Addressbook(Context &context, core::AddressbookMode mode, std::vector<AddressbookRows::Row> rows)
    : PickerWindow(context, QStringLiteral("Addressbook")), m_mode(mode), m_rows(std::move(rows))
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("Addressbook"));
    window->setWindowTitle(QStringLiteral("Addressbook"));
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(QStringLiteral("Available Recipients")));
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setRootIsDecorated(false);
    const bool roles = AddressbookRows::isRoleMode(mode);
    if (roles)
        m_list->setHeaderLabels({QStringLiteral("Recipient")});
    else
        m_list->setHeaderLabels({QStringLiteral("Recipient"), QStringLiteral("EMail")});
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const AddressbookRows::Row &row = m_rows.at(size_t(i));
        // Each level indents by three spaces, so a row at level 2 starts with six spaces. The
        // address fills the second column, which has a header only outside role mode.
        auto *item =
            new QTreeWidgetItem(m_list, {QString(row.level * 3, QLatin1Char(' ')) + row.text, row.address});
        item->setData(0, RowRole, i);
        for (int column = 0; column < m_list->columnCount(); ++column) {
            QFont font = item->font(column);
            // Bold and BoldGrey are bold; BoldGrey and Grey get the grey background. The style is
            // set on every column so the whole row looks alike.
            font.setBold(row.style == AddressbookRows::Bold || row.style == AddressbookRows::BoldGrey);
            item->setFont(column, font);
            if (row.style == AddressbookRows::BoldGrey || row.style == AddressbookRows::Grey)
                item->setBackground(column, kGrey);
        }
    }
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list, 1);
    window->resize(roles ? 280 : 460, 380);
    // With no rows, topLevelItem(0) is null, so nothing is current and chosen returns an empty
    // string.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    setPickerWindow(window, layout, m_list);
}

void Addressbook::pick(Context &context, data::Session *session, core::AddressbookMode mode,
                       const data::Record &issue, QWidget *caller, Chosen chosen)
{
    auto *book = new Addressbook(context, mode,
                                 AddressbookRows::rows(mode, issue, session, *core::Services::access()));
    // The callback runs when the dialog closes, whatever the close code, and receives the dialog's
    // result.
    book->openModal(caller, [book, chosen = std::move(chosen)](int) { chosen(book->result()); });
}

const AddressbookRows::Row *Addressbook::current() const
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return nullptr;
    const int index = item->data(0, RowRole).toInt();
    // An item without a valid row index gives null instead of reading past m_rows.
    return index >= 0 && index < int(m_rows.size()) ? &m_rows.at(size_t(index)) : nullptr;
}

QString Addressbook::chosen() const
{
    // A group's heading is no recipient.
    const AddressbookRows::Row *row = current();
    return row && !row->group ? AddressbookRows::result(m_mode, *row) : QString();
}

} // namespace tarvo::mail::ui
