#include "PrintTestSupport.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tarvo::test {

QByteArray tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

QByteArray pdfLines(const QString &pdf)
{
    QByteArray out;
    for (const QByteArray &line :
         tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
             .split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && trimmed != "\f") {
            out += trimmed.simplified() + '\n';
        }
    }
    return out;
}

int pdfPages(const QString &pdf)
{
    const QString info = QString::fromUtf8(tool(QStringLiteral("pdfinfo"), {pdf}));
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectGolden(const QString &name, const QByteArray &actual)
{
    const QString path =
        qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/tests/reports/golden/") + name;
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(actual);
    }
    EXPECT_EQ(actual.toStdString(), readFile(path).toStdString()) << name.toStdString();
}

} // namespace tarvo::test
