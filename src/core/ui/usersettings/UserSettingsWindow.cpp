/*
 * Edits the per-user settings in the user ini on four tabs. open reads UserSettingsValues into
 * m_atOpen and show copies them into the widgets. values() starts from m_atOpen and overwrites
 * only the fields that have widgets. ok writes the result, sets the tab colour in FrameGlobals,
 * posts change events to the issue browse and closes with Response::Completed. The folder and
 * colour pickers are function members, so setDialogs can replace the Qt dialogs. All instances
 * share one RunOnce slot.
 */
#include "core/ui/usersettings/UserSettingsWindow.h"

#include "core/frame/FrameGlobals.h"
#include "core/ui/frame/FrameDialog.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/RunOnce.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// Builds a check box whose object name identifies it among the window's controls.
QCheckBox *check(const QString &name, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(name);
    return box;
}

// A group of radio buttons whose ids are the stored values.
QButtonGroup *options(QGroupBox *group, const QString &name,
                      const std::vector<std::pair<int, QString>> &choices)
{
    // The group box takes the name; each radio is named by the name plus its value, for example
    // "ColorMode4".
    group->setObjectName(name);
    auto *buttons = new QButtonGroup(group);
    auto *layout = new QVBoxLayout(group);
    // Each radio's button id is its stored value, so checkedId() returns the value directly, or -1
    // while no radio is checked.
    for (const auto &[value, caption] : choices) {
        auto *radio = new QRadioButton(caption);
        radio->setObjectName(QStringLiteral("%1%2").arg(name).arg(value));
        buttons->addButton(radio, value);
        layout->addWidget(radio);
    }
    return buttons;
}

void choose(QButtonGroup *group, int value, int fallback)
{
    // A value without a button falls back: colour mode 7 checks button 1. If the fallback is
    // missing too, the group stays as it was.
    QAbstractButton *button = group->button(value);
    if (!button)
        button = group->button(fallback);
    if (button)
        button->setChecked(true);
}

