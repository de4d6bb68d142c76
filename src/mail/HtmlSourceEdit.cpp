#include "mail/HtmlSourceEdit.h"

#include "platform/runtime/Translator.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryFile>

namespace tarvo::mail {

namespace {

// The text without the blanks and line ends at its end.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

HtmlSourceEdit::HtmlSourceEdit(QObject *parent) : QObject(parent) {}

HtmlSourceEdit::~HtmlSourceEdit()
{
    if (m_process) {
        // The window that asked is going: its editor ends with it and the file goes.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(5000);
        delete m_process;
        m_process = nullptr;
    }
}

QStringList HtmlSourceEdit::editorCommand(const QString &fileName)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"VISUAL", "EDITOR"}) {
        QStringList command = QProcess::splitCommand(environment.value(QString::fromLatin1(variable)));
        if (!command.isEmpty())
            return command << fileName;
    }
    return {QStringLiteral("xdg-open"), fileName};
}

QString HtmlSourceEdit::fileName() const
{
    return m_process && m_file ? m_file->fileName() : QString();
}

bool HtmlSourceEdit::start(const QString &html, const QString &folder, Done done)
{
    if (m_process) {
        Finish busy;
        busy.error = translated("The HTML source is already being edited.");
        done(busy);
        return false;
    }
    m_done = std::move(done);
    m_original = withoutTrailingBlanks(html);
    m_file =
        std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("HTMLSource_XXXXXX.html")));
    const QByteArray bytes = m_original.toUtf8();
    if (!m_file->open() || m_file->write(bytes) != bytes.size() || !m_file->flush()) {
        Finish failed;
        failed.error =
            translated("The file %1 cannot be written: %2").arg(m_file->fileName(), m_file->errorString());
        finish(failed);
        return false;
    }
    m_file->close();
    QStringList command = editorCommand(m_file->fileName());
    m_opener = command.first() == QLatin1String("xdg-open");
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(m_process, &QProcess::finished, this, &HtmlSourceEdit::editorEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_process)
            return;
        Finish failed;
        failed.error = translated("The text editor %1 could not be started.").arg(m_process->program());
        m_process->deleteLater();
        m_process = nullptr;
        finish(failed);
    });
    const QString program = command.takeFirst();
    m_process->start(program, command);
    return true;
}

void HtmlSourceEdit::editorEnded(int exitCode, QProcess::ExitStatus status)
{
    m_process->deleteLater();
    m_process = nullptr;
    Finish result;
    if (status != QProcess::NormalExit || exitCode != 0) {
        result.error = translated("The text editor ended with an error; the text stays as it was.");
        finish(result);
        return;
    }
    if (m_opener && m_confirm && !m_confirm()) {
        result.outcome = Outcome::Unchanged;
        finish(result);
        return;
    }
    QFile file(m_file->fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = translated("The file %1 cannot be read: %2").arg(file.fileName(), file.errorString());
        finish(result);
        return;
    }
    QString text = withoutTrailingBlanks(QString::fromUtf8(file.readAll()));
    if (text.size() > TextLimit) {
        // A mail text holds no more; the user is told what was left out.
        result.cut = true;
        text = withoutTrailingBlanks(text.left(TextLimit));
    }
    // An emptied file is taken as a change of mind, never as the wish to lose the whole text. A
    // text cut back to what it was still lost what was typed past the limit: the user hears of it.
    result.outcome = text.isEmpty() || text == m_original ? Outcome::Unchanged : Outcome::Edited;
    if (result.outcome == Outcome::Edited)
        result.text = text;
    finish(result);
}

void HtmlSourceEdit::finish(Finish result)
{
    m_file.reset(); // removes the temporary file
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}

} // namespace tarvo::mail
