/*
 * Shows every user of the access system in a table, from which users are inserted, changed or
 * deleted through UpdateBenutzer and called or mailed through AddressLink; the options, the login
 * list and the program maintenance are opened from the menu. fill reads the users from the
 * repository into m_users and rebuilds every row in that order, so a row index of the table is
 * also an index into m_users, which callUser and mailUser rely on. Each action that can change
 * users ends in fill, which keeps the selected user where it can. The security file's catalogue is
 * imported before the first fill.
 */
#include "access/ui/VuvuzuAdministration.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/KeyText.h"
#include "access/UserOrder.h"
#include "access/VuvuzuPaths.h"
#include "access/ui/AccessHelp.h"
#include "access/ui/AddressLink.h"
#include "access/ui/BrowseLogins.h"
#include "access/ui/ImportProgress.h"
#include "access/ui/Parameter.h"
#include "access/ui/ProgrammWartungen.h"
#include "access/ui/UpdateBenutzer.h"
#include "platform/runtime/IniFile.h"
#include "platform/ui/RowButtons.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::access {

namespace {

const QString kAdministration = QStringLiteral("Vuvuzu");
// Only the first two columns are named; the order matches the header labels and the texts built in
// fill.
enum Column { IconColumn, CodeColumn, TypeColumn };

// Type codes as stored in the record, the same ones the user form's type box carries as item data;
// any other code shows as an empty cell.
QString typeText(qint32 typ)
{
    switch (typ) {
    case 1:
        return AccessSession::tr(QStringLiteral("Benutzer"));
    case 2:
        return AccessSession::tr(QStringLiteral("Temporär"));
    case 3:
        return QStringLiteral("Administrator");
    }
    return {};
}

} // namespace

VuvuzuAdministration::VuvuzuAdministration(QWidget *parent)
    : AccessWindow(kAdministration, parent), m_order(new QTabBar(this)), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Vuvuzussystem"));
    auto *menuBar = new QMenuBar(this);
    auto *file = menuBar->addMenu(AccessSession::tr(QStringLiteral("&Datei")));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(AccessSession::tr(QStringLiteral("Allgemeine &Vuvuzuseinstellungen")), this,
                    &VuvuzuAdministration::openOptions)
        ->setObjectName(QStringLiteral("Options"));
    file->addAction(AccessSession::tr(QStringLiteral("Benutzer-&Anmeldungen")), this,
                    &VuvuzuAdministration::openLogins)
        ->setObjectName(QStringLiteral("Logins"));
    file->addAction(AccessSession::tr(QStringLiteral("Programm-&Wartungen")), this,
                    &VuvuzuAdministration::openMaintenance)
        ->setObjectName(QStringLiteral("Maintenance"));
    file->addSeparator();
    file->addAction(AccessSession::tr(QStringLiteral("&Schließen")), this, &VuvuzuAdministration::reject);

    m_order->setObjectName(QStringLiteral("Order"));
    m_order->addTab(QStringLiteral("MAK"));
    m_order->addTab(QStringLiteral("Name"));
    m_list->setObjectName(QStringLiteral("List"));
    m_list->setColumnCount(8);
    m_list->setHorizontalHeaderLabels({QString(), QStringLiteral("MAK"), QStringLiteral("Typ"),
                                       QStringLiteral("Anrede"), QStringLiteral("Vorname"),
                                       QStringLiteral("Name"), QStringLiteral("Telefon"),
                                       QStringLiteral("E-Mail")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    connect(m_order, &QTabBar::currentChanged, this, &VuvuzuAdministration::fill);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &VuvuzuAdministration::changeUser);

    auto *side = new QVBoxLayout();
    side->addWidget(button(QStringLiteral("Allgemeine Vuvuzuseinstellungen"), "OptionsButton",
                           &VuvuzuAdministration::openOptions));
    side->addWidget(button(QStringLiteral("Telefonnummer wählen"), "Phone", &VuvuzuAdministration::callUser));
    side->addWidget(button(QStringLiteral("EMail schreiben"), "EMail", &VuvuzuAdministration::mailUser));
    side->addStretch();
    auto *insert = button(QStringLiteral("&Einfügen"), "Insert", &VuvuzuAdministration::insertUser);
    auto *change = button(QStringLiteral("&Ändern"), "Change", &VuvuzuAdministration::changeUser);
    auto *remove = button(QStringLiteral("&Löschen"), "Delete", &VuvuzuAdministration::deleteUser);
    auto *close = button(QStringLiteral("&Schließen"), "Close", &VuvuzuAdministration::reject);
    // Change and Delete act on the selected row of the list; the helper is not kept in a member.
    new ui::RowButtons(m_list, {change, remove});
    // The help page is the same whatever has focus in the window.
    auto *help = AccessHelp::install(this, [] { return QStringLiteral("Security System Help.htm"); });
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    for (auto *b : {insert, change, remove, close, help})
        buttons->addWidget(b);
    auto *listColumn = new QVBoxLayout();
    listColumn->addWidget(m_order);
    listColumn->addWidget(m_list);
    auto *body = new QHBoxLayout();
    body->addLayout(listColumn, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // The rights tree shows the current catalogue: a control added to the product since the
    // last opening comes in now, granted to every user. The import reports its own failures.
    (void)ImportProgress::import(*AccessSession::repository(), AccessSession::state().securityFile, this);

    setFields({m_list}, Escape::Closes);
    resize(760, 420);
    frameWindow();
    IniFile ini(VuvuzuPaths::vuvuzuIni());
    // The same section "Vuvuzu" and the same keys as the user form's program buttons, so one entry
    // renames the buttons in both windows; an empty or missing value keeps the built-in caption.
    const std::pair<QPushButton *, QString> captions[] = {{insert, QStringLiteral("Insert")},
                                                          {change, QStringLiteral("Change")},
                                                          {remove, QStringLiteral("Delete")}};
    for (const auto &[b, key] : captions)
        if (const QString caption = ini.value(kAdministration, key); !caption.isEmpty())
            b->setText(caption);
    fill();
}

QPushButton *VuvuzuAdministration::button(const QString &caption, const char *name,
                                          void (VuvuzuAdministration::*action)())
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so pressing Enter does not click whichever button has focus.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, action);
    return b;
}

