/*
 * A form for one web-link entry of a program. The constructor builds the General and Notes tabs,
 * binds the description, link, user name and notes to their record fields, and keeps the password
 * and PIN controls apart as secrets. Priming a new entry fills in its parent, its program and the
 * next sort under that parent. open sets the folder box from the stored link and opens the sealed
 * secrets into their controls. The check seals them back before the record is stored, and the "IL"
 * button opens the link.
 */
#include "masterdata/ui/programs/UpdateWebLinks.h"

#include "core/helpers/ShellOpen.h"
#include "core/lists/TreeMoves.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/secrets/SecretStore.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/NamedButton.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

using tarvo::ui::namedButton;

namespace {

// Object names follow the record's field names. Password echo masks the PIN and password controls.
QLineEdit *named(const QString &name, QLineEdit::EchoMode echo = QLineEdit::Normal)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setEchoMode(echo);
    return edit;
}

// Beeps, then shows the translated text; the title is passed through as given.
void tell(const QString &text, const QString &title)
{
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(translated(text), title, MessageIcon::Exclamation);
}

} // namespace

UpdateWebLinks::UpdateWebLinks(Context &context, data::Session &session, qint64 programId, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateWebLinks"), session, QStringLiteral("WebLinks"), parent),
      m_programId(programId)
{
    // The caller names the parent of a new entry in the buffer, which priming clears.
    m_parent = record().isValid() ? record().integer(QStringLiteral("WEB:P")) : 0;

    auto *window = new QWidget;
    window->setMinimumWidth(480);
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget;
    auto *general = new QWidget;
    auto *rows = new QFormLayout(general);
    auto *description = named(QStringLiteral("WEB:DESCRIPTION"));
    rows->addRow(QStringLiteral("Description:"), description);
    m_folder = new QCheckBox(QStringLiteral("Folder"));
    m_folder->setObjectName(QStringLiteral("FOLDER"));
    rows->addRow(m_folder);
    m_linkGroup = new QGroupBox;
    m_linkGroup->setObjectName(QStringLiteral("G2"));
    auto *linkRow = new QHBoxLayout(m_linkGroup);
    m_link = named(QStringLiteral("WEB:LINK"));
    // acceptOn sends this button's name, "IL", to takeAccepted, which opens the link.
    auto *surf = namedButton(QStringLiteral("IL"), QStringLiteral("Surf the web"));
    linkRow->addWidget(new QLabel(QStringLiteral("Link:")));
    linkRow->addWidget(m_link);
    linkRow->addWidget(surf);
    rows->addRow(m_linkGroup);
    auto *login = new QGroupBox(QStringLiteral("Login Information"));
    auto *loginRows = new QFormLayout(login);
    auto *user = named(QStringLiteral("WEB:USERNAME"));
    auto *password = named(QStringLiteral("WEB:PASSWORD"), QLineEdit::Password);
    auto *pin = named(QStringLiteral("WEB:PIN"), QLineEdit::Password);
    loginRows->addRow(QStringLiteral("User Name:"), user);
    loginRows->addRow(QStringLiteral("Password:"), password);
    loginRows->addRow(QStringLiteral("PIN:"), pin);
    rows->addRow(login);
    tabs->addTab(general, QStringLiteral("General"));
    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("WEB:NOTES"));
    tabs->addTab(notes, QStringLiteral("Notes"));
    layout->addWidget(tabs);
    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add Web Link..."), QStringLiteral("Change Web Link..."));

    // Password and PIN aren't bound with field, so the base never copies them: showSecrets fills
    // those controls and sealSecrets writes the record.
    field(QStringLiteral("WEB:Description"), description);
    field(QStringLiteral("WEB:Link"), m_link);
    field(QStringLiteral("WEB:UserName"), user);
    field(QStringLiteral("WEB:Notes"), notes);
    m_secrets = {{QStringLiteral("WEB:Password"), password}, {QStringLiteral("WEB:PIN"), pin}};
    acceptOn(surf);
    connect(m_folder, &QCheckBox::toggled, this, [this]() { applyFolderRule(); });
    onPrime([this](data::Record &entry) {
        entry.setValue(QStringLiteral("WEB:P"), m_parent);
        entry.setValue(QStringLiteral("WEB:PrgID"), m_programId);
        // A missing next sort under the parent, for example the first child, gives sort 1.
        auto sort = core::TreeMoves(this->session(), QStringLiteral("WebLinks"), QStringLiteral("WEB"))
                        .nextSort(m_parent);
        entry.setValue(QStringLiteral("WEB:Sort"), sort ? *sort : 1);
    });
    // A false from sealSecrets fails the check, so nothing is stored.
    onCheck([this](data::Record &entry) { return sealSecrets(entry); });
}