QColor colourOf(qint32 bgr)
{
    // The int holds red in the low byte, then green, then blue; higher bits are ignored. 0x0000FF
    // gives red (255,0,0), and 0xFF0000 gives blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

qint32 bgrOf(const QColor &colour)
{
    // Inverse of colourOf: red (255,0,0) gives 0x0000FF. Alpha is dropped.
    return qint32(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
}

} // namespace

UserSettingsWindow::UserSettingsWindow(Context &context, QString userIniPath, QStringList profiles,
                                       bool mailCommand)
    : WindowManager(context, QStringLiteral("UserSettings")), m_userIniPath(std::move(userIniPath)),
      m_mailCommand(mailCommand)
{
    // All instances share the static slot from runOnce().
    setRunOnce(&runOnce());
    // The real Qt pickers are the defaults; setDialogs can replace them.
    m_folderDialog = [](QWidget *parent, const QString &title, const QString &folder) {
        return QFileDialog::getExistingDirectory(parent, title, folder);
    };
    m_colourDialog = [](QWidget *parent, const QColor &current) {
        return QColorDialog::getColor(current, parent, translated(QStringLiteral("Select color...")));
    };
    auto *dialog = frameDialog();
    dialog->setObjectName(QStringLiteral("UserSettings"));
    dialog->setWindowTitle(QStringLiteral("User Settings"));
    dialog->setMinimumWidth(640);
    auto *rows = new QVBoxLayout(dialog);
    // A place stored while the texts were in the other language never cuts them.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("Sheet"));
    // In a tab caption "&&" stands for one literal "&".
    m_tabs->addTab(generalTab(profiles), QStringLiteral("General"));
    m_tabs->addTab(stampTab(), QStringLiteral("Date && Time Stamp"));
    m_tabs->addTab(colorsTab(), QStringLiteral("Colors"));
    m_tabs->addTab(duplicateTab(), QStringLiteral("Duplicating Bugs"));
    rows->addWidget(m_tabs);
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(dialog, tarvo::ui::FormFrame::Help::Shown, rows);
    // OK is the default button; Help gets no auto-default, so focus on it does not take Return
    // away from OK.
    row.ok->setDefault(true);
    row.help->setAutoDefault(false);
    acceptOn(row.ok);
    acceptOn(row.cancel);
    setWindow(dialog);
    setHelp(row.help, QStringLiteral("NewTopic3.htm"));
    // Escape cancels, as the Cancel button does, asking first once a setting was changed.
    m_frame.watchButtons(dialog, row.ok, row.cancel);
    // A rejected dialog, from Escape or Cancel, goes through the window's own close rather than
    // merely hiding.
    connect(dialog, &QDialog::rejected, this, [this]() { close(); });
}

RunOnce &UserSettingsWindow::runOnce()
{
    // The function-local static gives every UserSettingsWindow the same slot.
    static RunOnce slot(ContextRegistry::instance());
    return slot;
}

void UserSettingsWindow::setDialogs(FolderDialog folder, ColourDialog colour)
{
    // Both pickers are replaced together; they are used by chooseFolder and chooseColour.
    m_folderDialog = std::move(folder);
    m_colourDialog = std::move(colour);
}

QWidget *UserSettingsWindow::generalTab(const QStringList &profiles)
{
    auto *tab = new QWidget;
    auto *rows = new QVBoxLayout(tab);
    auto *profile = new QGroupBox(QStringLiteral("EMail Profile"));
    // Id 1 uses the default profile; id 2 uses the profile selected in the list below.
    m_profileChoice = options(profile, QStringLiteral("EMailProfile"),
                              {{1, QStringLiteral("Use default EMail Profile")},
                               {2, QStringLiteral("Always use the following EMail Profile")}});
    m_profiles = new QListWidget;
    m_profiles->setObjectName(QStringLiteral("PROFILE"));
    m_profiles->addItems(profiles);
    m_profiles->setMaximumHeight(90);
    m_profilesLabel = new QLabel(QStringLiteral("Available Profiles"));
    profile->layout()->addWidget(m_profilesLabel);
    profile->layout()->addWidget(m_profiles);
    // idClicked fires on user clicks but not on setChecked, which is why open calls
    // applyProfileRules itself after show.
    connect(m_profileChoice, &QButtonGroup::idClicked, this, [this]() { applyProfileRules(); });
    rows->addWidget(profile);

    auto *path = new QHBoxLayout;
    m_tempPath = new QLineEdit;
    m_tempPath->setObjectName(QStringLiteral("TEMPPATH"));
    m_tempPath->setMaxLength(255);
    auto *folder = new QToolButton;
    folder->setObjectName(QStringLiteral("SelectPath"));
    folder->setText(QStringLiteral("..."));
    connect(folder, &QToolButton::clicked, this, &UserSettingsWindow::chooseFolder);
    tarvo::ui::FormFrame::returnFocusAfter(folder, m_tempPath);
    path->addWidget(m_tempPath, 1);
    path->addWidget(folder);
    auto *pathLabel = new QLabel(QStringLiteral("Path for temporary creation of files:"));
    rows->addWidget(pathLabel);
    rows->addLayout(path);

    m_minimizeToTray = check(QStringLiteral("MinimizeToTray"), QStringLiteral("Minimize to System Tray"));
    // Any click sets m_restart, even two that cancel out; ok compares old and new values, so only
    // a real change brings the restart message.
    connect(m_minimizeToTray, &QCheckBox::clicked, this, [this]() { m_restart = true; });
    m_startIconized =
        check(QStringLiteral("StartIconized"), QStringLiteral("Automatically minimize Tarvo after Start-Up"));
    m_multiSort = check(QStringLiteral("AllowMultiSortOrders"),
                        QStringLiteral("Allow multiple sort orders to be applied"));
    m_reverseSort =
        check(QStringLiteral("MultiSortOrdersReverse"), QStringLiteral("Apply sort orders in reverse order"));
    // Reverse sorting is usable only while multiple sort orders are allowed. toggled fires only
    // when the state changes, so open sets the enabled state itself as well.
    connect(m_multiSort, &QCheckBox::toggled, m_reverseSort, &QWidget::setEnabled);
    for (QCheckBox *box : {m_minimizeToTray, m_startIconized, m_multiSort, m_reverseSort})
        rows->addWidget(box);
    rows->addStretch();
    return tab;
}

QWidget *UserSettingsWindow::stampTab()
{
    auto *tab = new QWidget;
    auto *rows = new QVBoxLayout(tab);
    m_stampPrompt = new QLabel(QStringLiteral("Text to insert by pressing the Date && Time Stamp:"));
    rows->addWidget(m_stampPrompt);
    m_stamp = new QPlainTextEdit;
    m_stamp->setObjectName(QStringLiteral("DateTimeStamp"));
    rows->addWidget(m_stamp);
    auto *legend = new QGridLayout;
    const std::vector<std::pair<QString, QString>> variables = {
        {QStringLiteral("^Date^"), QStringLiteral("...the actual date")},
        {QStringLiteral("^Time^"), QStringLiteral("...the actual time")},
        {QStringLiteral("^Initials^"),
         QStringLiteral("...the initials of the person who is currently logged in")},
        {QStringLiteral("^C^"),
         QStringLiteral("...this is the position the cursor should be placed after the text is inserted")}};
    // Placeholders go in column 0 and their meanings in column 1, which wraps. Column 1 takes all
    // spare width.
    for (int i = 0; i < int(variables.size()); ++i) {
        legend->addWidget(new QLabel(variables[std::size_t(i)].first), i, 0);
        auto *meaning = new QLabel(variables[std::size_t(i)].second);
        meaning->setWordWrap(true);
        legend->addWidget(meaning, i, 1);
    }
    legend->setColumnStretch(1, 1);
    rows->addLayout(legend);
    auto *insertAt = new QGroupBox(QStringLiteral("Insert at..."));
    // Stored values 1 to 3: beginning, end and cursor position.
    m_insertAt = options(insertAt, QStringLiteral("DateTimeStampInsPos"),
                         {{1, QStringLiteral("Beginning of Text field")},
                          {2, QStringLiteral("End of Text field")},
                          {3, QStringLiteral("Cursor Position")}});
    rows->addWidget(insertAt);
    return tab;
}

QWidget *UserSettingsWindow::colorsTab()
{
    auto *tab = new QWidget;
    auto *rows = new QVBoxLayout(tab);
    auto *mode = new QGroupBox(QStringLiteral("Color Mode (Bugs Browser)"));
    // Ids are not in display order: 4 is listed third and 3 last. The id, not the position, is
    // what gets stored.
    m_colorMode = options(mode, QStringLiteral("ColorMode"),
                          {{1, QStringLiteral("Color by Status")},
                           {2, QStringLiteral("Color by Priority")},
                           {4, QStringLiteral("Color by Priority and by Status")},
                           {3, QStringLiteral("Always use the same color (Black)")}});
    rows->addWidget(mode);
    auto *tabColour = new QHBoxLayout;
    // The label's text colour previews the tab colour.
    m_sample = new QLabel(QStringLiteral("Color used for displaying \"filled tabs\""));
    m_sample->setObjectName(QStringLiteral("TabColorSample"));
    auto *select = new QPushButton(QStringLiteral("Select color..."));
    select->setObjectName(QStringLiteral("SelectColor"));
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, &UserSettingsWindow::chooseColour);
    tabColour->addWidget(m_sample, 1);
    tabColour->addWidget(select);
    rows->addLayout(tabColour);
    rows->addStretch();
    return tab;
}

