/*
 * Test helpers that read PDFs through the pdftotext and pdfinfo programs, read and write files,
 * compare output with golden files, and drive rows through a ReportJob the way a list print does.
 */
#include "ReportTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tarvo::test {

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 60 seconds, then reads whatever output there is; a program that cannot start
    // yields empty output.
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

QString pdfText(const QString &pdf)
{
    // "-" sends the text to standard output, where runTool collects it.
    return QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int pdfPages(const QString &pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // Gives -1 when pdfinfo prints no page count, for example when the file is not a PDF or the
    // tool is missing.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList linesStartingWith(const QString &text, const QString &prefix)
{
    QStringList found;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(prefix)) {
            found.append(trimmed);
        }
    }
    return found;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // A failed assertion here only leaves this helper; the caller goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

void expectGolden(const QString &name, const QByteArray &actual, const QString &folder)
{
    const QString path =
        qEnvironmentVariable("TARVO_SOURCE_DIR") + QLatin1Char('/') + folder + QLatin1Char('/') + name;
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
        // Writing first makes the comparison below pass on an update run.
        writeFile(path, actual);
    }
    EXPECT_EQ(actual.toStdString(), readFile(path).toStdString()) << name.toStdString();
}

report::Fit fitOf(const Result<report::Fit> &result)
{
    if (!result.ok()) {
        ADD_FAILURE() << result.error().message.toStdString();
        return report::Fit::Placed;
    }
    return result.value();
}

int printRows(report::ReportJob &job, const QString &field, const QStringList &rows)
{
    using report::Fit;
    bool first = true;
    for (const QString &row : rows) {
        job.defineField(field, row);
        if (first) {
            first = false;
            // The first row's fields are defined before the first print(), which starts the job
            // with them.
            if (int result = codeOf(job.print()); result != 0) {
                return result;
            }
        }
        auto placed = job.printFields();
        // A row refused as PageFull is sent again on each new page until it is placed or fails.
        while (placed.ok() && placed.value() == Fit::PageFull) {
            if (int printed = codeOf(job.print()); printed != 0) {
                return printed;
            }
            placed = job.printFields();
        }
        if (!placed.ok()) {
            return placed.error().code;
        }
    }
    auto footer = job.printFieldsEnd();
    if (footer.ok() && footer.value() == Fit::PageFull) {
        (void)job.print();
        footer = job.printFieldsEnd();
    }
    return footer.ok() ? codeOf(job.printEnd()) : footer.error().code;
}

} // namespace tarvo::test
