/*
 * Runs the modal "Path" dialog that asks for the data folder and keeps it in record 1 of a path
 * file. The constructor builds a line edit, a folder button and OK, Cancel and Help. For a change
 * request it also fills the entry from the stored record. The folder button goes through
 * chooseFolder, which uses a chooser set by setFolderChooser or else the platform's folder dialog.
 * For insert and change, accept() checks the folder with refuseFolder. It then creates the path
 * file if it is missing and writes the record. Any other request closes without writing.
 */
#include "masterdata/ui/Paths.h"

#include "core/startup/LoadDataPath.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/HelpKey.h"
#include "platform/ui/TranslateWindow.h"
#include "platform/ui/WindowManager.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {

// Longest text the entry takes; QLineEdit cuts typed or pasted text at this length.
constexpr int kEntryWidth = 255;

// Shared by every Paths dialog in the process; while it is empty, chooseFolder falls back to
// QFileDialog.
Paths::FolderChooser g_chooser;

QString chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    if (g_chooser)
        return g_chooser(parent, title, start);
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

} // namespace

Paths::Paths(Request request, const QString &pathFile, QWidget *parent)
    : QDialog(parent), m_request(request), m_file(pathFile)
{
    setObjectName(QStringLiteral("Paths"));
    setWindowTitle(QStringLiteral("Path"));

    auto *prompt = new QLabel(QStringLiteral("Please specify the path where your data should reside."));
    auto *pathLabel = new QLabel(QStringLiteral("Path:"));
    m_entry = new QLineEdit;
    m_entry->setObjectName(QStringLiteral("P"));
    m_entry->setMaxLength(kEntryWidth);
    m_entry->setMinimumWidth(320);
    pathLabel->setBuddy(m_entry);
    m_dirLook = new QToolButton;
    m_dirLook->setObjectName(QStringLiteral("DIRLOOK"));
    m_dirLook->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    m_dirLook->setToolTip(QStringLiteral("Lookup Directory..."));

    const auto buttons = tarvo::ui::FormFrame::makeButtons(this, tarvo::ui::FormFrame::Help::Shown);
    QPushButton *ok = buttons.ok;
    QPushButton *cancel = buttons.cancel;
    QPushButton *help = buttons.help;
    // No button takes Enter from having focus, so Enter always goes to OK as the one default
    // button.
    for (QPushButton *b : {ok, cancel, help})
        b->setAutoDefault(false);
    ok->setDefault(true);

    auto *row = new QGridLayout;
    row->addWidget(pathLabel, 0, 0);
    row->addWidget(m_entry, 0, 1);
    row->addWidget(m_dirLook, 0, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(buttons.box);

    connect(ok, &QPushButton::clicked, this, &Paths::accept);
    connect(cancel, &QPushButton::clicked, this, &Paths::reject);
    // Enter is OK; Escape is Cancel, asking first once a folder was typed.
    m_frame.watchButtons(this, ok, cancel);
    connect(m_dirLook, &QToolButton::clicked, this, &Paths::lookUpDirectory);
    tarvo::ui::FormFrame::returnFocusAfter(m_dirLook, m_entry);
    tarvo::ui::HelpKey::bind(this, help,
                             [] { (void)tarvo::ui::WindowManager::showHelp(QStringLiteral("Path.htm")); });

    if (m_request == Request::Change) {
        // A path file or record removed since the start-up looked starts the entry empty; OK adds it.
        auto opened = m_file.open();
        // A failed open is carried on as the read result, so one check covers both steps.
        // Missing-file and missing-record codes leave the entry empty without a message; any other
        // error is shown with a stop message.
        Result<QString> stored = opened ? m_file.read() : Result<QString>(opened.error());
        const int code = stored ? 0 : stored.error().code;
        if (stored)
            m_entry->setText(*stored);
        else if (code != core::PathFile::ErrorFileNotFound && code != core::PathFile::ErrorRecordNotFound)
            Messages::stop(stored.error().message);
        // The file is closed again either way, so it is held open only while reading and, later,
        // while accept() writes.
        m_file.close();
    }
    // The character set of the settings needs no font change: every text is Unicode.
    tarvo::ui::translateWindow(this);
}

Paths::~Paths()
{
    // Closes the path file as the dialog goes, whatever state the constructor or accept() left it
    // in.
    m_file.close();
}

bool Paths::run(Request request, const QString &pathFile)
{
    Paths dialog(request, pathFile);
    // Only accept() gives Accepted; Cancel and any other reject give false.
    return dialog.exec() == QDialog::Accepted;
}

void Paths::setFolderChooser(FolderChooser chooser)
{
    g_chooser = std::move(chooser);
}

bool Paths::refuseFolder(const QString &folder) const
{
    QString problem;
    // Checks run in order: a blank entry (whitespace only) first. Then the folder that
    // core::dataFolderOf derives from the text must be an existing directory. The message quotes
    // the text as typed.
    if (folder.trimmed().isEmpty())
        problem = translated("Please specify the path where your data should reside.");
    else if (!QFileInfo(core::dataFolderOf(folder)).isDir())
        problem =
            translated("The folder \"%1\" does not exist. Choose a folder that exists, or create it first.")
                .arg(folder);
    // No problem found means the folder may be stored; otherwise the message is shown and true
    // refuses it.
    if (problem.isEmpty())
        return false;
    Messages::show(problem, translated("Path"), MessageIcon::Exclamation);
    return true;
}

void Paths::accept()
{
    const QString folder = m_entry->text();
    // Requests other than Insert and Change close as accepted without a check or a write, so run()
    // returns true for them.
    if (m_request != Request::Insert && m_request != Request::Change) {
        QDialog::accept();
        return;
    }
    // The start-up would only ask again for a folder it cannot use: the dialog stays open.
    if (refuseFolder(folder)) {
        m_entry->setFocus();
        return;
    }
    // The path file is made only now, so that a cancelled dialog leaves nothing behind.
    auto opened = m_file.open();
    // Only a missing file is created and opened again. If creating fails, its error replaces the
    // open result, so that error is the one shown; any other open error is shown as it is.
    if (!opened && opened.error().code == core::PathFile::ErrorFileNotFound) {
        if (auto made = m_file.create(); made)
            opened = m_file.open();
        else
            opened = made;
    }
    // Record 1 is added when it is not there (a path file removed meanwhile), else written back.
    Result<void> written = opened;
    // A read that succeeds means record 1 exists and is overwritten; a failed read makes it be
    // added.
    if (written)
        written = m_file.read() ? m_file.update(folder) : m_file.add(folder);
    // After a write error is shown, the file is still closed and the dialog still ends as
    // accepted.
    if (!written)
        Messages::stop(written.error().message);
    m_file.close();
    QDialog::accept();
}

void Paths::lookUpDirectory()
{
    // The folder dialog starts at whatever the entry holds now.
    const QString chosen = chooseFolder(this, translated("Lookup Directory..."), m_entry->text());
    // An empty result means the folder dialog was cancelled; the entry keeps its text.
    if (chosen.isEmpty())
        return;
    // The entry gets the data folder derived from the choice, the same form that refuseFolder
    // checks.
    m_entry->setText(core::dataFolderOf(chosen));
}

} // namespace tarvo::masterdata::ui
