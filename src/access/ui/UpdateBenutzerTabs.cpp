// The user form's tabs as they are laid out: the account and address, the tracker's limits, the
// customer range, the password history.
#include "access/AccessSession.h"
#include "access/DayClock.h"
#include "access/VuvuzuPaths.h"
#include "access/ui/AddressLink.h"
#include "access/ui/UpdateBenutzer.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Picture.h"
#include "platform/ui/RowButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tarvo::access {

namespace {

// Builds a named date editor with a calendar popup, in which day 0 appears blank; used for the
// account's validity and the password's expiry.
QDateEdit *dateField(QWidget *parent, const char *name)
{
    auto *field = new QDateEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setCalendarPopup(true);
    // The same format as every other date of the program.
    field->setDisplayFormat(Picture::parse(u"@D017B").pattern(PictureLocale::current()));
    // The lowest date stands for "none" (day 0).
    field->setMinimumDate(DayClock::date(0));
    // QDateEdit shows this text instead of a date whenever the value equals the minimum, so a date
    // of day 0 appears empty rather than as the lowest calendar day.
    field->setSpecialValueText(QStringLiteral(" "));
    return field;
}

// A named line edit that accepts at most width characters; QLineEdit cuts off typed or pasted text
// beyond that.
QLineEdit *textField(QWidget *parent, const char *name, int width)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMaxLength(width);
    return field;
}

// The captions of the insert, change and delete buttons may be set in "Vuvuzu.ini".
void captionFromIni(QPushButton *button, const QString &key)
{
    // The file is opened on each call and the key is read from the section "Vuvuzu"; a missing or
    // empty value leaves the button's current caption.
    const QString caption = IniFile(VuvuzuPaths::vuvuzuIni()).value(QStringLiteral("Vuvuzu"), key);
    if (!caption.isEmpty())
        button->setText(caption);
}

} // namespace

// Puts the field and a small "..." button in one row and returns that row for the caller to add to
// its form.
QLayout *UpdateBenutzer::withLink(QLineEdit *field, const char *name, const QString &scheme)
{
    // Parented to the field's parent, so the button lands in the same group box as the field.
    auto *button = new QPushButton(QStringLiteral("..."), field->parentWidget());
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so pressing Enter in the form does not click it.
    button->setAutoDefault(false);
    button->setMaximumWidth(28);
    // The field is captured as a pointer and its text is read at click time, so whatever has been
    // typed so far is opened; the Internet row passes an empty scheme.
    connect(button, &QPushButton::clicked, this,
            [field, scheme] { AddressLink::open(scheme, field->text()); });
    auto *row = new QHBoxLayout();
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}

