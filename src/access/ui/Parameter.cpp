/*
 * A dialog that edits the options record of the access system. Its five check boxes and four spin
 * boxes are built from two tables that pair a caption and an object name with a member pointer
 * into OptionsRecord. The constructor reads the stored record, or falls back to the session's
 * options when none exists, and fills the controls. applyRules keeps the enabled state consistent
 * with the switches. accept copies the controls into the record and hands both the old and the new
 * record to OptionsChange::save, and run shows the dialog only when loading succeeded.
 */
#include "access/ui/Parameter.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/OptionsChange.h"
#include "platform/runtime/Picture.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::access {

namespace {

// The check boxes of the first tab: caption, control name, field.
struct Switch {
    const char *caption;
    const char *name;
    // Each pointer names a qint32 member: check boxes store 1 or 0 there, and spin boxes store
    // their value.
    qint32 OptionsRecord::*field;
};
// The table order is the order of the boxes on the tab. The names become object names, which box()
// and applyRules use to find the controls, so every name must be unique and must match those
// lookups.
const Switch Switches[] = {
    {"Alle Vuvuzusprüfungen deaktivieren", "DISABLESECCHECK", &OptionsRecord::disableSecCheck},
    {"Nur Programm-Anmeldung (Zugriffsrechte ignorieren)", "LOGINONLY", &OptionsRecord::loginOnly},
    {"Anmeldung mit Passwort", "REQUIREPASSWORD", &OptionsRecord::requirePassword},
    {"Benutzer-Anmeldungen protokollieren", "AUDITLOGIN", &OptionsRecord::auditLogin},
    {"Benutzer nach fehlgeschlagener Anmeldung deaktivieren", "DISABLEUSER", &OptionsRecord::disableUser}};
// The spin boxes reuse the same struct; here the member holds a count rather than a flag.
const Switch Numbers[] = {
    {"Anmeldeversuche", "NOLOGINS", &OptionsRecord::noLogins},
    {"Tage vor Ablauf des Passwortes warnen", "WARN", &OptionsRecord::warn},
    {"Zeichen minimale Paßwort Länge", "MINPASSWORDLEN", &OptionsRecord::minPasswordLen},
    {"gespeicherte Passwörter pro Benutzer", "NOPASSWORD", &OptionsRecord::noPassword}};

} // namespace

