/*
 * A modal dialog that asks for a password once more: accept refuses an empty entry, and ask runs
 * the dialog and returns the typed text, or an empty string when it is cancelled.
 */
#include "access/ui/VerifyPasswort.h"

#include "access/AccessMessages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace tarvo::access {

VerifyPasswort::VerifyPasswort(QWidget *parent)
    : AccessWindow(QStringLiteral("VerifyPasswort"), parent), m_password(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Passwort-Überprüfung"));
    m_password->setObjectName(QStringLiteral("Passwort"));
    m_password->setEchoMode(QLineEdit::Password);
    // The same limit of 35 characters as the password field of the user form.
    m_password->setMaxLength(35);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Passwort:"), m_password);
    form->addRow(addButtonRow().box);
    setFields({m_password}, Escape::Closes);
    frameWindow(Place::None);
}

void VerifyPasswort::accept()
{
    // An empty entry keeps the dialog open, shows a message and puts the cursor back in the field.
    if (m_password->text().isEmpty()) {
        AccessMessages::inform({QStringLiteral("Bitte geben Sie das Passwort ein!")});
        m_password->setFocus();
        return;
    }
    QDialog::accept();
}

QString VerifyPasswort::ask(QWidget *parent)
{
    VerifyPasswort dialog(parent);
    // Because accept refuses an empty field, an empty result here means the dialog was cancelled.
    return dialog.exec() == QDialog::Accepted ? dialog.passwordField()->text() : QString();
}

} // namespace tarvo::access