QWidget *UpdateBenutzer::generalTab()
{
    auto *tab = new QWidget(this);
    m_typ = new QComboBox(tab);
    m_typ->setObjectName(QStringLiteral("Typ"));
    // Item data holds the type code, which differs from the row index: Administrator is row 1 but
    // code 3, and Temporär is row 2 but code 2. The code must therefore be read from the data, not
    // from the index.
    m_typ->addItem(AccessSession::tr(QStringLiteral("Benutzer")), 1);
    m_typ->addItem(QStringLiteral("Administrator"), 3);
    m_typ->addItem(AccessSession::tr(QStringLiteral("Temporär")), 2);
    m_gueltigBis = dateField(tab, "GUELTIGBIS");
    m_inaktiv = new QCheckBox(QStringLiteral("Benutzer deaktiviert"), tab);
    m_inaktiv->setObjectName(QStringLiteral("INAKTIV"));
    auto *account = new QFormLayout();
    account->addRow(QStringLiteral("Benutzer Typ"), m_typ);
    account->addRow(QStringLiteral("Benutzerkonto gültig bis:"), m_gueltigBis);
    account->addRow(m_inaktiv);

    auto *address = new QGroupBox(QStringLiteral("Benutzer"), tab);
    m_anrede = new QComboBox(address);
    m_anrede->setObjectName(QStringLiteral("ANREDE"));
    m_anrede->setEditable(true);
    // The whole bar-separated list is translated as one text and then split, so a translation must
    // keep the bars; the box is editable, so a salutation other than the three can be typed.
    m_anrede->addItems(AccessSession::tr(QStringLiteral("Herr|Frau|Firma")).split(QLatin1Char('|')));
    m_name = textField(address, "NAME", 35);
    // The first-name field has the object name ZUSATZ; the administration list shows the record's
    // zusatz under the heading Vorname.
    m_vorname = textField(address, "ZUSATZ", 35);
    m_strasse = textField(address, "STRASSE", 35);
    m_lkz = textField(address, "LKZ", 3);
    m_plz = textField(address, "PLZ", 10);
    m_ort = textField(address, "ORT", 35);
    m_telefon = textField(address, "TELEFON", 35);
    m_fax = textField(address, "FAX", 35);
    m_mobil = textField(address, "MOBILTELEFON", 35);
    m_email = textField(address, "EMAIL", 100);
    m_internet = textField(address, "INTERNET", 100);
    auto *since = new QLabel(address);
    since->setObjectName(QStringLiteral("SEIT"));
    // The date is read once, when the tab is built; the label keeps no link to m_account and is
    // not updated later.
    since->setText(DayClock::formatDate(m_account.user.seit));
    auto *addressForm = new QFormLayout(address);
    addressForm->addRow(QStringLiteral("Seit:"), since);
    addressForm->addRow(QStringLiteral("Anrede:"), m_anrede);
    addressForm->addRow(QStringLiteral("Name:"), m_name);
    addressForm->addRow(QStringLiteral("Vorname:"), m_vorname);
    addressForm->addRow(QStringLiteral("Strasse:"), m_strasse);
    addressForm->addRow(QStringLiteral("LKZ:"), m_lkz);
    addressForm->addRow(QStringLiteral("PLZ:"), m_plz);
    addressForm->addRow(QStringLiteral("Ort:"), m_ort);
    addressForm->addRow(QStringLiteral("Telefon:"), withLink(m_telefon, "DialPhone", QStringLiteral("tel:")));
    addressForm->addRow(QStringLiteral("Fax:"), m_fax);
    addressForm->addRow(QStringLiteral("Mobiltel.:"),
                        withLink(m_mobil, "DialMobile", QStringLiteral("tel:")));
    addressForm->addRow(QStringLiteral("E-Mail:"), withLink(m_email, "SendMail", QStringLiteral("mailto:")));
    addressForm->addRow(QStringLiteral("Internet:"), withLink(m_internet, "Browse", QString()));

    auto *login = new QGroupBox(QStringLiteral("MAK / Passwort Optionen"), tab);
    m_code = textField(login, "MAK", 35);
    // UpdateBenutzer::eventFilter receives this field's events before the field does.
    m_code->installEventFilter(this);
    m_password = textField(login, "PASSWORT", 35);
    m_password->setEchoMode(QLineEdit::Password);
    m_mayChange = new QCheckBox(QStringLiteral("Benutzer darf Passwort ändern"), login);
    m_mayChange->setObjectName(QStringLiteral("PASSWORTAENDERN"));
    m_permanent = new QCheckBox(QStringLiteral("Permanentes Passwort"), login);
    m_permanent->setObjectName(QStringLiteral("PASSWORTPERMANENT"));
    m_renewDays = new QSpinBox(login);
    m_renewDays->setObjectName(QStringLiteral("PASSWORTERNEUERN"));
    m_renewDays->setRange(0, 999);
    m_expiry = dateField(login, "PASSWORTABLAUF");
    auto *renew = new QHBoxLayout();
    renew->addWidget(new QLabel(QStringLiteral("Passwort alle"), login));
    renew->addWidget(m_renewDays);
    renew->addWidget(new QLabel(QStringLiteral("Tage erneuern"), login));
    auto *loginForm = new QFormLayout(login);
    loginForm->addRow(QStringLiteral("MAK:"), m_code);
    loginForm->addRow(QStringLiteral("Passwort:"), m_password);
    loginForm->addRow(m_mayChange);
    loginForm->addRow(m_permanent);
    loginForm->addRow(renew);
    loginForm->addRow(QStringLiteral("Ablauf:"), m_expiry);
    connect(m_code, &QLineEdit::textChanged, this, &UpdateBenutzer::applyRules);
    // editingFinished fires once, when Enter is pressed or the field loses focus. The code field's
    // textChanged, by contrast, fires on each keystroke.
    connect(m_password, &QLineEdit::editingFinished, this, &UpdateBenutzer::passwordAccepted);
    // clicked fires only when the user clicks, so setting the box from code does not call
    // permanentToggled; the toggled signals connected below fire in both cases.
    connect(m_permanent, &QCheckBox::clicked, this, &UpdateBenutzer::permanentToggled);

    auto *computer = new QGroupBox(tab);
    m_bindComputer =
        new QCheckBox(QStringLiteral("Diesen Benutzer nur an folgendem Computer anmelden."), computer);
    m_bindComputer->setObjectName(QStringLiteral("BindComputer"));
    m_computer = textField(computer, "COMPUTERNAME", 50);
    auto *computerForm = new QFormLayout(computer);
    computerForm->addRow(m_bindComputer);
    computerForm->addRow(QStringLiteral("Computer:"), m_computer);
    connect(m_bindComputer, &QCheckBox::toggled, this, &UpdateBenutzer::applyRules);
    // Any change of type, computer binding or deactivation runs applyRules again.
    connect(m_typ, &QComboBox::currentIndexChanged, this, &UpdateBenutzer::applyRules);
    connect(m_inaktiv, &QCheckBox::toggled, this, &UpdateBenutzer::applyRules);

    auto *right = new QVBoxLayout();
    right->addWidget(login);
    right->addWidget(computer);
    right->addStretch();
    auto *columns = new QHBoxLayout();
    columns->addWidget(address);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(account);
    layout->addLayout(columns);
    // Assigned rather than appended, so this tab must be built before the other tabs, which append
    // their widgets; built later, it would drop theirs. The type box is listed, but the validity
    // date and the deactivate box are not.
    m_lockedWhileInactive = {m_typ, address, login, computer};
    return tab;
}

