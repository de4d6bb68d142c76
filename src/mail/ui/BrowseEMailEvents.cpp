/*
 * Shows the e-mail notification rules from the EMailEvents file as a sortable list ordered by
 * KeyDescription, in a tabbed MDI window with Print, Close and Help. A row decorator adds a
 * category icon, translates record events and colours the mail columns by priority. Insert, change
 * and delete requests go through the UpdateEMailEvents procedure, which opens the rule form
 * modally and, after a completed insert, moves the list to the new record. The window is built on
 * the first open; Print sends the rows to the report service and then refreshes the list.
 */
#include "mail/ui/BrowseEMailEvents.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/AccessServices.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameMdi.h"
#include "listext/ViewRowSource.h"
#include "mail/MailPriorityWords.h"
#include "mail/NotificationEvents.h"
#include "mail/ui/MailFormLook.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// The icon column is not a field of the file (viewField is false): its text is blanked in the row
// decorator and only its icon is shown.
const QString kIconColumn = QStringLiteral("CategoryIcon");

listext::ColumnDefinition column(const QString &field, const char *header, const char *picture, int width)
{
    listext::ColumnDefinition c =
        listext::ColumnDefinition::of(field, QLatin1String(header), QLatin1String(picture), width);
    c.sortable = true;
    return c;
}

} // namespace

BrowseEMailEvents::BrowseEMailEvents(Context &context, data::Session &session, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseEMailEvents"), parent), m_session(session)
{
    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?BROWSE:1");
    listext::ColumnDefinition icon =
        listext::ColumnDefinition::of(kIconColumn, QString(), QStringLiteral("@s1"), 16);
    icon.icon = true;
    icon.viewField = false;
    icon.description = translated("Category");
    declaration.columns = {
        icon,
        column(QStringLiteral("EME:DESCRIPTION"), "Description", "@s255", 160),
        column(QStringLiteral("EME:EVENTFIELD"), "Event", "@s255", 140),
        column(QStringLiteral("EME:EVENTVALUE"), "Value", "@s255", 80),
        column(QStringLiteral("EME:EMAILADDRESS"), "To...", "@s255", 120),
        column(QStringLiteral("EME:EMAILCC"), "Cc...", "@s255", 80),
        column(QStringLiteral("EME:EMAILSUBJECT"), "Subject", "@s255", 160),
    };
    declaration.updateProcedure = UpdateEMailEvents;
    auto rules = std::make_unique<listext::ViewRowSource>(*session.file(QStringLiteral("EMailEvents")),
                                                          QStringLiteral("KeyDescription"));
    // Ownership moves into the list with addList; m_rules keeps a pointer to it so that print can
    // read its rows.
    m_rules = rules.get();
    addList(std::move(declaration), std::move(rules));
    setUserIni(IniFile(core::FrameUserSettings::currentUserIniPath()));
    setProcedure(UpdateEMailEvents, [this](std::function<void()> finished) {
        const Request request = this->context().threadRequest();
        // Every request except Insert needs the selected record read into the file buffer; if that
        // fails the request ends as Cancelled, and finished is still called so the caller's
        // continuation runs.
        if (request != Request::Insert && !readSelected(m_session.file(QStringLiteral("EMailEvents")))) {
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        auto *form = new ui::UpdateEMailEvents(this->context(), m_session);
        // The list follows only a completed insert, by the new record's row id; a completed change
        // keeps the current position.
        connect(form, &WindowManager::closed, this, [this, form](int response) {
            if (response == Response::Completed && form->request() == Request::Insert)
                followKey(form->record().rowId());
        });
        // finished runs when the form closes, however it closes.
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
    list().model().setRowDecorator([this](const listext::SourceRow &row) {
        const listext::ui::BrowseListModel &model = list().model();
        listext::ui::RowLook look;
        // The icon column's value is set to empty, so no text shows beside the icon.
        look.values[kIconColumn] = QString();
        const QIcon category =
            MailFormLook::categoryIcon(model.fieldValue(row, QStringLiteral("EME:CATEGORY")).toInt());
        if (!category.isNull())
            look.icons[kIconColumn] = category;
        // The record events are shown in the user's language, as the rule's form offers them.
        const QString event = Text::clip(model.fieldValue(row, QStringLiteral("EME:EVENTFIELD")).toString());
        // Only record events are translated; any other event value is shown as stored.
        if (NotificationEvents::isRecordEvent(event))
            look.values[QStringLiteral("EME:EVENTFIELD")] = translated(event);
        // The mail's columns: "Normal" keeps the list's colours; "Low" is grey, "High" red and any
        // other word black.
        const int colour = MailPriorityWords::colourOf(
            Text::clip(model.fieldValue(row, QStringLiteral("EME:EMAILPRIORITY")).toString()));
        // A negative colour keeps the list's own colours; any other value applies only to the
        // three mail columns named below.
        if (colour >= 0) {
            look.colors = {colour, -1, -1, colour};
            look.coloredFields = {QStringLiteral("EME:EMAILADDRESS"), QStringLiteral("EME:EMAILCC"),
                                  QStringLiteral("EME:EMAILSUBJECT")};
        }
        return look;
    });
}

BrowseEMailEvents::~BrowseEMailEvents() = default;

QWidget *BrowseEMailEvents::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("EMail Notification"));
    content->setWindowIcon(QIcon::fromTheme(QStringLiteral("mail-message-new")));
    auto *layout = new QVBoxLayout(content);
    auto *sheet = new QTabWidget(content);
    sheet->setObjectName(QStringLiteral("SHEET1"));
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(list().panel(), 1);
    sheet->addTab(page, translated("Description"));
    layout->addWidget(sheet, 1);
    m_print = new QPushButton(translated("&Print"), content);
    m_print->setObjectName(QStringLiteral("Print"));
    // Marked so that Print stays usable while the window is in view mode.
    m_print->setProperty(KeepInViewMode, true);
    layout->addLayout(closeHelpRow(content, {m_print}));
    content->resize(860, 380);
    // The content is handed to the MDI frame, which returns the widget that becomes this window.
    return core::ui::FrameMdi::addWindow(content, context());
}

bool BrowseEMailEvents::open()
{
    if (isOpen())
        return true;
    // The window is built only on the first open; later opens reuse it, and Help is linked once.
    if (!window()) {
        setWindow(buildWindow());
        setHelp(window()->findChild<QPushButton *>(QStringLiteral("Help")),
                QStringLiteral("EMail Notification.htm"));
    }
    return ListWindow::open();
}

void BrowseEMailEvents::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<BrowseEMailEvents> controls[] = {
        {"Print", [](BrowseEMailEvents &w) { w.print(); }},
        {"Close", [](BrowseEMailEvents &w) { (void)w.close(); }},
    };
    // Names other than Print and Close go to the base class.
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

void BrowseEMailEvents::print()
{
    // With no report service, nothing is printed, but the list is refreshed all the same.
    if (core::ReportServices *reports = core::Services::reports())
        reports->browseReports(context().number(), core::ReportRequest(core::ReportType::NotificationRules,
                                                                       m_rules->reportRows()));
    (void)list().refresh();
}

} // namespace tarvo::mail::ui
