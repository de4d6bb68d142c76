/*
 * Lists the release-notes definitions in a tab page and lets the user add, change or delete them
 * through the UpdateReleaseNotes form. The Generate button writes the selected definition's
 * release notes. The constructor declares the list and its update procedure. open() builds the
 * window on first use and keeps Generate enabled only while a row is held. generate() reads the
 * held row's description and file name, asks for confirmation, and runs ReleaseNotesGenerator with
 * a per-issue placeholder filler, then reports how many records were written.
 */
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"

#include "core/frame/FrameUserSettings.h"
#include "core/placeholders/TemplateVariables.h"
#include "core/services/AccessServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameMdi.h"
#include "masterdata/releasenotes/ReleaseNotesGenerator.h"
#include "masterdata/ui/releasenotes/UpdateReleaseNotes.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// Builds one list column. Columns not of the file (ofTheFile false) are neither view fields nor
// sortable; the Program and Release columns below are passed false.
listext::ColumnDefinition column(const QString &field, const char *header, const char *picture, int width,
                                 bool ofTheFile = true)
{
    listext::ColumnDefinition c =
        listext::ColumnDefinition::of(field, QLatin1String(header), QLatin1String(picture), width);
    c.viewField = ofTheFile;
    c.sortable = ofTheFile;
    return c;
}

} // namespace

