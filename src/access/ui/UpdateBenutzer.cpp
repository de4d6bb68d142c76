/*
 * Creates, shows, changes or deletes one user through a tabbed form over a UserAccount, either
 * loaded at construction or fresh for an insert. showAccount copies the record into the widgets,
 * and applyRules enables them by type, inactivity, permanence and code. takeAccount copies them
 * back before accept saves, while RightsTree and ArchiveFoldersTab change the same account
 * directly. The grants and program limits present when the constructor ends are kept, so
 * hasEntries also reports changes made outside the form's own fields. run is the entry point: a
 * delete asks and removes without showing the form.
 */
#include "access/ui/UpdateBenutzer.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/ArchiveFolders.h"
#include "access/DayClock.h"
#include "access/PasswordChanger.h"
#include "access/Vuvuzu.h"
#include "access/ui/AccessHelp.h"
#include "access/ui/ArchiveFoldersTab.h"
#include "access/ui/RightsTree.h"
#include "access/ui/VerifyPasswort.h"
#include "platform/runtime/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvo::access {

namespace {

// The history never shows a password, not even its length.
const QString Mask = QStringLiteral("********");
// Splits a stored program limit; the list shows only the part before it.
const QChar ProgramSeparator = QChar(0xB0);

// Day 0 means no day and shows as the field's minimum date; takeDay reads that date back as 0, so
// 0 survives a show-and-take round trip.
void showDay(QDateEdit *field, qint32 day)
{
    field->setDate(day > 0 ? DayClock::date(day) : field->minimumDate());
}

qint32 takeDay(const QDateEdit *field)
{
    return field->date() == field->minimumDate() ? 0 : DayClock::dayNumber(field->date());
}

} // namespace

UpdateBenutzer::UpdateBenutzer(Request request, const QString &userCode, QWidget *parent)
    : AccessWindow(QStringLiteral("UpdateBenutzer"), parent), m_request(request),
      m_account(UserAccount::fresh())
{
    setCaptions(request, QStringLiteral("Benutzer · Neuanlage"), QStringLiteral("Benutzer · Ändern"));
    if (request != Request::Insert) {
        auto loaded = UserAccount::load(*AccessSession::repository(), userCode);
        if (!loaded) {
            AccessMessages::error(loaded.error());
            // Returns before any tab or field is built and before m_ready is set.
            return;
        }
        m_account = std::move(*loaded);
    }
    // passwordAccepted compares the typed password with whatever this returns.
    m_verifier = [this] { return VerifyPasswort::ask(this); };
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("Sheet"));
    m_tabs->addTab(generalTab(), QStringLiteral("Allgemein"));
    // The product tabs follow the security file of the product that called the library.
    const QString product = AccessSession::state().securityFile.trimmed().toUpper();
    m_workflowTab = workflowTab();
    m_tabs->addTab(m_workflowTab, QStringLiteral("Tarvo Einschränkungen"));
    // Hidden rather than left out when another product's security file is set, so m_workflowTab
    // and its boxes still exist for the field list and lacksWorkflowStatus; an empty file name
    // keeps the tab visible.
    if (product != u"TARVO.SEC" && !product.isEmpty())
        m_tabs->setTabVisible(m_tabs->indexOf(m_workflowTab), false);
    // Placed behind the hidden tracker tab, so that the visible tabs keep their order.
    if (product == u"RF.SEC")
        m_tabs->addTab(dataAccessTab(), QStringLiteral("R-Fintol Daten-Zugriff"));
    if (!ArchiveFolders::categories(product).empty()) {
        // Only products with archive categories get this tab, and m_lockedWhileInactive disables
        // it for inactive users.
        m_archive = new ArchiveFoldersTab(m_account, product, this);
        m_tabs->addTab(m_archive, QStringLiteral("Dokumenten-Archivierung"));
        m_lockedWhileInactive << m_archive;
    }
    m_rights = new RightsTree(m_account, this);
    m_tabs->addTab(m_rights, QStringLiteral("Zugriffsrechte"));
    m_tabs->addTab(historyTab(), QStringLiteral("Passwörter"));
    // The rights tree is read from the repository each time its tab is opened, not at
    // construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_rights)
            m_rights->fill();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // A view disables OK, and accept also returns at once for a view, so a view is never saved.
    addButtonRow([this] { return helpTopic(); }).ok->setEnabled(request != Request::View);
    std::vector<QWidget *> fields{
        m_typ,      m_gueltigBis, m_inaktiv,   m_anrede,    m_name,   m_vorname,      m_strasse,  m_lkz,
        m_plz,      m_ort,        m_telefon,   m_fax,       m_mobil,  m_email,        m_internet, m_code,
        m_password, m_mayChange,  m_permanent, m_renewDays, m_expiry, m_bindComputer, m_computer};
    fields.insert(fields.end(), m_workflow.begin(), m_workflow.end());
    // These boxes exist only for some products, so null ones are skipped rather than passed to
    // setFields.
    for (QWidget *field : {static_cast<QWidget *>(m_ownOnly), static_cast<QWidget *>(m_fromAgent),
                           static_cast<QWidget *>(m_toAgent), static_cast<QWidget *>(m_seeAllEditOwn)})
        if (field)
            fields.push_back(field);
    setFields(fields);
    frameWindow();
    showAccount();
    applyRules();
    m_ready = true;
    // The loaded grants and limits, the baseline hasEntries compares against.
    m_openedGrants = m_account.grants();
    m_openedLimits = m_account.programLimits();
}

