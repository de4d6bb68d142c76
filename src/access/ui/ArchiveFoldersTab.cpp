/*
 * A tab that edits the archive-folder limits of one user account, one category at a time. The
 * combo box lists the categories read from the security file and holds each category's number as
 * item data. fill() rebuilds the list from the account's program limits for that number. Insert,
 * change and delete each run the editor or a question, write the row back into the account, and
 * then call fill() again, so the list always mirrors the account.
 */
#include "access/ui/ArchiveFoldersTab.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/ArchiveFolders.h"
#include "access/UserAccount.h"
#include "access/ui/UpdateArchivOrdner.h"
#include "platform/ui/RowButtons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::access {

ArchiveFoldersTab::ArchiveFoldersTab(UserAccount &account, const QString &securityFile, QWidget *parent)
    : QWidget(parent), m_account(account), m_category(new QComboBox(this)), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ArchiveTab"));
    m_category->setObjectName(QStringLiteral("Archiv"));
    // The category number goes into the item data; category() reads it back, and it is the key by
    // which fill() and the editor pick rows.
    for (const auto &c : ArchiveFolders::categories(securityFile))
        m_category->addItem(AccessSession::tr(c.name), c.number);
    m_list->setObjectName(QStringLiteral("ArchiveList"));
    auto *insert = new QPushButton(QStringLiteral("&Einfügen"), this);
    auto *change = new QPushButton(QStringLiteral("&Ändern"), this);
    auto *remove = new QPushButton(QStringLiteral("&Löschen"), this);
    insert->setObjectName(QStringLiteral("InsertArchive"));
    change->setObjectName(QStringLiteral("ChangeArchive"));
    remove->setObjectName(QStringLiteral("DeleteArchive"));
    connect(insert, &QPushButton::clicked, this, &ArchiveFoldersTab::insertRow);
    connect(change, &QPushButton::clicked, this, &ArchiveFoldersTab::changeRow);
    connect(remove, &QPushButton::clicked, this, &ArchiveFoldersTab::deleteRow);
    // This is connected only after the items are added, so filling the combo box does not trigger
    // fill(); the explicit fill() at the end of the constructor does the first listing.
    connect(m_category, &QComboBox::currentIndexChanged, this, &ArchiveFoldersTab::fill);
    new ui::RowButtons(m_list, {change, remove});
    // By default the editor opens the form modally and returns its result, or "" when the form is
    // cancelled; setEditor can replace this, and the three row methods only ever call through
    // m_editor.
    m_editor = [this](Request request, int categoryNumber, const QString &row) {
        UpdateArchivOrdner form(request, categoryNumber, row, this);
        return form.exec() == QDialog::Accepted ? form.result() : QString();
    };
    auto *top = new QHBoxLayout();
    top->addWidget(new QLabel(QStringLiteral("Archiv:"), this));
    top->addWidget(m_category, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    for (auto *b : {insert, change, remove})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Diesem Benutzer den Zugriff auf folgende Archiv-Ordner nicht erlauben."), this));
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Gesperrte Archiv-Ordner"), this));
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    fill();
}

int ArchiveFoldersTab::category() const
{
    // With an empty combo box, currentData is invalid and this yields 0.
    return m_category->currentData().toInt();
}

void ArchiveFoldersTab::fill()
{
    m_list->clear();
    for (const QString &row : ArchiveFolders::rowsOf(m_account.programLimits(), category())) {
        auto *item = new QListWidgetItem(ArchiveFolders::folderName(row), m_list);
        // The list shows only the folder name; the whole stored row is kept here, because the
        // account's replace and remove calls need the exact row text.
        item->setData(Qt::UserRole, row);
    }
    // Selecting the first row gives changeRow and deleteRow a current item right after every
    // rebuild.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void ArchiveFoldersTab::insertRow()
{
    const QString row = m_editor(Request::Insert, category(), QString());
    // An empty row means the editor was cancelled, and nothing is written.
    if (row.isEmpty())
        return;
    // addProgramLimit returns false when the row is already listed; the user is told, and the list
    // is rebuilt anyway.
    if (!m_account.addProgramLimit(row))
        AccessMessages::refuse({QStringLiteral("Dieser Archiv-Ordner ist bereits eingetragen.")});
    fill();
}

void ArchiveFoldersTab::changeRow()
{
    auto *item = m_list->currentItem();
    if (!item)
        return;
    // The old row is read before the editor runs, so the replacement targets the entry as it was
    // stored.
    const QString old = item->data(Qt::UserRole).toString();
    const QString row = m_editor(Request::Change, category(), old);
    if (row.isEmpty())
        return;
    // The old row is swapped for the edited one; a change that only touches the category is saved
    // the same way.
    m_account.replaceProgramLimit(old, row);
    fill();
}

void ArchiveFoldersTab::deleteRow()
{
    auto *item = m_list->currentItem();
    if (!item || !AccessMessages::ask(
                     {QStringLiteral("Sind Sie sicher, dass Sie diesen Datensatz löschen möchten?")}, false))
        return;
    // The stored row text, not the shown name, identifies the limit to remove.
    m_account.removeProgramLimit(item->data(Qt::UserRole).toString());
    fill();
}

} // namespace tarvo::access
