/*
 * Compares the given lines with a file under the source tree, first rewriting that file when
 * TARVO_UPDATE_GOLDEN is set so the run passes and the change appears in its diff.
 */
#include "support/PinnedLines.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tarvo::test {

void expectPinnedLines(const QString &path, const QStringList &lines)
{
    const QString file = qEnvironmentVariable("TARVO_SOURCE_DIR", QStringLiteral(".")) + u'/' + path;
    // Each line, including the last, ends in a newline, so an empty list compares as one newline.
    const QByteArray actual = (lines.join(u'\n') + u'\n').toUtf8();
    if (qEnvironmentVariableIsSet("TARVO_UPDATE_GOLDEN")) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        ASSERT_EQ(out.write(actual), actual.size());
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(actual.toStdString(), in.readAll().toStdString()) << path.toStdString();
}

} // namespace tarvo::test