UpdateBenutzer::~UpdateBenutzer() = default;

bool UpdateBenutzer::hasEntries() const
{
    // Grants and program limits are edited in the account itself, not in registered fields, so
    // they are compared with the opening snapshots.
    return AccessWindow::hasEntries() || m_account.grants() != m_openedGrants ||
           m_account.programLimits() != m_openedLimits;
}

QString UpdateBenutzer::helpTopic() const
{
    QWidget *tab = m_tabs->currentWidget();
    // The program list's tab is whichever widget holds m_programs.
    if (tab == m_programs->parentWidget())
        return QStringLiteral("NewTopic5.htm");
    if (m_archive && tab == m_archive)
        return QStringLiteral("NewTopic6.htm");
    if (tab == m_rights)
        return QStringLiteral("NewTopic7.htm");
    // The password history tab has no help topic.
    if (tab == m_history)
        return QString();
    return QStringLiteral("NewTopic4.htm");
}

void UpdateBenutzer::showAccount()
{
    const UserRecord &u = m_account.user;
    // An unknown type makes findData answer -1, which falls back to the first entry instead of
    // leaving the box without a selection.
    m_typ->setCurrentIndex(std::max(0, m_typ->findData(u.typ)));
    showDay(m_gueltigBis, u.gueltigBis);
    m_inaktiv->setChecked(u.inaktiv != 0);
    m_anrede->setCurrentText(u.anrede);
    const std::pair<QLineEdit *, QString> texts[] = {{m_name, u.name},
                                                     {m_vorname, u.zusatz},
                                                     {m_strasse, u.strasse},
                                                     {m_lkz, u.lkz},
                                                     {m_plz, u.plz},
                                                     {m_ort, u.ort},
                                                     {m_telefon, u.telefon},
                                                     {m_fax, u.fax},
                                                     {m_mobil, u.mobiltelefon},
                                                     {m_email, u.email},
                                                     {m_internet, u.internet},
                                                     {m_code, u.mak},
                                                     {m_computer, u.computerName}};
    for (const auto &[field, text] : texts)
        field->setText(text);
    // The password field means "set a new password": it starts empty whatever is stored.
    m_password->clear();
    m_mayChange->setChecked(u.passwortAendern != 0);
    m_permanent->setChecked(u.passwortPermanent != 0);
    m_renewDays->setValue(u.passwortErneuern);
    showDay(m_expiry, u.passwortAblauf);
    m_bindComputer->setChecked(!u.computerName.isEmpty());
    // userByte[0] feeds m_ownOnly and also, where it exists, m_seeAllEditOwn; userByte[1] onward
    // match the workflow boxes in order.
    m_ownOnly->setChecked(u.userByte[0] != 0);
    for (int i = 0; i < m_workflow.size(); ++i)
        m_workflow.at(i)->setChecked(u.userByte[size_t(i + 1)] != 0);
    if (m_seeAllEditOwn) {
        m_fromAgent->setValue(u.userLong1);
        m_toAgent->setValue(u.userLong2);
        m_seeAllEditOwn->setChecked(u.userByte[0] != 0);
    }
    fillPrograms();
    fillHistory();
}