void VuvuzuAdministration::fill()
{
    // The code of the selected row, taken before the rows are rebuilt, so the same user can be
    // selected again afterwards.
    const QString keep = selectedCode();
    auto users = AccessSession::repository()->users();
    // On a read error the message is shown and the table and m_users keep their previous contents.
    if (!users) {
        AccessMessages::error(users.error());
        return;
    }
    m_users = std::move(*users);
    // Tab 1 is "Name", which sorts by name; tab 0 keeps the order the repository returns.
    if (m_order->currentIndex() == 1)
        sortUsersByName(m_users);
    const qint32 today = DayClock::today();
    const QIcon forbidden = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    m_list->setRowCount(int(m_users.size()));
    for (int r = 0; r < int(m_users.size()); ++r) {
        const UserRecord &u = m_users[size_t(r)];
        const QStringList texts{QString(), u.mak,  typeText(u.typ), u.anrede,
                                u.zusatz,  u.name, u.telefon,       u.email};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            // Deactivated users are drawn in C08080h (00BBGGRR).
            if (u.inaktiv)
                item->setForeground(QColor(0x80, 0x80, 0xC0));
            m_list->setItem(r, c, item);
        }
        // Deactivated users, and temporary users (type 2) whose validity day lies before today,
        // get the forbidden icon: a temporary user valid until yesterday is marked, one valid
        // until today is not.
        if (u.inaktiv || (u.typ == 2 && u.gueltigBis < today))
            m_list->item(r, IconColumn)->setIcon(forbidden);
    }
    showColumns(m_list);
    // Selects the kept user again, or the first row when it is gone.
    selectCode(keep);
}

QString VuvuzuAdministration::selectedCode() const
{
    const int row = m_list->currentRow();
    return row >= 0 && m_list->item(row, CodeColumn) ? m_list->item(row, CodeColumn)->text() : QString();
}

void VuvuzuAdministration::selectCode(const QString &code)
{
    // Both codes pass through KeyText::fold before comparing, so they match whenever fold makes
    // them equal; with no match the first row is selected, and an empty list selects nothing.
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (KeyText::fold(m_list->item(r, CodeColumn)->text()) == KeyText::fold(code)) {
            m_list->selectRow(r);
            return;
        }
    if (m_list->rowCount() > 0)
        m_list->selectRow(0);
}

void VuvuzuAdministration::insertUser()
{
    UpdateBenutzer form(Request::Insert, QString(), this);
    // When the user cannot be read, isReady is false and the form is never shown; only an accepted
    // form refreshes the list.
    if (form.isReady() && form.exec() == QDialog::Accepted) {
        fill();
        selectCode(form.account().user.mak);
    }
}

void VuvuzuAdministration::changeUser()
{
    const QString code = selectedCode();
    if (code.isEmpty())
        return;
    UpdateBenutzer form(Request::Change, code, this);
    if (form.isReady() && form.exec() == QDialog::Accepted) {
        fill();
        // Selects the code now held in the form's account, which may differ from the code the form
        // was opened with.
        selectCode(form.account().user.mak);
    }
}

void VuvuzuAdministration::deleteUser()
{
    const QString code = selectedCode();
    // run asks and deletes without showing the form; the list is read again only when the user was
    // deleted.
    if (!code.isEmpty() && UpdateBenutzer::run(Request::Delete, code, this))
        fill();
}

void VuvuzuAdministration::callUser()
{
    const int row = m_list->currentRow();
    // Valid because fill builds the rows from m_users in the same order.
    if (row >= 0)
        AddressLink::open(QStringLiteral("tel:"), m_users[size_t(row)].telefon);
}

void VuvuzuAdministration::mailUser()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        AddressLink::open(QStringLiteral("mailto:"), m_users[size_t(row)].email);
}

void VuvuzuAdministration::openOptions()
{
    // The list is filled again whatever the options dialog returned.
    Parameter::run(this);
    fill();
}

void VuvuzuAdministration::openLogins()
{
    BrowseLogins window(this);
    window.exec();
    fill();
}

void VuvuzuAdministration::openMaintenance()
{
    // Unlike the other windows, the program maintenance is not followed by reading the users
    // again.
    ProgrammWartungen window(this);
    window.exec();
}

} // namespace tarvo::access
