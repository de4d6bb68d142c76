/*
 * Lets the user name a data file or folder and runs DataFileRepair on it. A folder goes to the
 * PostgreSQL check, and any other path goes to the SQLite repair. After a run that returns a
 * report, Start is disabled until the path is typed over or picked again, so a second run needs
 * that step. The log group shows either the report's text, when there are findings or a rebuild,
 * or the short no-errors label.
 */
#include "access/ui/Vuvuzu_TPSFIX.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/DataFileRepair.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::access {

Vuvuzu_TPSFIX::Vuvuzu_TPSFIX(QWidget *parent)
    : AccessWindow(QStringLiteral("Vuvuzu_TPSFIX"), parent), m_file(new QLineEdit(this)),
      m_start(new QPushButton(QStringLiteral("S&tart"), this)), m_log(new QPlainTextEdit(this)),
      m_noErrors(new QLabel(QStringLiteral("Keine Fehler in der Datei gefunden."), this))
{
    setWindowTitle(QStringLiteral("Dateireparatur"));
    auto *header = new QLabel(QStringLiteral("Dateiüberprüfung/-Reparatur"), this);
    m_file->setObjectName(QStringLiteral("Datei"));
    // Paths longer than 255 characters cannot be typed into the field.
    m_file->setMaxLength(255);
    auto *lookup = new QPushButton(QStringLiteral("Datei auswählen..."), this);
    lookup->setObjectName(QStringLiteral("Lookup"));
    lookup->setAutoDefault(false);
    m_start->setObjectName(QStringLiteral("Start"));
    auto *close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setObjectName(QStringLiteral("Close"));
    close->setAutoDefault(false);
    auto *logGroup = new QGroupBox(QStringLiteral("Log"), this);
    auto *logLayout = new QVBoxLayout(logGroup);
    m_log->setObjectName(QStringLiteral("Log"));
    m_log->setReadOnly(true);
    m_log->hide();
    m_noErrors->hide();
    logLayout->addWidget(m_log);
    logLayout->addWidget(m_noErrors);
    connect(lookup, &QPushButton::clicked, this, &Vuvuzu_TPSFIX::pickFile);
    connect(m_start, &QPushButton::clicked, this, &Vuvuzu_TPSFIX::start);
    connect(close, &QPushButton::clicked, this, &Vuvuzu_TPSFIX::reject);
    // textEdited fires only on the user's typing, not on setText, which is why pickFile() enables
    // Start itself.
    connect(m_file, &QLineEdit::textEdited, this, [this] { m_start->setEnabled(true); });
    auto *fileRow = new QHBoxLayout();
    fileRow->addWidget(new QLabel(QStringLiteral("Datei:"), this));
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(lookup);
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(m_start);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(fileRow);
    layout->addWidget(logGroup, 1);
    layout->addLayout(buttons);
    setFields({m_file}, Escape::Closes);
    setEnterButton(m_start);
    resize(560, 380);
    frameWindow();
}

void Vuvuzu_TPSFIX::pickFile()
{
    // Starts from the current path. The filter offers only *.db files, but a typed path may name
    // anything, including a folder.
    const QString chosen =
        QFileDialog::getOpenFileName(this, AccessSession::tr(QStringLiteral("Datei auswählen...")),
                                     m_file->text(), QStringLiteral("SQLite (*.db)"));
    if (chosen.isEmpty())
        return;
    m_file->setText(chosen);
    // Needed because setText above does not emit textEdited.
    m_start->setEnabled(true);
}

void Vuvuzu_TPSFIX::start()
{
    const QString file = Text::clip(m_file->text());
    // An empty path beeps and puts the cursor back in the field without touching the log or Start.
    if (file.isEmpty()) {
        Messages::beep(MessageIcon::Exclamation);
        m_file->setFocus();
        return;
    }
    // Both are hidden first, so a failed run shows neither the previous log nor the no-errors
    // label.
    m_log->hide();
    m_noErrors->hide();
    // The check runs synchronously. The cursor is restored right after it, before any branch, so
    // every path below leaves it normal.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A data folder stands for the stores it keeps on its PostgreSQL server.
    auto report =
        QFileInfo(file).isDir() ? DataFileRepair::checkPostgres(file) : DataFileRepair::repairSqlite(file);
    QApplication::restoreOverrideCursor();
    // On an error Start stays enabled, so the same path can be tried again.
    if (!report) {
        AccessMessages::error(report.error());
        return;
    }
    m_start->setEnabled(false);
    // Only a report with neither findings nor a rebuild shows the label. A rebuild without
    // findings still shows the log.
    if (report->findings.isEmpty() && !report->rebuilt) {
        m_noErrors->show();
        return;
    }
    m_log->setPlainText(report->text());
    m_log->show();
    // The running program still reads and writes the file it opened, which is now the backup.
    if (report->rebuilt)
        AccessMessages::notice(
            {QStringLiteral("Die Datei wurde neu aufgebaut."), QStringLiteral("|"),
             QStringLiteral("Bitte starten Sie das Programm neu, bevor Sie weiterarbeiten, "
                            "damit es die neu aufgebaute Datei verwendet.")});
}

} // namespace tarvo::access