QWidget *UpdateBenutzer::workflowTab()
{
    auto *tab = new QWidget(this);
    auto *workflow = new QGroupBox(QStringLiteral("Workflow"), tab);
    auto *workflowLayout = new QVBoxLayout(workflow);
    workflowLayout->addWidget(
        new QLabel(QStringLiteral("Diese Einstellungen werden nur benutzt, wenn \"Workflow "
                                  "aktivieren\" in den Optionen aktiviert ist."),
                   workflow));
    // Eight states in this order. The box for state i gets the object name USERBYTE(i+2), so "Neu"
    // is USERBYTE2 and "Fertig" is USERBYTE9, which leaves USERBYTE1 for the own-records box
    // below.
    const QStringList states{QStringLiteral("Neu"),           QStringLiteral("Zugewiesen"),
                             QStringLiteral("Aufgeschoben"),  QStringLiteral("Untersucht"),
                             QStringLiteral("Behoben"),       QStringLiteral("Überprüft"),
                             QStringLiteral("Durchgefallen"), QStringLiteral("Fertig")};
    for (int i = 0; i < states.size(); ++i) {
        auto *box = new QCheckBox(states.at(i), workflow);
        box->setObjectName(QStringLiteral("USERBYTE%1").arg(i + 2));
        workflowLayout->addWidget(box);
        m_workflow << box;
    }
    // Placed on the tab outside the workflow group, so adding that group to the locked list does
    // not cover this box.
    m_ownOnly = new QCheckBox(
        QStringLiteral("Nur Datensätze anzeigen, für die der Benutzer verantwortlich ist"), tab);
    m_ownOnly->setObjectName(QStringLiteral("USERBYTE1"));
    m_programs = new QListWidget(tab);
    m_programs->setObjectName(QStringLiteral("ProgramList"));
    auto *insert = new QPushButton(QStringLiteral("&Einfügen"), tab);
    insert->setObjectName(QStringLiteral("InsertProgram"));
    auto *change = new QPushButton(QStringLiteral("&Ändern"), tab);
    change->setObjectName(QStringLiteral("ChangeProgram"));
    auto *remove = new QPushButton(QStringLiteral("&Löschen"), tab);
    remove->setObjectName(QStringLiteral("DeleteProgram"));
    connect(insert, &QPushButton::clicked, this, &UpdateBenutzer::addProgram);
    connect(change, &QPushButton::clicked, this, &UpdateBenutzer::changeProgram);
    connect(remove, &QPushButton::clicked, this, &UpdateBenutzer::deleteProgram);
    connect(m_programs, &QListWidget::itemDoubleClicked, this, &UpdateBenutzer::changeProgram);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(insert);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(workflow);
    layout->addWidget(m_ownOnly);
    layout->addWidget(
        new QLabel(QStringLiteral("Diesem Benutzer nur Zugriff auf die folgenden Programme erlauben."), tab));
    layout->addWidget(m_programs);
    layout->addLayout(buttons);
    // Change and Delete are not added to this list; they are handed to RowButtons instead.
    m_lockedWhileInactive << workflow << m_programs << insert;
    // Change and Delete act on the program the list is on.
    m_programRows = new ui::RowButtons(m_programs, {change, remove});
    // Set after translation, so that a caption from "Vuvuzu.ini" stays as written.
    QMetaObject::invokeMethod(
        this,
        [insert, change, remove] {
            // The same section and keys as the administration window's Insert, Change and Delete
            // captions.
            captionFromIni(insert, QStringLiteral("Insert"));
            captionFromIni(change, QStringLiteral("Change"));
            captionFromIni(remove, QStringLiteral("Delete"));
        },
        Qt::QueuedConnection);
    return tab;
}