QWidget *UserSettingsWindow::duplicateTab()
{
    auto *tab = new QWidget;
    auto *rows = new QVBoxLayout(tab);
    auto *group = new QGroupBox(QStringLiteral("The following tabs will be duplicated"));
    auto *checks = new QVBoxLayout(group);
    using V = UserSettingsValues;
    // Each row pairs a bool member of UserSettingsValues with a check box name and caption.
    // m_duplicates keeps these pairs, so show and values cover the same members. A new duplicated
    // tab needs just one more row here.
    const std::vector<std::tuple<bool V::*, const char *, const char *>> table = {
        {&V::dupCustomFields, "Dup_CustomFields", "Custom fields"},
        {&V::dupHardware, "Dup_Hardware", "Hardware"},
        {&V::dupStepsToRecreate, "Dup_Stepstorecreate", "Steps to recreate"},
        {&V::dupWorkaround, "Dup_Workaround", "Workaround"},
        {&V::dupStepsToFix, "Dup_Stepstofix", "Steps to fix"},
        {&V::dupVerification, "Dup_Verification", "Verification"},
        {&V::dupAttachments, "Dup_Attachments", "Attachments"},
        {&V::dupNotes, "Dup_Notes", "Notes"},
    };
    for (const auto &[member, name, caption] : table) {
        QCheckBox *box = check(QString::fromLatin1(name), QString::fromLatin1(caption));
        checks->addWidget(box);
        m_duplicates.emplace_back(member, box);
    }
    rows->addWidget(group);
    rows->addStretch();
    return tab;
}

