/*
 * A modal user picker. The constructor builds a tab bar for the order, a seven-column table and
 * the buttons, and loads all users once from the session's repository into m_users. fill() then
 * copies them into m_rows in the chosen order and rebuilds the table from that copy, so m_rows
 * always matches the table's row order. The phone and mail buttons depend on that match. m_result
 * starts as the caller's code and changes only in select(), so closing without a choice hands the
 * caller's own code back.
 */
#include "access/ui/Vuvuzu_BrowseUsers.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/UserOrder.h"
#include "access/ui/AddressLink.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::access {

Vuvuzu_BrowseUsers::Vuvuzu_BrowseUsers(const QString &userCode, QWidget *parent)
    : AccessWindow(QStringLiteral("Vuvuzu_BrowseUsers"), parent), m_result(userCode),
      m_order(new QTabBar(this)), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Benutzer"));
    m_order->addTab(QStringLiteral("MAK"));
    m_order->addTab(QStringLiteral("Name"));
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setColumnCount(7);
    m_list->setHorizontalHeaderLabels({QString(), QStringLiteral("MAK"), QStringLiteral("Anrede"),
                                       QStringLiteral("Vorname"), QStringLiteral("Name"),
                                       QStringLiteral("Telefon"), QStringLiteral("EMail")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    auto *phone = new QPushButton(QStringLiteral("Telefonnummer wählen"), this);
    phone->setObjectName(QStringLiteral("Phone"));
    phone->setAutoDefault(false);
    auto *mail = new QPushButton(QStringLiteral("EMail schreiben"), this);
    mail->setObjectName(QStringLiteral("EMail"));
    mail->setAutoDefault(false);
    connect(phone, &QPushButton::clicked, this, &Vuvuzu_BrowseUsers::callUser);
    connect(mail, &QPushButton::clicked, this, &Vuvuzu_BrowseUsers::mailUser);
    auto *choose = new QPushButton(QStringLiteral("&Auswahl"), this);
    choose->setObjectName(QStringLiteral("Select"));
    choose->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("Close"));
    connect(choose, &QPushButton::clicked, this, &Vuvuzu_BrowseUsers::select);
    connect(close, &QPushButton::clicked, this, &Vuvuzu_BrowseUsers::reject);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &Vuvuzu_BrowseUsers::select);
    // currentChanged passes the new index, but fill() takes none and reads currentIndex() itself.
    connect(m_order, &QTabBar::currentChanged, this, &Vuvuzu_BrowseUsers::fill);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(phone);
    buttons->addWidget(mail);
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_order);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    setFields({m_list}, Escape::Closes);
    setEnterButton(choose);
    resize(640, 400);
    frameWindow();

    // A failed load is reported and leaves m_users empty, so the table shows no rows and select()
    // does nothing.
    auto users = AccessSession::repository()->users();
    if (!users)
        AccessMessages::error(users.error());
    else
        m_users = std::move(*users);
    fill();
}

void Vuvuzu_BrowseUsers::fill()
{
    // m_users is never reordered. Index 0 keeps the repository's order, and index 1 sorts only the
    // copy, so switching back restores the first order.
    m_rows = m_users;
    if (m_order->currentIndex() == 1)
        sortUsersByName(m_rows);
    const std::vector<UserRecord> &rows = m_rows;
    const qint32 today = DayClock::today();
    const QIcon forbidden = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    // setItem below replaces each cell's previous item, so a refill leaves no stale cells. Rows
    // beyond the new count are dropped here.
    m_list->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const UserRecord &u = rows[size_t(r)];
        // Column 0 carries no text and holds only the warning icon. Column 1 is the code that
        // select() returns.
        const QStringList texts{QString(), u.mak, u.anrede, u.zusatz, u.name, u.telefon, u.email};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            // Deactivated users are drawn in C08080h (00BBGGRR).
            if (u.inaktiv)
                item->setForeground(QColor(0x80, 0x80, 0xC0));
            m_list->setItem(r, c, item);
        }
        // The icon marks inactive users and type 2 users whose gueltigBis lies before today. A
        // gueltigBis equal to today still counts as valid, because the test is a strict less-than.
        if (u.inaktiv || (u.typ == 2 && u.gueltigBis < today))
            m_list->item(r, 0)->setIcon(forbidden);
    }
    showColumns(m_list);
    // Gives Enter, the action buttons and the double-click a current row to work on.
    if (!rows.empty())
        m_list->selectRow(0);
}

void Vuvuzu_BrowseUsers::select()
{
    // With an empty table currentRow() is -1, so nothing is chosen and the dialog stays open.
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    m_result = m_list->item(row, 1)->text();
    accept();
}

const UserRecord *Vuvuzu_BrowseUsers::selectedUser() const
{
    const int row = m_list->currentRow();
    // Bounds-checked against m_rows, so an empty list or no selection yields null and both link
    // buttons do nothing.
    return row >= 0 && row < int(m_rows.size()) ? &m_rows[size_t(row)] : nullptr;
}

void Vuvuzu_BrowseUsers::callUser()
{
    if (const UserRecord *user = selectedUser())
        AddressLink::open(QStringLiteral("tel:"), user->telefon);
}

void Vuvuzu_BrowseUsers::mailUser()
{
    if (const UserRecord *user = selectedUser())
        AddressLink::open(QStringLiteral("mailto:"), user->email);
}

// Returns the result whether the dialog was accepted or closed, which yields the caller's code
// when nothing was chosen.
QString Vuvuzu_BrowseUsers::choose(const QString &userCode, QWidget *parent)
{
    Vuvuzu_BrowseUsers dialog(userCode, parent);
    dialog.exec();
    return dialog.result();
}

} // namespace tarvo::access