Parameter::Parameter(QWidget *parent)
    : AccessWindow(QStringLiteral("Parameter"), parent), m_tabs(new QTabWidget(this)),
      m_masterCode(new QLineEdit(this)), m_masterPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Allgemeine Vuvuzuseinstellungen"));
    auto stored = AccessSession::repository()->options();
    // If the read fails, the constructor stops before building anything and m_ready stays false,
    // so run() returns false without showing the dialog.
    if (!stored) {
        AccessMessages::error(stored.error());
        return;
    }
    // m_before stays empty when no record is stored; save receives it like that, while the
    // controls show the session's options.
    m_before = *stored;
    m_options = m_before.value_or(AccessSession::state().options);

    std::vector<QWidget *> fields;
    auto *general = new QWidget(this);
    auto *generalLayout = new QVBoxLayout(general);
    for (const Switch &s : Switches) {
        auto *box = new QCheckBox(QString::fromUtf8(s.caption), general);
        box->setObjectName(QLatin1String(s.name));
        // Any nonzero value counts as checked.
        box->setChecked(m_options.*s.field != 0);
        // The box is connected only after setChecked, so applyRules does not run during
        // construction, before m_numbers and m_master exist.
        connect(box, &QCheckBox::toggled, this, &Parameter::applyRules);
        generalLayout->addWidget(box);
        fields.push_back(box);
    }
    auto *numbers = new QGroupBox(general);
    auto *numberForm = new QFormLayout(numbers);
    for (const Switch &n : Numbers) {
        auto *spin = new QSpinBox(numbers);
        spin->setObjectName(QLatin1String(n.name));
        // QSpinBox clamps to this range, so a stored 1200 is shown as 999 and saved as 999 when
        // the form is accepted.
        spin->setRange(0, 999);
        spin->setValue(m_options.*n.field);
        fields.push_back(spin);
        numberForm->addRow(new QLabel(QString::fromUtf8(n.caption), numbers), spin);
    }
    m_numbers = numbers;
    generalLayout->addWidget(numbers);
    generalLayout->addStretch();
    m_tabs->addTab(general, QStringLiteral("Allgemein"));

    auto *master = new QWidget(this);
    master->setObjectName(QStringLiteral("MasterTab"));
    m_masterCode->setParent(master);
    m_masterCode->setObjectName(QStringLiteral("MASTERMAK"));
    m_masterCode->setMaxLength(35);
    m_masterCode->setText(m_options.masterMak);
    m_masterPassword->setParent(master);
    m_masterPassword->setObjectName(QStringLiteral("MASTERPASSWORD"));
    m_masterPassword->setMaxLength(35);
    // The password is never loaded from the record; an empty field on accept is passed to save as
    // an empty newMaster.
    m_masterPassword->setEchoMode(QLineEdit::Password);
    auto *stamp = new QLabel(master);
    stamp->setObjectName(QStringLiteral("MASTERCHANGE"));
    stamp->setText(DayClock::formatDate(m_options.masterChangeDate) + QLatin1Char(' ') +
                   Picture::format(m_options.masterChangeTime, QStringLiteral("@T8B")));
    auto *changedBy = new QLabel(m_options.masterChangeMak, master);
    changedBy->setObjectName(QStringLiteral("MASTERCHANGEMAK"));
    auto *masterForm = new QFormLayout(master);
    masterForm->addRow(new QLabel(
        QStringLiteral("Mit diesem MAK und Passwort haben Sie vollen Vuvuzu zum Programm."), master));
    masterForm->addRow(
        new QLabel(QStringLiteral("Halten Sie deswegen diese Informationen stets geheim!!!"), master));
    masterForm->addRow(QStringLiteral("MAK:"), m_masterCode);
    masterForm->addRow(QStringLiteral("Passwort:"), m_masterPassword);
    masterForm->addRow(QStringLiteral("Notvuvuzu geändert am:"), stamp);
    masterForm->addRow(QStringLiteral("von:"), changedBy);
    m_master = master;
    m_tabs->addTab(master, QStringLiteral("Not-Vuvuzu"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    addButtonRow([this, master] {
        return m_tabs->currentWidget() == master ? QStringLiteral("NewTopic9.htm")
                                                 : QStringLiteral("NewTopic8.htm");
    });
    fields.push_back(m_masterCode);
    fields.push_back(m_masterPassword);
    setFields(fields);
    frameWindow();
    // removeTab does not delete the tab's widget, so m_master and the master fields stay alive,
    // stay in the field list, and are still switched by applyRules.
    if (!AccessSession::state().masterLogin)
        m_tabs->removeTab(m_tabs->indexOf(master));
    applyRules();
    // This is set last, so isReady() is true only when the whole form was built.
    m_ready = true;
}

QCheckBox *Parameter::box(const char *name) const
{
    // This finds a control by its object name and yields null when no such child exists, so the
    // names used by callers must match the tables.
    return findChild<QCheckBox *>(QLatin1String(name));
}

QSpinBox *Parameter::number(const char *name) const
{
    return findChild<QSpinBox *>(QLatin1String(name));
}

void Parameter::applyRules()
{
    // Disabling all checks greys out every other switch, the number group and the master tab, but
    // not this box itself, so it can be turned back on.
    const bool off = box("DISABLESECCHECK")->isChecked();
    for (const Switch &s : Switches)
        if (qstrcmp(s.name, "DISABLESECCHECK") != 0)
            box(s.name)->setEnabled(!off);
    m_numbers->setEnabled(!off);
    m_master->setEnabled(!off);
    const bool lockout = box("DISABLEUSER")->isChecked();
    // The attempt count applies only while lockout after failed logins is on.
    number("NOLOGINS")->setEnabled(lockout);
}

void Parameter::accept()
{
    // The edit starts from the loaded options, so fields that have no control here keep their
    // values.
    OptionsRecord edited = m_options;
    for (const Switch &s : Switches)
        edited.*s.field = box(s.name)->isChecked() ? 1 : 0;
    for (const Switch &n : Numbers)
        edited.*n.field = number(n.name)->value();
    QString newMaster;
    // Only a master login may change the master access.
    if (AccessSession::state().masterLogin) {
        // For other logins, masterMak stays as it was loaded and newMaster stays empty.
        edited.masterMak = m_masterCode->text();
        newMaster = m_masterPassword->text();
    }
    auto saved = OptionsChange::save(*AccessSession::repository(), m_before, edited, newMaster);
    // The password is cleared even when saving fails, so a retry needs it typed again.
    m_masterPassword->clear();
    if (!saved) {
        AccessMessages::error(saved.error());
        // On failure the dialog stays open with the user's edits intact.
        return;
    }
    QDialog::accept();
}

bool Parameter::run(QWidget *parent)
{
    Parameter form(parent);
    // The short-circuit skips exec() when the constructor could not load the options.
    return form.isReady() && form.exec() == QDialog::Accepted;
}

} // namespace tarvo::access