void UpdateBenutzer::takeAccount()
{
    UserRecord &u = m_account.user;
    u.typ = m_typ->currentData().toInt();
    u.gueltigBis = takeDay(m_gueltigBis);
    u.inaktiv = m_inaktiv->isChecked() ? 1 : 0;
    u.anrede = Text::clip(m_anrede->currentText());
    // computerName is handled apart below, since it is kept only while the computer binding is
    // ticked.
    const std::pair<QLineEdit *, QString *> texts[] = {
        {m_name, &u.name},       {m_vorname, &u.zusatz},    {m_strasse, &u.strasse},
        {m_lkz, &u.lkz},         {m_plz, &u.plz},           {m_ort, &u.ort},
        {m_telefon, &u.telefon}, {m_fax, &u.fax},           {m_mobil, &u.mobiltelefon},
        {m_email, &u.email},     {m_internet, &u.internet}, {m_code, &u.mak}};
    for (const auto &[field, text] : texts)
        *text = Text::clip(field->text());
    u.computerName = m_bindComputer->isChecked() ? Text::clip(m_computer->text()) : QString();
    u.passwortAendern = m_mayChange->isChecked() ? 1 : 0;
    u.passwortPermanent = m_permanent->isChecked() ? 1 : 0;
    u.passwortErneuern = m_renewDays->value();
    u.passwortAblauf = takeDay(m_expiry);
    // Where m_seeAllEditOwn exists it writes userByte[0] again below, so its box wins over
    // m_ownOnly.
    u.userByte[0] = m_ownOnly->isChecked() ? 1 : 0;
    for (int i = 0; i < m_workflow.size(); ++i)
        u.userByte[size_t(i + 1)] = m_workflow.at(i)->isChecked() ? 1 : 0;
    if (m_seeAllEditOwn) {
        u.userLong1 = m_fromAgent->value();
        u.userLong2 = m_toAgent->value();
        u.userByte[0] = m_seeAllEditOwn->isChecked() ? 1 : 0;
    }
    m_account.setNewPassword(m_password->text());
}

void UpdateBenutzer::applyRules()
{
    if (!m_typ)
        return;
    const bool inactive = m_inaktiv->isChecked();
    // Type value 2 is the one named temporary here: only it, and only for an active user, makes
    // the valid-until date editable.
    const bool temporary = m_typ->currentData().toInt() == 2;
    m_gueltigBis->setEnabled(temporary && !inactive);
    for (QWidget *w : std::as_const(m_lockedWhileInactive))
        w->setEnabled(!inactive);
    m_programRows->setUsable(!inactive);
    m_rights->setEnabled(!inactive);
    const bool permanent = m_permanent->isChecked();
    m_renewDays->setEnabled(!permanent);
    m_expiry->setEnabled(!permanent);
    m_computer->setEnabled(m_bindComputer->isChecked());
    // The user's own tabs need a code to be kept under.
    const bool hasCode = !Text::clip(m_code->text()).isEmpty();
    for (QWidget *tab :
         {m_programs->parentWidget(), static_cast<QWidget *>(m_rights), static_cast<QWidget *>(m_history)})
        m_tabs->setTabEnabled(m_tabs->indexOf(tab), hasCode);
}

void UpdateBenutzer::proposeCode()
{
    // A typed code is never replaced; only an empty field gets a proposal.
    if (!Text::clip(m_code->text()).isEmpty())
        return;
    const QString first = Text::clip(m_vorname->text()).left(1);
    const QString last = Text::clip(m_name->text()).left(1);
    // First letters of first and last name in lower case: Vorname "Eva" and Name "Lang" give "el";
    // with both blank the field stays empty.
    m_code->setText((first + last).toLower());
    // Selected, so that typing replaces the proposal; after the focus is taken, because a click
    // into the field places the cursor where it landed.
    m_code->selectAll();
    QTimer::singleShot(0, m_code, [code = m_code] { code->selectAll(); });
}

