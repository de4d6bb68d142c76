/*
 * The add/change/delete form for one release-notes definition. The General tab holds the
 * description, the program, the release choice (latest, all, or one named), the output file and
 * the append flag. The Additional Text tab holds five templates; three of them can insert issue
 * placeholders at the cursor. build() creates the widgets and binds them to record fields. open()
 * fills the program tree before UpdateForm::open, then selects the record's program, loads its
 * releases and sets enabling. The file dialog and the placeholder menu can each be replaced
 * through static hooks shared by every form.
 */
#include "masterdata/ui/releasenotes/UpdateReleaseNotes.h"

#include "core/frame/FrameGlobals.h"
#include "core/lists/FillProgramTree.h"
#include "core/lists/FillReleaseList.h"
#include "core/placeholders/TemplateVariables.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace tarvo::masterdata::ui {

namespace {

// Empty until setFileChooser is called. While empty, askForFile uses the file dialog.
UpdateReleaseNotes::FileChooser &releaseNotesFileChooser()
{
    static UpdateReleaseNotes::FileChooser chooser;
    return chooser;
}

UpdateReleaseNotes::FieldPicker &fieldPicker()
{
    static UpdateReleaseNotes::FieldPicker picker;
    return picker;
}

// With no picker hook set, shows a menu of the placeholder names just below the button. Returns
// the chosen name, or an empty string if the menu is dismissed.
QString pickField(QWidget *button, const QStringList &placeholders)
{
    if (fieldPicker())
        return fieldPicker()(button, placeholders);
    QMenu menu(button);
    for (const QString &name : placeholders)
        menu.addAction(name);
    const QAction *chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    return chosen ? chosen->text() : QString();
}

// The working folder is saved and restored around the dialog, so whatever the dialog does to it is
// undone. Overwrite confirmation is off because the chosen file may later be appended to.
QString askForFile(QWidget *parent, const QString &current)
{
    if (releaseNotesFileChooser())
        return releaseNotesFileChooser()(parent, current);
    const QString folder = QDir::currentPath();
    const QString chosen = QFileDialog::getSaveFileName(parent, translated("Release Notes File..."), current,
                                                        translated("All Files") + QStringLiteral(" (*.*)"),
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    QDir::setCurrent(folder);
    return chosen;
}

// The colour of a 00BBGGRR value.
QColor colourOf(qint32 value)
{
    // The low byte is red, then green, then blue; e.g. 0x00336699 gives red 0x99, green 0x66, blue
    // 0x33.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

UpdateReleaseNotes::UpdateReleaseNotes(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateReleaseNotes"), session, QStringLiteral("ReleaseNotes"),
                 parent)
{
    build();
}

UpdateReleaseNotes::~UpdateReleaseNotes() = default;

void UpdateReleaseNotes::setFileChooser(FileChooser chooser)
{
    releaseNotesFileChooser() = std::move(chooser);
}

void UpdateReleaseNotes::setFieldPicker(FieldPicker picker)
{
    fieldPicker() = std::move(picker);
}

// Finds a template editor by object name, ignoring case; returns nullptr for an unknown name.
QPlainTextEdit *UpdateReleaseNotes::text(const QString &fieldName) const
{
    for (QPlainTextEdit *edit : m_texts)
        if (edit->objectName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return edit;
    return nullptr;
}

// Inserts the chosen placeholder at the start of the selection without replacing it, then puts the
// cursor just after it. E.g. "ab" with the cursor at 1 and a choice "XY" gives "aXYb" with the
// cursor at 3. A dismissed picker inserts nothing.
void UpdateReleaseNotes::selectField(QPlainTextEdit *edit, QWidget *button)
{
    if (!takeControls())
        return;
    // Placeholder names come from the Bugs file's layout. Without that file nothing is offered.
    data::FileManager *bugs = session().file(QStringLiteral("Bugs"));
    if (!bugs)
        return;
    const QString chosen = Text::clip(
        pickField(button, core::TemplateVariables::names(core::TemplateVariables::Issue, bugs->layoutPtr())));
    QTextCursor cursor = edit->textCursor();
    const int at = cursor.selectionStart();
    QString content = edit->toPlainText();
    content.insert(at, chosen);
    edit->setPlainText(content);
    cursor = edit->textCursor();
    cursor.setPosition(at + int(chosen.size()));
    edit->setTextCursor(cursor);
    edit->setFocus();
}

QString UpdateReleaseNotes::helpTopic()
{
    return QStringLiteral("Adding Updating Release Notes.htm");
}

void UpdateReleaseNotes::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateReleaseNotes"));
    auto *layout = new QVBoxLayout(window);
    m_sheet = new QTabWidget(window);
    m_sheet->setObjectName(QStringLiteral("SHEET1"));

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("TAB1"));
    auto *generalLayout = new QVBoxLayout(general);
    auto *top = new QFormLayout;
    auto *description = new QLineEdit(general);
    description->setObjectName(QStringLiteral("REN:DESCRIPTION"));
    top->addRow(translated("Description:"), description);
    generalLayout->addLayout(top);

    auto *group = new QGroupBox(translated("Generate Release Notes for..."), general);
    group->setObjectName(QStringLiteral("GROUP1"));
    auto *grid = new QFormLayout(group);
    m_program = new QComboBox(group);
    m_program->setObjectName(QStringLiteral("PRGLOC"));
    grid->addRow(translated("Program:"), m_program);
    m_latest = new QCheckBox(translated("Latest Release"), group);
    m_latest->setObjectName(QStringLiteral("REN:LATESTRELEASE"));
    m_all = new QCheckBox(translated("All Releases"), group);
    m_all->setObjectName(QStringLiteral("REN:ALLRELEASES"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(m_latest);
    checks->addWidget(m_all);
    checks->addStretch(1);
    grid->addRow(QString(), checks);
    m_release = new QComboBox(group);
    m_release->setObjectName(QStringLiteral("REN:RELEASE"));
    m_release->setEditable(true);
    grid->addRow(translated("Release:"), m_release);
    m_file = new QLineEdit(group);
    m_file->setObjectName(QStringLiteral("REN:RELEASENOTESFILE"));
    m_lookup = new QToolButton(group);
    m_lookup->setObjectName(QStringLiteral("LOOKUPFILE"));
    m_lookup->setText(QStringLiteral("..."));
    m_lookup->setIcon(QIcon::fromTheme(QStringLiteral("folder-open")));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_lookup);
    tarvo::ui::FormFrame::returnFocusAfter(m_lookup, m_file);
    grid->addRow(translated("Output File:"), fileRow);
    auto *append = new QCheckBox(translated("Append to File"), group);
    append->setObjectName(QStringLiteral("REN:APPENDTOFILE"));
    grid->addRow(QString(), append);
    generalLayout->addWidget(group);
    generalLayout->addStretch(1);
    m_sheet->addTab(general, translated("General"));

    auto *texts = new QWidget;
    texts->setObjectName(QStringLiteral("TAB2"));
    auto *textLayout = new QFormLayout(texts);
    // The order here is the tab's row order and the order of m_texts.
    const std::pair<const char *, const char *> textFields[] = {{"REN:FileHeader", "File Header:"},
                                                                {"REN:GroupHeader", "Group Header:"},
                                                                {"REN:Detail", "Detail:"},
                                                                {"REN:GroupFooter", "Group Footer:"},
                                                                {"REN:FileFooter", "File Footer:"}};
    // The file header and footer are written as typed, so only the others offer placeholders.
    const std::map<QString, const char *> pickers = {{QStringLiteral("REN:GroupHeader"), "B2"},
                                                     {QStringLiteral("REN:Detail"), "B3"},
                                                     {QStringLiteral("REN:GroupFooter"), "B4"}};
    for (const auto &[name, caption] : textFields) {
        auto *edit = new QPlainTextEdit(texts);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumHeight(48);
        m_texts.push_back(edit);
        const auto picker = pickers.find(QLatin1String(name));
        if (picker == pickers.end()) {
            textLayout->addRow(translated(caption), edit);
            continue;
        }
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        auto *select = new QPushButton(translated("Select field..."), texts);
        // The picker buttons take names B2 to B4. Auto-default is off so Enter in the form does
        // not press them.
        select->setObjectName(QLatin1String(picker->second));
        select->setAutoDefault(false);
        row->addWidget(select, 0, Qt::AlignTop);
        textLayout->addRow(translated(caption), row);
        connect(select, &QPushButton::clicked, this, [this, edit, select] { selectField(edit, select); });
    }
    m_sheet->addTab(texts, translated("Additional Text"));
    layout->addWidget(m_sheet, 1);

    window->resize(520, 440);
    setWindow(window);
    addButtonRow(helpTopic());
    setCaptions(QStringLiteral("Add Release Notes File..."), QStringLiteral("Change Release Notes File..."));

    // Record field names differ from the widgets' object names only in letter case.
    field(QStringLiteral("REN:Description"), description);
    field(QStringLiteral("REN:LatestRelease"), m_latest);
    field(QStringLiteral("REN:AllReleases"), m_all);
    field(QStringLiteral("REN:Release"), m_release);
    field(QStringLiteral("REN:ReleaseNotesFile"), m_file);
    field(QStringLiteral("REN:AppendToFile"), append);
    for (QPlainTextEdit *edit : m_texts)
        field(edit->objectName(), edit);

    // Connected last, so building and binding fire none of these handlers.
    connect(m_latest, &QCheckBox::toggled, this, &UpdateReleaseNotes::applyEnabling);
    connect(m_all, &QCheckBox::toggled, this, &UpdateReleaseNotes::applyEnabling);
    connect(m_program, &QComboBox::activated, this, &UpdateReleaseNotes::chooseProgram);
    connect(m_lookup, &QToolButton::clicked, this, &UpdateReleaseNotes::lookupFile);
    connect(m_sheet, &QTabWidget::currentChanged, this, &UpdateReleaseNotes::colourTextTab);
}

// Already open returns true. For Delete, no program tree or release list is loaded and the extra
// setup after UpdateForm::open is skipped.
bool UpdateReleaseNotes::open()
{
    if (isOpen())
        return true;
    const Request request = context().threadRequest();
    if (request != Request::Delete) {
        core::ProgramTreeQueue queue;
        const auto filled = core::FillProgramTree(
            session(), core::FrameGlobals::instance().secP(),
            [](const QString &text) { return translated(text); }, queue);
        m_programs = queue.rows();
        m_program->clear();
        for (const core::ProgramTreeQueueEntry &row : m_programs) {
            // Programs stand under the root row, sub-programs under their parents.
            const int depth = row.id > 0 ? int(std::abs(row.level)) : 0;
            m_program->addItem(QString(depth * 3, QLatin1Char(' ')) + row.prgName);
        }
        // A failed fill is reported, but the form still opens with whatever rows were queued.
        if (!filled)
            tarvo::data::showError(filled.error());
    }
    if (!UpdateForm::open())
        return false;
    if (request == Request::Delete)
        return true;
    const qint64 prgId = record().integer(QStringLiteral("REN:PrgID"));
    // No program is selected unless a row's id equals a positive REN:PrgID. If several match, the
    // last one wins.
    m_program->setCurrentIndex(-1);
    for (size_t i = 0; i < m_programs.size(); ++i)
        if (prgId > 0 && m_programs[i].id == prgId)
            m_program->setCurrentIndex(int(i));
    // The release list is filled for the record's program before showRecord puts the record's
    // values into the controls.
    fillReleases();
    showRecord();
    applyEnabling();
    colourTextTab();
    return true;
}

// Ignores an out-of-range row. A row with id 0 or below cannot be chosen: it beeps, clears the
// selection and clears both program fields.
void UpdateReleaseNotes::chooseProgram(int row)
{
    if (row < 0 || size_t(row) >= m_programs.size())
        return;
    const core::ProgramTreeQueueEntry &entry = m_programs[size_t(row)];
    if (entry.id <= 0) {
        Messages::beep(MessageIcon::Exclamation);
        m_program->setCurrentIndex(-1);
        record().setValue(QStringLiteral("REN:PrgID"), 0);
        record().setValue(QStringLiteral("REN:PRGNAME"), QString());
        m_program->setFocus();
    } else {
        record().setValue(QStringLiteral("REN:PrgID"), entry.id);
        record().setValue(QStringLiteral("REN:PRGNAME"), entry.prgName);
    }
    // Clearing the editable release box would lose the typed text, so it is saved and put back
    // after the refill.
    const QString typed = m_release->currentText();
    fillReleases();
    m_release->setCurrentText(typed);
}

// Lists the releases of the record's REN:PrgID. A failed fill is ignored and leaves the list
// empty.
void UpdateReleaseNotes::fillReleases()
{
    core::ReleaseQueue releases;
    (void)core::FillReleaseList(releases, qint32(record().integer(QStringLiteral("REN:PrgID"))), session());
    m_release->clear();
    for (const core::ReleaseQueueEntry &r : releases)
        m_release->addItem(Text::clip(r.release));
}

// Latest disables both All and the release box. All, when Latest is off, disables only the release
// box. Both stay disabled in view-only mode, and All also when it is denied.
void UpdateReleaseNotes::applyEnabling()
{
    const bool latest = m_latest->isChecked();
    m_all->setEnabled(!latest && !isViewOnly() && !isDenied(m_all->objectName()));
    const bool release = !latest && !m_all->isChecked();
    m_release->setEnabled(release && !isViewOnly());
}

// The dialog starts from the record's current file name. A chosen name is shown with the
// platform's separators.
void UpdateReleaseNotes::lookupFile()
{
    if (!takeControls())
        return;
    const QString chosen =
        askForFile(window(), Text::clip(record().text(QStringLiteral("REN:ReleaseNotesFile"))));
    // Cancelling keeps the name as it was typed.
    if (chosen.isEmpty())
        return;
    m_file->setText(QDir::toNativeSeparators(chosen));
}

// Tab 1, Additional Text, takes the configured tab colour while any template holds text and the
// colour is 0 or more. Otherwise an invalid QColor restores the default text colour.
void UpdateReleaseNotes::colourTextTab()
{
    bool any = false;
    for (const QPlainTextEdit *edit : m_texts)
        any = any || !edit->toPlainText().isEmpty();
    const qint32 colour = core::FrameGlobals::instance().tabColor();
    m_sheet->tabBar()->setTabTextColor(1, any && colour >= 0 ? colourOf(colour) : QColor());
}

} // namespace tarvo::masterdata::ui