bool UpdateWebLinks::open()
{
    const Request request = context().threadRequest();
    if (!UpdateForm::open())
        return false;
    // The base open succeeded but shows no window: the controls are left untouched.
    if (!isOpen())
        return true;
    // A stored entry without a link opens as a folder; a new entry always starts unchecked.
    m_folder->setChecked(request != Request::Insert &&
                         record().text(QStringLiteral("WEB:Link")).trimmed().isEmpty());
    applyFolderRule();
    showSecrets();
    return true;
}

void UpdateWebLinks::applyFolderRule()
{
    // On a change, ticking Folder clears the link so the entry is saved as a folder; on an insert
    // a typed link is only hidden.
    m_linkGroup->setVisible(!m_folder->isChecked());
    if (m_folder->isChecked() && request() == Request::Change)
        m_link->clear();
}

void UpdateWebLinks::showSecrets()
{
    const SecretStore store;
    for (Secret &secret : m_secrets) {
        const QString stored = record().text(secret.field);
        // In view-only mode the secrets are shown but can't be edited.
        secret.control->setReadOnly(isViewOnly());
        if (stored.isEmpty() || !SecretStore::isSealed(stored)) {
            // Entered before passwords were sealed: shown, and sealed when saved.
            secret.control->setText(stored);
            continue;
        }
        // A failed open marks the secret unreadable and leaves its control blank, with the
        // placeholder as the only hint.
        auto plain = store.open(stored);
        secret.unreadable = !plain;
        secret.control->setText(plain ? *plain : QString());
        if (!plain)
            secret.control->setPlaceholderText(
                translated(QStringLiteral("Sealed with another user's key: kept unless a new one is typed")));
    }
}

bool UpdateWebLinks::sealSecrets(data::Record &entry)
{
    const SecretStore store;
    // The stored size of WEB:Password is the limit checked for every secret.
    const int width = entry.layout().field(entry.layout().fieldIndex(QStringLiteral("WEB:Password"))).size;
    for (const Secret &secret : m_secrets) {
        const QString plain = secret.control->text();
        // Left blank and unreadable: the field isn't set, so the stored sealed value stays.
        if (plain.isEmpty() && secret.unreadable)
            continue;
        // A readable secret cleared by the user is stored empty.
        if (plain.isEmpty()) {
            entry.setValue(secret.field, QString());
            continue;
        }
        auto sealed = store.seal(plain);
        // The check stops on the first secret that fails, with focus on its control.
        if (!sealed) {
            tell(sealed.error().message, QStringLiteral("Tarvo"));
            selectControl(secret.control);
            return false;
        }
        // Cut to the field's width, a sealed value would never open again.
        if (sealed->size() > width) {
            tell(QStringLiteral("This entry is too long to be stored sealed."), QStringLiteral("Tarvo"));
            selectControl(secret.control);
            return false;
        }
        // The sealed text, never the typed one, goes into the record.
        entry.setValue(secret.field, *sealed);
    }
    return true;
}

void UpdateWebLinks::takeAccepted(const QString &controlName)
{
    // Only "IL" is handled here; every other name goes to the base.
    static const tarvo::ui::AcceptedControl<UpdateWebLinks> controls[] = {
        {"IL", [](UpdateWebLinks &w) { w.openLink(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        UpdateForm::takeAccepted(controlName);
}

void UpdateWebLinks::openLink()
{
    // Taking the controls first opens a link that is typed but not yet saved.
    if (!takeControls())
        return;
    const QString link = record().text(QStringLiteral("WEB:Link")).trimmed();
    if (link.isEmpty()) {
        tell(QStringLiteral("No address specified!"), QStringLiteral("Error"));
        return;
    }
    core::ShellOpen(0, link);
}

} // namespace tarvo::masterdata::ui