BrowseReleaseNotes::BrowseReleaseNotes(Context &context, data::Session &session, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseReleaseNotes"), parent), m_session(session)
{
    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?BROWSE:1");
    declaration.columns = {
        column(QStringLiteral("REN:DESCRIPTION"), "Description", "@s255", 160),
        column(ReleaseNotesRows::ProgramColumn, "Program", "@s250", 120, false),
        column(ReleaseNotesRows::ReleaseColumn, "Release", "@s35", 110, false),
        column(QStringLiteral("REN:RELEASENOTESFILE"), "File", "@s255", 220),
    };
    declaration.updateProcedure = UpdateReleaseNotes;
    declaration.watchedFiles = QStringLiteral("|ReleaseNotes|Programs|");
    // The rows object gets a translating callback, so texts it produces are translated the same
    // way as the window's captions.
    addList(std::move(declaration), std::make_unique<ReleaseNotesRows>(session, [](const QString &text) {
                return Translator::instance().translate(text);
            }));
    setUserIni(IniFile(core::FrameUserSettings::currentUserIniPath()));
    // For every request but Insert, the selected row must first be read into the ReleaseNotes
    // file. If that fails the thread answers Cancelled and `finished` is still called, so the
    // caller is never left waiting.
    setProcedure(UpdateReleaseNotes, [this](std::function<void()> finished) {
        const Request request = this->context().threadRequest();
        if (request != Request::Insert && !readSelected(m_session.file(QStringLiteral("ReleaseNotes")))) {
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        auto *form = new ui::UpdateReleaseNotes(this->context(), m_session);
        // After a completed Insert the list moves to the new row's id, so the user sees what was
        // just added.
        connect(form, &WindowManager::closed, this, [this, form](int response) {
            if (response == Response::Completed && form->request() == Request::Insert)
                followKey(form->record().rowId());
        });
        // `finished` runs when the modal form ends, whatever its response.
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
}

BrowseReleaseNotes::~BrowseReleaseNotes() = default;

// The list panel sits on the only tab page, and Generate joins the close/help button row.
// FrameMdi::addWindow receives the built content, and its return value becomes the window.
QWidget *BrowseReleaseNotes::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("Release Notes Generation"));
    content->setWindowIcon(QIcon::fromTheme(QStringLiteral("system-run")));
    auto *layout = new QVBoxLayout(content);
    auto *sheet = new QTabWidget(content);
    sheet->setObjectName(QStringLiteral("SHEET1"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB1"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(list().panel(), 1);
    sheet->addTab(page, translated("Description"));
    layout->addWidget(sheet, 1);

    m_generate = new QPushButton(translated("&Generate"), content);
    m_generate->setObjectName(QStringLiteral("Generate"));
    layout->addLayout(closeHelpRow(content, {m_generate}));
    content->resize(720, 360);
    return core::ui::FrameMdi::addWindow(content, context());
}

// Can be called again while open. The window is built only on the first call, so the help button
// is looked up once.
bool BrowseReleaseNotes::open()
{
    if (isOpen())
        return true;
    if (!window()) {
        setWindow(buildWindow());
        setHelp(window()->findChild<QPushButton *>(QStringLiteral("Help")), UpdateReleaseNotes::helpTopic());
    }
    if (!ListWindow::open())
        return false;
    // Generate is enabled only while the list holds a current row and the control is not denied.
    // The check runs on every list state change and once at once, so the button starts in the
    // right state.
    const auto follow = [this] {
        if (m_generate && !isDenied(m_generate->objectName()))
            m_generate->setEnabled(list().currentHeld() != nullptr);
    };
    connect(&list(), &listext::ui::BrowseList::stateChanged, this, follow);
    follow();
    return true;
}

void BrowseReleaseNotes::takeAccepted(const QString &controlName)
{
    // Maps accepted control names to actions. A name not in the table goes to ListWindow.
    static const tarvo::ui::AcceptedControl<BrowseReleaseNotes> controls[] = {
        {"Generate", [](BrowseReleaseNotes &w) { w.generate(); }},
        {"Close", [](BrowseReleaseNotes &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

void BrowseReleaseNotes::generate()
{
    // The release notes of the current row's entry, once its row is here.
    if (!list().currentHeld())
        return;
    const QString description = Text::clip(list().currentValue(QStringLiteral("REN:DESCRIPTION")).toString());
    const QString fileName =
        Text::clip(list().currentValue(QStringLiteral("REN:RELEASENOTESFILE")).toString());
    // "No" is the default button, so pressing Enter does not start generation.
    if (Messages::show(translated("Are you sure you want to generate the release notes?"),
                       QStringLiteral("Tarvo"), MessageIcon::Question, Button::Yes | Button::No,
                       Button::No) != Button::Yes)
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Each issue's text is filled from that issue alone.
    core::PlaceholderSources sources = core::PlaceholderSources::forIssue(m_session, data::Record());
    ReleaseNotesGenerator generator(m_session, [&sources](const data::Record &issue, const QString &text) {
        sources.issue = issue;
        return core::TemplateVariables::fill(core::TemplateVariables::Issue, text, sources);
    });
    const Result<int> run = generator.generate(description);
    // The cursor is restored before any message box, so no dialog shows a wait cursor.
    QApplication::restoreOverrideCursor();
    if (run && *run == 0) {
        // Not a success to report: the file holds no issue, most often because none has this
        // release as its "fixed in" release or none has release notes.
        Messages::beep(MessageIcon::Exclamation);
        Messages::show(translated("No issue of this selection has release notes.") + QLatin1Char('|') +
                           translated("The file holds only its header and footer:") + QLatin1Char(' ') +
                           fileName,
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        return;
    }
    // A positive count, e.g. 12, is shown as "12 records written."
    if (run) {
        Messages::beep(MessageIcon::Asterisk);
        Messages::show(translated("Release Notes Generation successful.") + QStringLiteral("||") +
                           QString::number(*run) + QLatin1Char(' ') + translated("records written."),
                       QStringLiteral("Tarvo"), MessageIcon::Information);
        return;
    }
    // On failure the error's code is appended in parentheses to the message.
    Messages::beep(MessageIcon::Exclamation);
    tarvo::data::showError(run.error(), translated("Release Notes Generation stopped due to an error.") +
                                            QStringLiteral(" (") + QString::number(run.error().code) +
                                            QLatin1Char(')'));
}

} // namespace tarvo::masterdata::ui
