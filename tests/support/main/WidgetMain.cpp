#include "ForkUnderThreadSanitizer.h"
#include "PeersRunWhole.h"
#include "PooledThreadsUnchecked.h"
#include "PrivateHome.h"
#include "QtPdfThreadsUnchecked.h"
#include "platform/data/Record.h"
#include "platform/data/Session.h"

#include <QApplication>

#include <gtest/gtest.h>

// Test main for widget libraries; CTest runs it with QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateHome();
    QApplication app(argc, argv);
#if defined(__SANITIZE_THREAD__)
    PooledThreadsUnchecked pooled;
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // A field name that its file does not have is a fault wherever a test meets it.
    tarvo::data::Record::setUnknownNameHandler([](const QString &layout, const QString &name) {
        ADD_FAILURE() << "no field " << name.toStdString() << " in " << layout.toStdString();
    });
    // So is a file name that the dictionary does not declare.
    tarvo::data::Session::setUnknownFileHandler(
        [](const QString &label) { ADD_FAILURE() << "no file " << label.toStdString(); });
    ::testing::AddGlobalTestEnvironment(new PeersRunWhole);
    return RUN_ALL_TESTS();
}
