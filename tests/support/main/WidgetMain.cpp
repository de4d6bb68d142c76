#include "PrivateHome.h"

#include <QApplication>

#include <gtest/gtest.h>

// Test main for widget libraries; CTest runs it with QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateHome();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