void UpdateBenutzer::passwordAccepted()
{
    const QString typed = clippedPassword(m_password->text());
    // Only a newly typed, non-blank password is checked, and the modified flag is cleared first so
    // leaving the field again does not ask twice.
    if (typed.isEmpty() || !m_password->isModified())
        return;
    m_password->setModified(false);
    const int minimum = AccessSession::state().options.minPasswordLen;
    // With a minimum of 6, a 5-character password keeps the focus in the field and is not
    // verified.
    if (typed.size() < minimum) {
        AccessMessages::notice({QStringLiteral("Die minimale Passwort-Länge beträgt"), QStringLiteral(" "),
                                QString::number(minimum), QStringLiteral(" "), QStringLiteral("Zeichen.")});
        m_password->setFocus();
        return;
    }
    // The retyped password must match after the same clipping; a cancelled or wrong retype clears
    // the field, so no new password is taken.
    if (clippedPassword(m_verifier ? m_verifier() : QString()) != typed) {
        AccessMessages::inform({QStringLiteral("Passwort wurde nicht geändert!")});
        m_password->clear();
    }
}

void UpdateBenutzer::permanentToggled(bool on)
{
    // A permanent password has no renewal period and no expiry date.
    if (on) {
        m_renewDays->setValue(0);
        showDay(m_expiry, 0);
    } else {
        // Switching back fills in defaults only where nothing is set: 30 days, and an expiry 30
        // days after today's day number, so day N becomes N + 30.
        if (m_renewDays->value() == 0)
            m_renewDays->setValue(30);
        if (takeDay(m_expiry) == 0)
            showDay(m_expiry, DayClock::today() + 30);
    }
    applyRules();
}

void UpdateBenutzer::fillPrograms()
{
    m_programs->clear();
    for (const QString &limit : m_account.programLimits()) {
        // A limit "A<separator>B" shows as "A"; the whole limit stays in UserRole, because
        // changeProgram and deleteProgram hand it back to the account.
        auto *item = new QListWidgetItem(limit.section(ProgramSeparator, 0, 0), m_programs);
        item->setData(Qt::UserRole, limit);
    }
    if (m_programs->count() > 0)
        m_programs->setCurrentRow(0);
}

void UpdateBenutzer::addProgram()
{
    const QString chosen = Vuvuzu_ProgramSelect(int(Request::Insert), QString());
    if (Text::clip(chosen).isEmpty())
        return;
    // The account refuses a duplicate, which is reported; the list is refilled either way.
    if (!m_account.addProgramLimit(Text::clip(chosen)))
        AccessMessages::refuse({QStringLiteral("Dieses Programm ist bereits eingetragen.")});
    fillPrograms();
}

void UpdateBenutzer::changeProgram()
{
    auto *item = m_programs->currentItem();
    if (!item)
        return;
    const QString old = item->data(Qt::UserRole).toString();
    const QString chosen = Vuvuzu_ProgramSelect(int(Request::Change), old);
    if (Text::clip(chosen).isEmpty())
        return;
    // The limit is replaced by its old full value read from the item, not by the shown name.
    m_account.replaceProgramLimit(old, Text::clip(chosen));
    fillPrograms();
}

void UpdateBenutzer::deleteProgram()
{
    auto *item = m_programs->currentItem();
    if (!item || !AccessMessages::ask(
                     {QStringLiteral("Sind Sie sicher, dass Sie diesen Datensatz löschen möchten?")}, false))
        return;
    m_account.removeProgramLimit(item->data(Qt::UserRole).toString());
    fillPrograms();
}

void UpdateBenutzer::fillHistory()
{
    const auto &history = m_account.history();
    // Each row shows the mask and the date of one history entry, in the account's order.
    m_history->setRowCount(int(history.size()));
    for (int r = 0; r < int(history.size()); ++r) {
        m_history->setItem(r, 0, new QTableWidgetItem(Mask));
        m_history->setItem(r, 1, new QTableWidgetItem(DayClock::formatDate(history[size_t(r)].date)));
    }
}

