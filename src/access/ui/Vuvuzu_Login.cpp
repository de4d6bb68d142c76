/*
 * Builds the login window as a stacked sheet of two pages, each with a code field, a password
 * field and buttons: a plain page and a product page with name and version. Every attempt is
 * judged by LoginService. run() picks the page and title from the layout and the security file,
 * copies the switches into both pages, and then either presses OK itself or runs the dialog.
 * pressOk() hands the fields of the page on show to the service. It records success in m_loggedIn,
 * which is the only value run() returns.
 */
#include "access/ui/Vuvuzu_Login.h"

#include "access/AccessSession.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvo::access {

namespace {

const char *kPrompt = "Bitte geben Sie Ihre Benutzerdaten ein, um sich am System anzumelden.";

} // namespace

Vuvuzu_Login::Vuvuzu_Login(LoginService &service, QWidget *parent)
    : AccessWindow(QStringLiteral("Vuvuzu_Login"), parent), m_service(service),
      m_sheet(new QStackedWidget(this))
{
    setWindowTitle(QStringLiteral("Vuvuzussystem"));
    // The suffixes keep object names unique across the two pages, for example "MAK" on the plain
    // page and "MAK2" on the product page.
    m_plain = buildPage(QString(), false);
    m_product = buildPage(QStringLiteral("2"), true);
    m_sheet->addWidget(m_plain.page);
    m_sheet->addWidget(m_product.page);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_sheet);
}

Vuvuzu_Login::Page Vuvuzu_Login::buildPage(const QString &suffix, bool product)
{
    Page p;
    // Relies on m_sheet already being built in the initializer list.
    p.page = new QWidget(m_sheet);
    auto *outer = new QVBoxLayout(p.page);
    QWidget *box = p.page;
    if (product) {
        auto *name = new QLabel(QStringLiteral("Tarvo"), p.page);
        name->setObjectName(QStringLiteral("ProductName"));
        // Built only for the product page, which is built once. run() fills it only in the Tarvo
        // layout.
        m_version = new QLabel(p.page);
        m_version->setObjectName(QStringLiteral("Version"));
        outer->addWidget(name);
        outer->addWidget(m_version);
        auto *group = new QGroupBox(QStringLiteral("Anmeldung"), p.page);
        outer->addWidget(group);
        box = group;
    }
    auto *grid = new QVBoxLayout();
    // On the product page the rows go inside the group box. On the plain page they go straight
    // into the page's own layout.
    if (box != p.page)
        box->setLayout(grid);
    else
        outer->addLayout(grid);
    grid->addWidget(new QLabel(QString::fromUtf8(kPrompt), box));
    p.code = new QLineEdit(box);
    p.code->setObjectName(QStringLiteral("MAK") + suffix);
    p.code->setMaxLength(35);
    p.password = new QLineEdit(box);
    p.password->setObjectName(QStringLiteral("Passwort") + suffix);
    p.password->setMaxLength(35);
    p.password->setEchoMode(QLineEdit::Password);
    p.passwordPrompt = new QLabel(QStringLiteral("Passwort:"), box);
    auto *codeRow = new QHBoxLayout();
    codeRow->addWidget(new QLabel(QStringLiteral("MAK:"), box));
    codeRow->addWidget(p.code);
    auto *passwordRow = new QHBoxLayout();
    passwordRow->addWidget(p.passwordPrompt);
    passwordRow->addWidget(p.password);
    grid->addLayout(codeRow);
    grid->addLayout(passwordRow);
    auto *buttons = new QHBoxLayout();
    auto *ok = new QPushButton(QStringLiteral("&Anmelden"), box);
    ok->setObjectName(QStringLiteral("OK") + suffix);
    p.ok = ok;
    auto *cancel = new QPushButton(QStringLiteral("&Beenden"), box);
    cancel->setObjectName(QStringLiteral("Cancel") + suffix);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Vuvuzu_Login::pressOk);
    connect(cancel, &QPushButton::clicked, this, &Vuvuzu_Login::reject);
    return p;
}

const Vuvuzu_Login::Page &Vuvuzu_Login::current() const
{
    // The sheet shows the first added page, the plain one, until run() switches to the product
    // page.
    return m_sheet->currentWidget() == m_product.page ? m_product : m_plain;
}

QLineEdit *Vuvuzu_Login::codeField() const
{
    return current().code;
}
QLineEdit *Vuvuzu_Login::passwordField() const
{
    return current().password;
}

bool Vuvuzu_Login::namedLayout() const
{
    // Trimmed and upper-cased before comparing, so " rf.sec" matches "RF.SEC".
    const QString name = AccessSession::state().securityFile.trimmed().toUpper();
    return name == u"TARVO.SEC" || name == u"RF.SEC" || name == u"PENDRIX.SEC" || name == u"MORVANE.SEC";
}

void Vuvuzu_Login::pressOk()
{
    if (m_service.attempt(codeField()->text(), passwordField()->text())) {
        m_loggedIn = true;
        accept();
        return;
    }
    // After a refusal, focus and Escape handling are narrowed to the one field the service asks to
    // be retyped.
    QLineEdit *field = m_service.focus() == LoginService::Field::Code ? codeField() : passwordField();
    setFields({field}, Escape::Closes);
    retype(field);
}

bool Vuvuzu_Login::run()
{
    const LoginSwitches &switches = m_service.switches();
    // The Tarvo layout is decided by the service. The other titles come only from the security
    // file's name.
    const QString name = AccessSession::state().securityFile.trimmed().toUpper();
    if (m_service.isTarvoLayout()) {
        setWindowTitle(QStringLiteral("Tarvo"));
        m_sheet->setCurrentWidget(m_product.page);
        m_version->setText(QStringLiteral("Version ") + m_service.version());
    } else if (name == u"RF.SEC") {
        setWindowTitle(QStringLiteral("R-Fintol"));
    } else if (name == u"PENDRIX.SEC") {
        setWindowTitle(QStringLiteral("Pendrix kopier"));
    } else if (name == u"MORVANE.SEC") {
        setWindowTitle(QStringLiteral("Morvane"));
    }
    // Enter in either field presses OK, and only once: a field that pressed OK as well would make
    // one typed attempt count as two failed logins. It is the OK of the page in use.
    current().ok->setDefault(true);
    setEnterButton(current().ok);
    frameWindow(Place::None);
    // The user from the switches goes into both pages, so it is there whichever page is on show,
    // and the cursor starts in the password field.
    if (switches.user) {
        for (auto *field : {m_plain.code, m_product.code})
            field->setText(*switches.user);
        setFields({current().password}, Escape::Closes);
    } else {
        setFields({current().code, current().password}, Escape::Closes);
    }
    if (switches.password)
        for (auto *field : {m_plain.password, m_product.password})
            field->setText(*switches.password);
    // Only the page on show loses its password row. The page was chosen above, so this hides the
    // right one.
    if (!m_service.passwordRequired()) {
        current().password->hide();
        current().passwordPrompt->hide();
    }
    // With "/AutoLogin" the window stays hidden and OK is pressed for the user; a refusal shows it.
    // Outside the named layouts nothing is pressed, and the window is shown so it stays usable.
    if (switches.autoLogin && namedLayout()) {
        // A failed automatic attempt falls through to exec(), with the fields already narrowed by
        // pressOk().
        pressOk();
        if (m_loggedIn)
            return true;
    }
    // Either closing button ends exec(). Only a successful pressOk() has set m_loggedIn.
    exec();
    return m_loggedIn;
}

} // namespace tarvo::access
