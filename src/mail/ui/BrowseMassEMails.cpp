/*
 * Lists the MassEMails file by description in sortable columns and offers Change, Duplicate and
 * Send for the highlighted row. The constructor declares the list and a change procedure that
 * reads the selected row into the file buffer before opening UpdateMassEMails. open builds the
 * window once and keeps Send and Duplicate in step with the list through follow. Send and
 * Duplicate both start by reading the selected row into the buffer. Send then hands the row's ID
 * to the process-wide starter, while Duplicate inserts a renamed copy and moves the list to it.
 */
#include "mail/ui/BrowseMassEMails.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "core/ui/frame/FrameMdi.h"
#include "listext/ViewRowSource.h"
#include "mail/MailSettings.h"
#include "mail/ui/SendMassEMails.h"
#include "mail/ui/UpdateMassEMails.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// A copy's description is cut to this length after "Copy of" is put in front of it.
constexpr int kDescriptionLength = 255;

// Every column built through this helper is sortable.
listext::ColumnDefinition column(const char *field, const char *header, const char *picture, int width)
{
    listext::ColumnDefinition c = listext::ColumnDefinition::of(QLatin1String(field), QLatin1String(header),
                                                                QLatin1String(picture), width);
    c.sortable = true;
    return c;
}

// A function-local static, so a starter set once through setStarter applies to every window; while
// it is empty, send falls back to startRun.
BrowseMassEMails::Starter &starter()
{
    static BrowseMassEMails::Starter s;
    return s;
}

// The run of a mass e-mail in a window of its own context.
void startRun(qint32 massMailId)
{
    // Mail settings come from the program's settings record; when they cannot be read, the error
    // is shown and no run starts.
    auto settings = MailSettings::read(core::SettingsRecord::instance().values(), core::Services::access());
    if (!settings) {
        tarvo::data::showError(settings.error());
        return;
    }
    const data::Dictionary *dictionary = core::TarvoData::dictionary();
    // Without a loaded dictionary, no run starts and nothing is shown.
    if (!dictionary)
        return;
    Result<int> started =
        ContextRegistry::instance().start([dictionary, massMailId, s = *settings](Context &context) {
            auto *window = new SendMassEMails(context, *dictionary, massMailId, s);
            // A window that fails to open is deleted later rather than left behind.
            if (!window->open())
                window->deleteLater();
        });
    // A context that cannot be started reports its error here.
    if (!started)
        tarvo::data::showError(started.error());
}

} // namespace