QWidget *UpdateBenutzer::dataAccessTab()
{
    auto *tab = new QWidget(this);
    auto *group = new QGroupBox(QStringLiteral("Kunden-Zugriff einschränken"), tab);
    // Makes a seven-digit spin box in the group, blank at zero; it is called for the lower and the
    // upper bound of the range.
    const auto agentField = [group](const char *name) {
        auto *field = new QSpinBox(group);
        field->setObjectName(QLatin1String(name));
        // Seven digits, blank for none.
        field->setRange(0, 9999999);
        // As in the date fields, the minimum 0 is shown as this blank text.
        field->setSpecialValueText(QStringLiteral(" "));
        return field;
    };
    // USERLONG1 holds the lower bound of the range and USERLONG2 the upper bound.
    m_fromAgent = agentField("USERLONG1");
    m_toAgent = agentField("USERLONG2");
    m_seeAllEditOwn = new QCheckBox(QStringLiteral("Alle Kunden sehen, nur eigene bearbeiten"), group);
    // The same field as the tracker's "own records only" box, which this product does not show.
    m_seeAllEditOwn->setObjectName(QStringLiteral("USERBYTE1:2"));
    auto *hint = new QLabel(QStringLiteral("Diesem Benutzer den Zugriff auf Kundendaten nur für den "
                                           "folgenden Vermittler-Bereich erlauben."),
                            group);
    hint->setWordWrap(true);
    auto *form = new QFormLayout(group);
    form->addRow(hint);
    form->addRow(QStringLiteral("von VM:"), m_fromAgent);
    form->addRow(QStringLiteral("bis VM:"), m_toAgent);
    form->addRow(m_seeAllEditOwn);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addStretch();
    // The whole group, both bounds and the box, goes into the locked list.
    m_lockedWhileInactive << group;
    return tab;
}

QWidget *UpdateBenutzer::historyTab()
{
    // The table itself is the tab page, with no widget around it.
    m_history = new QTableWidget(this);
    m_history->setObjectName(QStringLiteral("PasswordList"));
    m_history->setColumnCount(2);
    m_history->setHorizontalHeaderLabels({QStringLiteral("Passwort"), QStringLiteral("Verwendet seit")});
    // Two columns, the password and the date since which it was used; NoEditTriggers keeps the
    // cells read-only.
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->verticalHeader()->hide();
    m_lockedWhileInactive << m_history;
    return m_history;
}

} // namespace tarvo::access
