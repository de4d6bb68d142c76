/*
 * Edits one blocked archive folder of a category: its name, typed or taken from the
 * VuvuzuLookUp_BrowseArchivOrdner lookup, and the number that goes with it. On OK, the category,
 * name and number become one stored row through ArchiveFolders::row, which result then returns.
 */
#include "access/ui/UpdateArchivOrdner.h"

#include "access/ArchiveFolders.h"
#include "access/Vuvuzu.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FormFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::access {

UpdateArchivOrdner::UpdateArchivOrdner(Request request, int category, const QString &row, QWidget *parent)
    : AccessWindow(QStringLiteral("UpdateArchivOrdner"), parent), m_category(category),
      m_folder(new QLineEdit(this))
{
    setCaptions(request, QStringLiteral("Gesperrter Archiv Ordner · Neuanlage"),
                QStringLiteral("Gesperrter Archiv Ordner · Ändern"));
    m_folder->setObjectName(QStringLiteral("Ordner"));
    m_folder->setMaxLength(250);
    // On change the stored row gives the starting name and number; on insert the number stays 0.
    if (request == Request::Change) {
        m_folder->setText(ArchiveFolders::folderName(row));
        m_number = ArchiveFolders::folderNumber(row);
    }
    auto *lookupButton = new QPushButton(QStringLiteral("..."), this);
    lookupButton->setObjectName(QStringLiteral("Lookup"));
    lookupButton->setAutoDefault(false);
    connect(lookupButton, &QPushButton::clicked, this, &UpdateArchivOrdner::lookup);
    tarvo::ui::FormFrame::returnFocusAfter(lookupButton, m_folder);
    auto *row1 = new QHBoxLayout();
    row1->addWidget(new QLabel(QStringLiteral("Archiv Ordner:"), this));
    row1->addWidget(m_folder, 1);
    row1->addWidget(lookupButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row1);
    addButtonRow();
    setFields({m_folder});
    frameWindow();
}

void UpdateArchivOrdner::lookup()
{
    const QString chosen = Text::clip(VuvuzuLookUp_BrowseArchivOrdner(m_category));
    if (chosen.isEmpty())
        return;
    // The lookup answers name and number in one string split at this separator character; a
    // missing or non-numeric second part becomes 0.
    m_folder->setText(chosen.section(QChar(0xB0), 0, 0));
    m_number = chosen.section(QChar(0xB0), 1, 1).toInt();
}

void UpdateArchivOrdner::accept()
{
    if (Text::clip(m_folder->text()).isEmpty()) {
        m_folder->setFocus();
        return;
    }
    // m_number is set only by the stored row or a lookup, so a name typed by hand keeps the last
    // number, 0 on a fresh insert.
    m_result = ArchiveFolders::row(m_category, m_folder->text(), m_number);
    QDialog::accept();
}

} // namespace tarvo::access
