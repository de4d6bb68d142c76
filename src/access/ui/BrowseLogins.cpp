/*
 * A dialog that lists the login records from the session repository in a four-column read-only
 * table and lets one row be deleted. fill() loads the records into m_rows and builds the table
 * rows from them in the same order, so a table row index is also an index into m_rows. deleteRow
 * asks first, removes the chosen record through the repository and then reloads. A caption from
 * the INI file can replace the text of the delete button.
 */
#include "access/ui/BrowseLogins.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/VuvuzuPaths.h"
#include "access/ui/AccessHelp.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Picture.h"
#include "platform/ui/RowButtons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::access {

BrowseLogins::BrowseLogins(QWidget *parent)
    : AccessWindow(QStringLiteral("BrowseLogins"), parent), m_list(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Benutzer-Anmeldungen"));
    auto *tab = new QTabBar(this);
    tab->addTab(QStringLiteral("MAK"));
    m_list->setObjectName(QStringLiteral("List"));
    // The column count must match the four texts each row builds in fill().
    m_list->setColumnCount(4);
    m_list->setHorizontalHeaderLabels({QStringLiteral("MAK"), QStringLiteral("Datum"),
                                       QStringLiteral("Uhrzeit"), QStringLiteral("Computer")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    auto *remove = new QPushButton(QStringLiteral("&Löschen"), this);
    remove->setObjectName(QStringLiteral("Delete"));
    remove->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("Close"));
    connect(remove, &QPushButton::clicked, this, &BrowseLogins::deleteRow);
    new ui::RowButtons(m_list, {remove});
    connect(close, &QPushButton::clicked, this, &BrowseLogins::reject);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(remove);
    buttons->addWidget(close);
    buttons->addWidget(AccessHelp::install(this, [] { return QStringLiteral("NewTopic2.htm"); }));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tab);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    setFields({m_list}, Escape::Closes);
    frameWindow();
    // An empty or missing INI value keeps the default caption "&Löschen".
    if (const QString caption =
            IniFile(VuvuzuPaths::vuvuzuIni()).value(QStringLiteral("Vuvuzu"), QStringLiteral("Delete"));
        !caption.isEmpty())
        remove->setText(caption);
    fill();
}

void BrowseLogins::fill()
{
    // The selection is remembered before the reload, so that after a delete it stays near the same
    // spot.
    const int keep = m_list->currentRow();
    auto rows = AccessSession::repository()->logins();
    // When loading fails, the error is shown and the table and m_rows keep their old contents.
    if (!rows) {
        AccessMessages::error(rows.error());
        return;
    }
    // m_rows holds the records themselves, so deleteRow can pass the full record back to the
    // repository.
    m_rows = std::move(*rows);
    m_list->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const LoginRecord &row = m_rows[size_t(r)];
        const QStringList texts{row.mak, DayClock::formatDate(row.date),
                                Picture::format(row.time, QStringLiteral("@T8B")), row.computer};
        for (int c = 0; c < texts.size(); ++c)
            m_list->setItem(r, c, new QTableWidgetItem(texts.at(c)));
    }
    showColumns(m_list);
    // The kept row is clamped into range: if the last of 5 rows (index 4) was deleted, 4 rows
    // remain and row 3 is selected; with nothing selected, keep is -1 and row 0 is selected.
    if (!m_rows.empty())
        m_list->selectRow(std::clamp(keep, 0, int(m_rows.size()) - 1));
}

void BrowseLogins::deleteRow()
{
    const int row = m_list->currentRow();
    // This also guards against a table that no longer matches m_rows, for example after a failed
    // reload.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    if (!AccessMessages::ask({QStringLiteral("Sind Sie sicher, dass Sie diesen Datensatz löschen möchten?")},
                             false))
        return;
    // A failed removal is reported, but the table is reloaded either way, so it shows what is
    // actually stored.
    if (auto removed = AccessSession::repository()->removeLogin(m_rows[size_t(row)]); !removed)
        AccessMessages::error(removed.error());
    fill();
}

} // namespace tarvo::access