BrowseMassEMails::BrowseMassEMails(Context &context, data::Session &session, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseMassEMails"), parent), m_session(session)
{
    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?BROWSE:1");
    declaration.columns = {
        column("MEM:DESCRIPTION", "Description", "@s255", 180),
        column("MEM:PRGNAME", "Program", "@s250", 120),
        column("MEM:FORMAT", "Format", "@s35", 50),
        column("MEM:SUBJECT", "Subject", "@s255", 200),
    };
    declaration.updateProcedure = UpdateMassEMails;
    declaration.watchedFiles = QStringLiteral("|MassEMails|");
    data::FileManager *file = session.file(QStringLiteral("MassEMails"));
    addList(std::move(declaration),
            std::make_unique<listext::ViewRowSource>(*file, QStringLiteral("KeyDescription")));
    setUserIni(IniFile(core::FrameUserSettings::currentUserIniPath()));
    // For any request but Insert, the row must be read into the buffer first; a failed read
    // answers Cancelled and calls finished at once.
    setProcedure(UpdateMassEMails, [this](std::function<void()> finished) {
        const Request request = this->context().threadRequest();
        if (request != Request::Insert && !readSelected(m_session.file(QStringLiteral("MassEMails")))) {
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        auto *form = new ui::UpdateMassEMails(this->context(), m_session);
        // After a completed Insert, the list follows the new record's row.
        connect(form, &WindowManager::closed, this, [this, form](int response) {
            if (response == Response::Completed && form->request() == Request::Insert)
                followKey(form->record().rowId());
        });
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
}

BrowseMassEMails::~BrowseMassEMails() = default;

void BrowseMassEMails::setStarter(Starter s)
{
    starter() = std::move(s);
}

QWidget *BrowseMassEMails::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("Mass EMails"));
    content->setWindowIcon(QIcon::fromTheme(QStringLiteral("mail-send")));
    auto *layout = new QVBoxLayout(content);
    auto *sheet = new QTabWidget(content);
    sheet->setObjectName(QStringLiteral("SHEET1"));
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(list().panel(), 1);
    sheet->addTab(page, translated("Description"));
    layout->addWidget(sheet, 1);

    m_duplicate = new QPushButton(translated("Duplicate selected Mass EMail"), content);
    m_duplicate->setObjectName(QStringLiteral("Duplicate"));
    m_send = new QPushButton(translated("&Send"), content);
    m_send->setObjectName(QStringLiteral("Send"));
    layout->addLayout(closeHelpRow(content, {m_duplicate.data(), m_send.data()}));
    // The list's context menu presses Send too.
    QTableView *view = list().view();
    auto *sendAction = new QAction(translated("&Send"), view);
    view->addAction(sendAction);
    connect(sendAction, &QAction::triggered, this, [this] {
        if (m_send && m_send->isEnabled())
            send();
    });
    content->resize(760, 380);
    return core::ui::FrameMdi::addWindow(content, context());
}

bool BrowseMassEMails::open()
{
    if (isOpen())
        return true;
    if (!window()) {
        setWindow(buildWindow());
        setHelp(window()->findChild<QPushButton *>(QStringLiteral("Help")),
                QStringLiteral("BrowseMassEMails.htm"));
    }
    if (!ListWindow::open())
        return false;
    // follow runs on every list state change and once right away, so the buttons start in the
    // right state.
    connect(&list(), &listext::ui::BrowseList::stateChanged, this, &BrowseMassEMails::follow);
    follow();
    return true;
}

void BrowseMassEMails::follow()
{
    // Send and Duplicate need a row; a Send the user's rights refuse stays off.
    const bool row = list().currentRow() >= 0;
    if (m_send)
        m_send->setEnabled(row && !isDenied(m_send->objectName()));
    if (m_duplicate)
        m_duplicate->setEnabled(row);
}

void BrowseMassEMails::takeAccepted(const QString &controlName)
{
    // Controls are matched by object name; a name not in this table goes to the base window.
    static const tarvo::ui::AcceptedControl<BrowseMassEMails> controls[] = {
        {"Send", [](BrowseMassEMails &w) { w.send(); }},
        {"Duplicate", [](BrowseMassEMails &w) { w.duplicate(); }},
        {"Close", [](BrowseMassEMails &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

void BrowseMassEMails::send()
{
    // The selected row is read into the MassEMails buffer, and its ID is what the run is started
    // with.
    if (!readSelected(m_session.file(QStringLiteral("MassEMails"))))
        return;
    const qint32 id =
        qint32(m_session.file(QStringLiteral("MassEMails"))->buffer().integer(QStringLiteral("ID")));
    Messages::beep(MessageIcon::Exclamation);
    // No is the default button, so pressing Enter on the question does not send the mail.
    if (Messages::show(translated(QStringLiteral("Are you sure you want to send this Mass EMail?")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation, Button::Yes | Button::No,
                       Button::No) != Button::Yes)
        return;
    // A starter set through setStarter takes the place of the real run.
    if (starter())
        starter()(id);
    else
        startRun(id);
}

void BrowseMassEMails::duplicate()
{
    if (!readSelected(m_session.file(QStringLiteral("MassEMails"))))
        return;
    data::FileManager *file = m_session.file(QStringLiteral("MassEMails"));
    // A new record with every field of the selected one but its number.
    const data::Record &source = file->buffer();
    // The copy is a fresh record from the file, so it has the file's layout before fields are
    // copied across by position.
    data::Record copy = file->newRecord();
    for (int i = 0; i < copy.layout().fieldCount(); ++i)
        copy.setValue(i, source.value(i));
    // The ID is reset, so the copy does not carry the selected record's number.
    copy.setValue(QStringLiteral("ID"), 0);
    // For example, "Spring offer" becomes "Copy of Spring offer" in the user's language. The whole
    // string is then cut to 255 characters, so a long description loses its end.
    copy.setValue(QStringLiteral("DESCRIPTION"),
                  QString(translated(QStringLiteral("Copy of")) + QLatin1Char(' ') +
                          Text::clip(copy.text(QStringLiteral("DESCRIPTION"))))
                      .left(kDescriptionLength));
    // A failed insert shows its error and leaves the list where it was.
    if (auto inserted = file->insert(copy); !inserted) {
        showError(inserted.error());
        return;
    }
    // The list is refreshed onto the copy's row id, so the new record is highlighted.
    if (auto shown = list().refresh(copy.rowId()); !shown)
        showError(shown.error());
}

} // namespace tarvo::mail::ui
