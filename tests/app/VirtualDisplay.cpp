/*
 * Starts a private Xvfb server through a shell that points descriptor 3 at a temporary file. The
 * constructor then waits up to 30 seconds for the server to write its display number there,
 * keeping ":<n>" as the name or, on failure, a reason as the error. The destructor stops the
 * server if it still runs.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tarvo::test {

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (scripts/deps installs it)");
        return;
    }
    // The folder is removed when the constructor returns; the file is only needed until the number
    // is read.
    QTemporaryDir folder;
    const QString numberFile = folder.filePath(QStringLiteral("display"));
    // Xvfb picks a free number itself and writes it to the descriptor -displayfd names.
    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // $0 is the Xvfb path and $1 the number file; exec makes the shell become Xvfb, so terminate
    // in the destructor reaches the server itself.
    m_server->start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"),
                     QStringLiteral("exec \"$0\" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>\"$1\""),
                     xvfb, numberFile});
    const QDeadlineTimer deadline(30000);
    // The loop also ends early when the server exits.
    while (!deadline.hasExpired() && m_server->state() != QProcess::NotRunning) {
        QFile file(numberFile);
        // The number is written with its line end once the server takes clients.
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray written = file.readAll();
            // Only a complete line counts, so a partial write is not taken: "12\n" gives ":12".
            if (written.endsWith('\n') && written.trimmed().size() > 0) {
                m_name = u':' + QString::fromLatin1(written.trimmed());
                return;
            }
        }
        // Sleeps up to 50 ms, returning early if the server exits.
        m_server->waitForFinished(50);
    }
    m_error = QStringLiteral("Xvfb did not start");
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->terminate();
        // Ten seconds to end after terminate, then kill; the last wait reaps the process.
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished();
    }
}

} // namespace tarvo::test
