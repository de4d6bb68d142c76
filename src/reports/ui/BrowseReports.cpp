/*
 * Lists the report definitions of the request's type, filtered on PRN:TYPE, with buttons to move,
 * duplicate, design and print the selected one, and the selection's notes below. Opening the list
 * writes the type and resets the selected sort in ReportGlobals, and each change of selection
 * updates the sort and the buttons. The definition form reads both values. Insert and change run
 * the UpdateReport form modally through the list's update procedure, and the close-after-print
 * check box is kept in the user's ini file.
 */
#include "reports/ui/BrowseReports.h"

#include "core/frame/FrameGlobals.h"
#include "core/services/IssueServices.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "listext/ViewRowSource.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "reports/PrintReportCall.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportGlobals.h"
#include "reports/ui/DuplicateReport.h"
#include "reports/ui/UpdateReport.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvo::reports::ui {

namespace {

// Section and key in the user's ini file of the close-after-print choice.
const QString ReportsSection = QStringLiteral("BrowseReports");
const QString CloseKey = QStringLiteral("Close");

QIcon printerSetupIcon()
{
    return QIcon::fromTheme(QStringLiteral("document-print"));
}

// Auto-default is off, so a button that takes focus does not take over Enter from the Print
// button, which is made the default.
QPushButton *sideButton(QWidget *parent, const char *name, const char *caption, const char *icon)
{
    auto *button = new QPushButton(translated(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    button->setAutoDefault(false);
    return button;
}

} // namespace

BrowseReports::BrowseReports(Context &context, data::Session &session, core::ReportRequest request,
                             const QString &userIni, QObject *parent)
    : ListWindow(context, QStringLiteral("BrowseReports"), parent), m_session(session),
      m_request(std::move(request)), m_userIni(userIni)
{
    // The stored number of the list's type; the same value goes into ReportGlobals when the list
    // opens.
    const qint32 type = core::storedReportType(ReportDefinitions::listType(m_request.type));
    data::FileManager &file = *session.file(ReportDefinitions::Label);
    // A failed open is shown but the list is still built.
    if (auto opened = file.open(); !opened)
        showError(opened.error());
    auto source = std::make_unique<listext::ViewRowSource>(file, QStringLiteral("PRN:KeyTypeSort"));
    if (auto r = source->setBaseFilter(QStringLiteral("PRN:TYPE = %1").arg(type)); !r)
        showError(r.error());

    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?Browse:1");
    declaration.updateProcedure = UpdateReportProcedure;
    declaration.watchedFiles = QStringLiteral("|Print|");
    declaration.locator = false;
    auto column = [](const QString &field, const char *header, const char *picture, int width) {
        listext::ColumnDefinition c =
            listext::ColumnDefinition::of(field, QLatin1String(header), QLatin1String(picture), width);
        c.sortable = false;
        return c;
    };
    // This column shows only an icon, which the decorator sets when the stored value is not zero.
    listext::ColumnDefinition printerSetup = column(QStringLiteral("PRN:PRINTERSETUP"), "", "@n3", 24);
    printerSetup.icon = true;
    // The type text is not a stored field; the decorator fills it with the translated print type
    // of each row.
    listext::ColumnDefinition typeText = column(TypeColumn, "Type", "@s10", 90);
    typeText.viewField = false;
    declaration.columns = {printerSetup,
                           column(QStringLiteral("PRN:DESCRIPTION"), "Description", "@s255", 220), typeText,
                           column(QStringLiteral("PRN:OUTPUT"), "Output", "@s35", 80)};
    listext::ui::BrowseList &browse = addList(std::move(declaration), std::move(source));
    // The output column shows the translated output word, not the stored one.
    browse.model().setRowDecorator([&browse](const listext::SourceRow &row) {
        listext::ui::RowLook look;
        look.values[TypeColumn] = translated(ReportDefinitions::printTypeText(
            browse.model().fieldValue(row, QStringLiteral("PRN:PRINTTYPE")).toLongLong()));
        look.values[QStringLiteral("PRN:OUTPUT")] = translated(ReportDefinitions::outputWord(
            browse.model().fieldValue(row, QStringLiteral("PRN:OUTPUT")).toString()));
        if (browse.model().fieldValue(row, QStringLiteral("PRN:PRINTERSETUP")).toInt() != 0)
            look.icons[QStringLiteral("PRN:PRINTERSETUP")] = printerSetupIcon();
        return look;
    });
    setUserIni(IniFile(userIni));

    // Change and delete first read the selected row and cancel when it cannot be read. Insert
    // starts from no row. After a completed insert the list moves to the new row. finished is
    // called when the form closes, whatever its answer.
    setProcedure(UpdateReportProcedure, [this](std::function<void()> finished) {
        const Request request = this->context().threadRequest();
        if (request != Request::Insert && !readSelected(m_session.file(ReportDefinitions::Label))) {
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        auto *form =
            new UpdateReport(this->context(), m_session, QString(), m_request.issue.value_or(data::Record()));
        connect(form, &WindowManager::closed, this, [this, form](int response) {
            if (response == Response::Completed && form->request() == Request::Insert)
                followKey(form->record().rowId());
        });
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
}

BrowseReports::~BrowseReports() = default;

QWidget *BrowseReports::buildWindow()
{
    auto *content = new QWidget;
    content->setObjectName(procedureName());
    content->setWindowTitle(translated("Reports"));
    content->setWindowIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    auto *layout = new QVBoxLayout(content);

    auto *middle = new QHBoxLayout;
    middle->addWidget(list().panel(), 1);
    auto *side = new QVBoxLayout;
    // The names are the control names that followSelection enables and takeAccepted dispatches on.
    const std::tuple<const char *, const char *, const char *> sideButtons[] = {
        {"UP", "Move report up", "go-up"},
        {"DOWN", "Move report down", "go-down"},
        {"Dup", "Duplicate selected report", "edit-copy"},
        {"Layout", "Report Designer", "document-edit"},
    };
    for (const auto &[name, caption, icon] : sideButtons) {
        QPushButton *b = sideButton(content, name, caption, icon);
        side->addWidget(b);
        acceptOn(b);
    }
    side->addStretch(1);
    middle->addLayout(side);
    layout->addLayout(middle, 1);

    auto *notesLabel = new QLabel(translated("Notes:"), content);
    m_notes = new QPlainTextEdit(content);
    m_notes->setObjectName(QStringLiteral("PRN:Notes"));
    m_notes->setReadOnly(true);
    m_notes->setMaximumHeight(70);
    notesLabel->setBuddy(m_notes);
    layout->addWidget(notesLabel);
    layout->addWidget(m_notes);

    auto *bottom = new QHBoxLayout;
    m_closeAfter = new QCheckBox(translated("Close Window after Printing"), content);
    m_closeAfter->setObjectName(QStringLiteral("CLOSE:2"));
    bottom->addWidget(m_closeAfter);
    bottom->addStretch(1);
    // The name "DRUCKE" ties this button to the print action in takeAccepted and to the selection
    // check.
    QPushButton *printButton = sideButton(content, "DRUCKE", "&Print", "document-print");
    printButton->setDefault(true);
    QPushButton *closeButton = sideButton(content, "Close", "&Close", "window-close");
    // Help takes no accept action; open gives it the help page.
    QPushButton *help = sideButton(content, "Help", "&Help", "help-contents");
    for (QPushButton *b : {printButton, closeButton}) {
        bottom->addWidget(b);
        acceptOn(b);
    }
    bottom->addWidget(help);
    layout->addLayout(bottom);
    content->resize(720, 420);
    return content;
}

QPushButton *BrowseReports::button(const QString &name) const
{
    return window() ? window()->findChild<QPushButton *>(name) : nullptr;
}

// Opening an open list changes nothing. Otherwise the globals are written before the list opens,
// so the definition form sees this list's type and no selected sort. The window is built only the
// first time.
bool BrowseReports::open()
{
    if (isOpen())
        return true;
    ReportGlobals &globals = ReportGlobals::instance();
    globals.typeLoc = core::storedReportType(ReportDefinitions::listType(m_request.type));
    globals.selectedSort = 0;
    if (!window()) {
        setWindow(buildWindow());
        setHelp(button(QStringLiteral("Help")), QStringLiteral("PrintingReports.htm"));
    }
    if (!ListWindow::open())
        return false;
    // The box starts unchecked when the ini file has no value.
    m_closeAfter->setChecked(
        IniFile(m_userIni).value(ReportsSection, CloseKey, QStringLiteral("0")).toInt() != 0);
    // Only clicks by the user write the choice back; the setChecked above does not.
    connect(m_closeAfter, &QCheckBox::clicked, this, [this](bool on) {
        (void)IniFile(m_userIni).setValue(ReportsSection, CloseKey,
                                          on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    if (QMenu *popup = list().xplore().popup()) {
        popup->addSeparator();
        QAction *printItem = popup->addAction(translated("&Print"));
        printItem->setObjectName(QStringLiteral("PopupPrint"));
        connect(printItem, &QAction::triggered, this, &BrowseReports::print);
    }
    connect(&list(), &listext::ui::BrowseList::stateChanged, this, &BrowseReports::followSelection);
    followSelection();

    // The key features' first demonstration shows how a report is changed.
    core::FrameGlobals &frameGlobals = core::FrameGlobals::instance();
    // The demonstration flag is cleared first, so it runs once. The click waits for the event
    // loop, so the window is shown first, and it happens only if the Change button is enabled.
    if (frameGlobals.demoFeature() == 1) {
        frameGlobals.setDemoFeature(0);
        QTimer::singleShot(0, this, [this] {
            if (QPushButton *change = list().button(Request::Change); change && change->isEnabled())
                change->click();
        });
    }
    return true;
}

// Called on every state change of the list.
void BrowseReports::followSelection()
{
    // A row whose page is still to come is no report yet: its buttons wait for it.
    ReportGlobals::instance().selectedSort =
        qint32(list().currentValue(QStringLiteral("PRN:SORT")).toLongLong());
    QString notes;
    // With no current row the notes become empty.
    if (const qint64 key = list().currentKey(); key > 0) {
        data::FileManager *file = m_session.file(ReportDefinitions::Label);
        data::Record record = file->newRecord();
        if (file->fetchRow(key, record))
            notes = record.text(QStringLiteral("PRN:Notes"));
    }
    // The text is replaced only when it differs.
    if (m_notes && m_notes->toPlainText() != notes)
        m_notes->setPlainText(notes);
    // The buttons need a held row, and a button the user is denied stays disabled.
    const bool any = list().currentHeld() != nullptr;
    for (const char *name : {"UP", "DOWN", "Dup", "Layout", "DRUCKE"})
        if (QPushButton *b = button(QLatin1String(name)))
            b->setEnabled(any && !isDenied(b->objectName()));
}

// Names outside the table go to the list window's own handling.
void BrowseReports::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<BrowseReports> controls[] = {
        {"UP", [](BrowseReports &w) { w.moveSelected(-1); }},
        {"DOWN", [](BrowseReports &w) { w.moveSelected(1); }},
        {"Dup", [](BrowseReports &w) { w.duplicate(); }},
        {"Layout", [](BrowseReports &w) { w.design(); }},
        {"DRUCKE", [](BrowseReports &w) { w.print(); }},
        {"Close", [](BrowseReports &w) { (void)w.close(); }},
    };
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        ListWindow::takeAccepted(controlName);
}

// A move that reports it could not move beeps; a move that fails outright does not. Either way the
// list is refreshed at the same row.
void BrowseReports::moveSelected(int step)
{
    const qint64 key = list().currentKey();
    if (key <= 0)
        return;
    auto moved = ReportDefinitions(m_session).move(ReportGlobals::instance().typeLoc, key, step);
    if (moved && !*moved)
        Messages::beep(MessageIcon::Exclamation);
    (void)list().refresh(key);
}

// After the dialog the list goes to the added row, or stays where it was when none was added.
void BrowseReports::duplicate()
{
    if (!readSelected(m_session.file(ReportDefinitions::Label)))
        return;
    auto *dialog = new DuplicateReport(context(), m_session, m_request.issue.value_or(data::Record()));
    connect(dialog, &WindowManager::closed, this, [this, dialog](int) {
        if (dialog->addedRow() > 0)
            (void)list().refresh(dialog->addedRow());
        else
            (void)list().refresh();
    });
    dialog->openModal(window(), [](int) {});
}

// The key is taken before the designer runs, so the refresh returns to the same row.
void BrowseReports::design()
{
    if (!readSelected(m_session.file(ReportDefinitions::Label)))
        return;
    const qint64 key = list().currentKey();
    // A designer that did not open changed nothing to show: the job said why.
    if (!PrintReportCall::run(context(), m_session, PrintReportCall::Mode::Design, m_request))
        return;
    (void)list().refresh(key);
}

void BrowseReports::print()
{
    if (!readSelected(m_session.file(ReportDefinitions::Label)))
        return;
    // An issues report prints tagged issues, so without any tagged issue it stops before the job
    // starts.
    if (m_request.type == core::ReportType::Issues && core::Services::issues()->taggedIssues().empty()) {
        Messages::beep(MessageIcon::Information);
        Messages::show(translated("You have to tag the records that should be printed."),
                       QStringLiteral("Tarvo"), MessageIcon::Information);
        return;
    }
    // After a print that stopped the list stays open, whatever the user chose for after printing:
    // the job said why, and the user may print again.
    if (!PrintReportCall::run(context(), m_session, PrintReportCall::Mode::Print, m_request))
        return;
    // The list closes only after a print that went through, and only when the box is checked.
    if (m_closeAfter && m_closeAfter->isChecked())
        (void)close();
}

} // namespace tarvo::reports::ui
