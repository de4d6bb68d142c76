/*
 * Asks for one user code, either typed or chosen through Vuvuzu_BrowseUsers, and hands it back
 * through choose. Leaving an edited field checks the code with the repository and opens the picker
 * when no such user exists. OK requires a non-blank code, and done clears the result on any other
 * ending.
 */
#include "access/ui/ResUserCopy.h"

#include "access/AccessSession.h"
#include "access/ui/Vuvuzu_BrowseUsers.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FormFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::access {

ResUserCopy::ResUserCopy(QWidget *parent)
    : AccessWindow(QStringLiteral("ResUserCopy"), parent), m_code(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Zugriffsrechte übernehmen..."));
    m_code->setObjectName(QStringLiteral("MAK"));
    m_code->setMaxLength(35);
    auto *lookup = new QPushButton(QStringLiteral("..."), this);
    lookup->setObjectName(QStringLiteral("Lookup"));
    lookup->setAutoDefault(false);
    connect(lookup, &QPushButton::clicked, this, &ResUserCopy::pick);
    tarvo::ui::FormFrame::returnFocusAfter(lookup, m_code);
    connect(m_code, &QLineEdit::editingFinished, this, &ResUserCopy::codeLeft);
    auto *row = new QHBoxLayout();
    row->addWidget(m_code);
    row->addWidget(lookup);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Zugriffsrechte von folgendem Benutzer übernehmen:"), this));
    layout->addLayout(row);
    addButtonRow();
    setFields({m_code});
    frameWindow();
}

void ResUserCopy::codeLeft()
{
    const QString code = Text::clip(m_code->text());
    // Only a newly edited, non-blank code is checked; clearing the modified flag first stops a
    // second editingFinished from checking the same text again.
    if (code.isEmpty() || !m_code->isModified())
        return;
    m_code->setModified(false);
    auto user = AccessSession::repository()->user(code);
    // The lookup succeeded but found no such user, so the picker opens with the typed text as its
    // start; a failed lookup opens nothing here.
    if (user && !user->has_value())
        pick();
}

void ResUserCopy::pick()
{
    m_code->setText(Vuvuzu_BrowseUsers::choose(Text::clip(m_code->text()), this));
    // Unset, so that leaving the field after a pick does not check the chosen code again.
    m_code->setModified(false);
}

void ResUserCopy::accept()
{
    const QString code = Text::clip(m_code->text());
    if (code.isEmpty()) {
        m_code->setFocus();
        return;
    }
    m_result = code;
    QDialog::accept();
}

void ResUserCopy::done(int result)
{
    // Cancel, Escape or closing the window all end here without Accepted, so choose returns "".
    if (result != Accepted)
        m_result.clear();
    AccessWindow::done(result);
}

QString ResUserCopy::choose(QWidget *parent)
{
    ResUserCopy dialog(parent);
    dialog.exec();
    return dialog.result();
}

} // namespace tarvo::access