void UpdateBenutzer::keyPressEvent(QKeyEvent *event)
{
    // F10 shows what was typed into the password field, never a stored password.
    if (event->key() == Qt::Key_F10 && m_password->hasFocus()) {
        m_password->setEchoMode(m_password->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                              : QLineEdit::Password);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool UpdateBenutzer::eventFilter(QObject *watched, QEvent *event)
{
    // Proposes a code on every focus-in of the code field; proposeCode itself leaves a non-empty
    // code alone.
    if (watched == m_code && event->type() == QEvent::FocusIn)
        proposeCode();
    return QDialog::eventFilter(watched, event);
}

void UpdateBenutzer::accept()
{
    if (m_request == Request::View)
        return;
    // Widgets are copied back before saving, so what is saved is what the form shows.
    takeAccount();
    auto saved = m_account.save(*AccessSession::repository(), AccessSession::state().options);
    if (!saved) {
        const Error &error = saved.error();
        // Each known refusal sends the administrator to the general tab's field at fault; any
        // other error is only shown.
        switch (error.code) {
        case UserAccount::BadCode:
        case UserAccount::CodeTaken:
            AccessMessages::refuse({error.message});
            m_tabs->setCurrentIndex(0);
            m_code->setFocus();
            break;
        case UserAccount::PasswordTooShort:
            AccessMessages::notice({QStringLiteral("Die minimale Passwort-Länge beträgt"),
                                    QStringLiteral(" "),
                                    QString::number(AccessSession::state().options.minPasswordLen),
                                    QStringLiteral(" "), QStringLiteral("Zeichen.")});
            m_tabs->setCurrentIndex(0);
            m_password->setFocus();
            break;
        case UserAccount::PasswordUsed:
            AccessMessages::refuse({error.message});
            // A reused password is cleared so that a different one must be typed.
            m_password->clear();
            m_tabs->setCurrentIndex(0);
            m_password->setFocus();
            break;
        default:
            AccessMessages::error(error);
        }
        return;
    }
    // After a successful save the typed password is cleared from the form.
    m_password->clear();
    // A listed control is denied without a granted row, and under the host's workflow a status
    // only with its box ticked: a user saved without either cannot work, and the administrator
    // learns it now rather than from the user.
    QStringList missing;
    if (m_account.grants().empty())
        missing << QStringLiteral(
            "Dieser Benutzer hat keine Zugriffsrechte: alle geschützten Menüs, Menüeinträge und "
            "Schaltflächen bleiben für ihn gesperrt.|Erteilen Sie sie auf der Karteikarte \"Zugriffsrechte\" "
            "mit \"Jeden Zugriff erlauben\" oder \"Zugriffsrechte von anderem Benutzer übernehmen\".");
    if (lacksWorkflowStatus())
        missing << QStringLiteral(
            "Diesem Benutzer ist kein Workflow-Status erlaubt: er kann den Status keines Vorgangs "
            "ändern und wird nicht als Verantwortlicher angeboten.|Erlauben Sie die Status auf der "
            "Karteikarte \"Tarvo Einschränkungen\" in der Gruppe \"Workflow\".");
    if (!missing.isEmpty()) {
        QStringList pieces;
        for (const QString &text : missing)
            pieces << (pieces.isEmpty() ? QStringList{text} : QStringList{QStringLiteral("||"), text});
        AccessMessages::notice(pieces);
    }
    QDialog::accept();
}

bool UpdateBenutzer::lacksWorkflowStatus() const
{
    // Only the tracker's own tab holds the boxes its workflow reads.
    if (!m_tabs->isTabVisible(m_tabs->indexOf(m_workflowTab)) || !Vuvuzu_WorkflowInUse())
        return false;
    // True only when no workflow box is ticked, which includes the case of no boxes at all.
    return std::none_of(m_workflow.begin(), m_workflow.end(),
                        [](const QCheckBox *box) { return box->isChecked(); });
}

bool UpdateBenutzer::confirmDelete()
{
    if (!AccessMessages::ask({QStringLiteral("Sind Sie sicher, dass Sie diesen Datensatz löschen möchten?")},
                             false))
        return false;
    // The delete form is built but never shown; the account loaded by the constructor is what is
    // removed.
    auto removed = m_account.remove(*AccessSession::repository());
    if (!removed) {
        AccessMessages::error(removed.error());
        return false;
    }
    return true;
}

bool UpdateBenutzer::run(Request request, const QString &userCode, QWidget *parent)
{
    UpdateBenutzer form(request, userCode, parent);
    // A form that is not ready is neither shown nor deleted, and run returns false.
    if (!form.isReady())
        return false;
    if (request == Request::Delete)
        return form.confirmDelete();
    // True only when accept saved the account and closed the dialog; a failed save keeps it open.
    return form.exec() == QDialog::Accepted;
}

} // namespace tarvo::access
