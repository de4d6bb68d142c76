/*
 * A dialog around PasswordChanger. The dialog passes the two fields to change(), and the changer
 * decides the outcome, whether the new field is cleared and which field must be retyped. The
 * verifier callback asks for the new password a second time. run() opens the dialog only when the
 * changer allows a change, and a forced dialog closes only through a successful accept.
 */
#include "access/ui/Vuvuzu_ChangePassword.h"

#include "access/ui/VerifyPasswort.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tarvo::access {

Vuvuzu_ChangePassword::Vuvuzu_ChangePassword(const QString &userCode, bool master, bool forced,
                                             QWidget *parent, const QString &verifiedPassword)
    : AccessWindow(QStringLiteral("Vuvuzu_ChangePassword"), parent), m_changer(userCode, master),
      m_forced(forced), m_old(new QLineEdit(this)), m_new(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Passwort ändern"));
    for (auto *field : {m_old, m_new}) {
        field->setEchoMode(QLineEdit::Password);
        field->setMaxLength(35);
    }
    m_old->setObjectName(QStringLiteral("AltesPasswort"));
    m_new->setObjectName(QStringLiteral("NeuesPasswort"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Altes Passwort:"), m_old);
    form->addRow(QStringLiteral("Neues Passwort:"), m_new);
    const ui::FormFrame::Buttons buttons = addButtonRow();
    form->addRow(buttons.box);
    // The login has just checked the old password: asking for it again would only hold the user up.
    if (!verifiedPassword.isEmpty()) {
        m_old->setText(verifiedPassword);
        form->setRowVisible(m_old, false);
    }
    m_cancel = buttons.cancel;
    // Disabling Cancel covers the button. reject() covers Escape as well.
    m_cancel->setEnabled(!forced);
    // The default verifier asks through VerifyPasswort with this dialog as parent. setVerifier()
    // can replace it before the dialog runs.
    m_verifier = [this] { return VerifyPasswort::ask(this); };
    setFields({m_old, m_new}, Escape::Closes);
    frameWindow(Place::None);
}

void Vuvuzu_ChangePassword::accept()
{
    // Every outcome other than Changed keeps the dialog open for another try.
    if (m_changer.change(m_old->text(), m_new->text(), m_verifier) == PasswordChanger::Outcome::Changed) {
        QDialog::accept();
        return;
    }
    // The changer decides whether the new password is cleared. The old one is never cleared here.
    if (m_changer.clearNewPassword())
        m_new->clear();
    retype(m_changer.focus() == PasswordChanger::Field::OldPassword ? m_old : m_new);
}

void Vuvuzu_ChangePassword::reject()
{
    // Forced, only a successful change closes the dialog (Escape and Cancel do nothing).
    if (!m_forced)
        AccessWindow::reject();
}

bool Vuvuzu_ChangePassword::run(const QString &userCode, bool master, bool forced, QWidget *parent,
                                const QString &verifiedPassword)
{
    // A separate changer is built only for this check. When the change is not allowed, run()
    // returns false without showing anything.
    if (!PasswordChanger(userCode, master).mayChange())
        return false;
    Vuvuzu_ChangePassword dialog(userCode, master, forced, parent, verifiedPassword);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tarvo::access