bool UserSettingsWindow::open()
{
    // Settings are read anew on each open. The widgets are filled before the window is shown.
    m_atOpen = UserSettingsValues::read(IniFile(m_userIniPath));
    show(m_atOpen);
    if (!WindowManager::open())
        return false;
    applyProfileRules();
    m_reverseSort->setEnabled(m_multiSort->isChecked());
    // A prompt shows "&&" as it stands; the tab caption takes it as one "&".
    m_stampPrompt->setText(m_stampPrompt->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
    fitContents(window());
    activate();
    return true;
}

void UserSettingsWindow::show(const UserSettingsValues &v)
{
    // A stored profile that is not in the list leaves the list's selection as it was.
    choose(m_profileChoice, v.emailProfile, 1);
    const QList<QListWidgetItem *> named = m_profiles->findItems(v.profile, Qt::MatchExactly);
    if (!named.isEmpty())
        m_profiles->setCurrentItem(named.front());
    m_tempPath->setText(v.attachPath);
    m_minimizeToTray->setChecked(v.minimizeToTray);
    m_startIconized->setChecked(v.startIconized);
    m_multiSort->setChecked(v.allowMultiSortOrders);
    m_reverseSort->setChecked(v.multiSortOrdersReverse);
    m_stamp->setPlainText(v.dateTimeStamp);
    choose(m_insertAt, v.dateTimeStampInsPos, 1);
    choose(m_colorMode, v.colorMode, 1);
    // m_tabColor carries the ini's integer colour between show, the picker and values().
    m_tabColor = v.tabColor;
    showColour();
    for (const auto &[member, box] : m_duplicates)
        box->setChecked(v.*member);
}

UserSettingsValues UserSettingsWindow::values() const
{
    // Starting from the values read at open keeps every field that has no widget here.
    UserSettingsValues v = m_atOpen;
    // max turns the -1 of an unchecked group into 1, the default value; the same guard is used for
    // the other two groups.
    v.emailProfile = std::max(m_profileChoice->checkedId(), 1);
    // A profile that is no longer offered stays as it was stored.
    if (const QListWidgetItem *item = m_profiles->currentItem())
        v.profile = item->text();
    v.attachPath = m_tempPath->text();
    v.minimizeToTray = m_minimizeToTray->isChecked();
    v.startIconized = m_startIconized->isChecked();
    v.allowMultiSortOrders = m_multiSort->isChecked();
    v.multiSortOrdersReverse = m_reverseSort->isChecked();
    v.dateTimeStamp = m_stamp->toPlainText();
    v.dateTimeStampInsPos = std::max(m_insertAt->checkedId(), 1);
    v.colorMode = std::max(m_colorMode->checkedId(), 1);
    v.tabColor = m_tabColor;
    for (const auto &[member, box] : m_duplicates)
        v.*member = box->isChecked();
    return v;
}

// Through the mail command the profile list shows while a profile of its own is chosen; over
// SMTP there is no profile to choose.
void UserSettingsWindow::applyProfileRules()
{
    // Without the mail command, the radios and the list are disabled but the list stays visible.
    // With it, the list shows only while choice 2 is checked. isVisibleTo lets the label follow
    // the list even while the dialog is hidden.
    const QList<QAbstractButton *> choices = m_profileChoice->buttons();
    for (QAbstractButton *choice : choices)
        choice->setEnabled(m_mailCommand);
    m_profiles->setEnabled(m_mailCommand);
    m_profiles->setVisible(!m_mailCommand || m_profileChoice->checkedId() == 2);
    m_profilesLabel->setVisible(m_profiles->isVisibleTo(m_profilesLabel->parentWidget()));
}

void UserSettingsWindow::chooseFolder()
{
    QString folder =
        m_folderDialog(window(), translated(QStringLiteral("Select Path...")), m_tempPath->text());
    // A cancelled picker returns an empty path, and the field keeps its text.
    if (folder.isEmpty())
        return;
    // Trailing separators are cut but one character is always left: "C:/temp/" becomes "C:/temp",
    // "C:\" becomes "C:", and "/" stays as it is.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    m_tempPath->setText(folder);
}

void UserSettingsWindow::chooseColour()
{
    const QColor chosen = m_colourDialog(window(), colourOf(m_tabColor));
    // A cancelled colour picker returns an invalid colour, which leaves the colour unchanged.
    if (!chosen.isValid())
        return;
    m_tabColor = bgrOf(chosen);
    showColour();
}

void UserSettingsWindow::showColour()
{
    QPalette palette = m_sample->palette();
    // Only the text colour of the sample changes.
    palette.setColor(QPalette::WindowText, colourOf(m_tabColor));
    m_sample->setPalette(palette);
}

bool UserSettingsWindow::ok()
{
    const UserSettingsValues chosen = values();
    IniFile ini(m_userIniPath);
    // If the write fails, the error is shown, the window stays open and no other setting takes
    // effect.
    if (Result<void> written = chosen.write(ini); !written) {
        tarvo::data::showError(written.error());
        return false;
    }
    FrameGlobals &globals = FrameGlobals::instance();
    // The new tab colour takes effect at once through FrameGlobals.
    globals.setTabColor(chosen.tabColor);
    // The restart notice appears only when the tray box was clicked and its final state differs
    // from the one at open.
    if (m_restart && chosen.minimizeToTray != m_atOpen.minimizeToTray)
        Messages::show(translated(QStringLiteral("Some of the settings require a restart of Tarvo!")),
                       ProgramInfo::productName());
    // The browse is told of every save. The sort-order event is posted in addition only when
    // either sort setting changed.
    if (ContextRegistry *registry = context().registry(); registry && globals.browseBugsThread() != 0) {
        registry->post(globals.browseBugsThread(), Events::SettingsChanged);
        if (chosen.allowMultiSortOrders != m_atOpen.allowMultiSortOrders ||
            chosen.multiSortOrdersReverse != m_atOpen.multiSortOrdersReverse)
            registry->post(globals.browseBugsThread(), Events::SortOrderSettingsChanged);
    }
    // The response is set before close, so the window ends as Completed.
    setResponse(Response::Completed);
    close();
    return true;
}

void UserSettingsWindow::takeAccepted(const QString &controlName)
{
    // The names are those of the OK and Cancel buttons that makeButtons created; Cancel closes
    // exactly as Escape does.
    static const tarvo::ui::AcceptedControl<UserSettingsWindow> controls[] = {
        {"OK", [](UserSettingsWindow &w) { (void)w.ok(); }},
        {"Cancel", [](UserSettingsWindow &w) { w.close(); }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

} // namespace tarvo::core::ui
