#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

// Gives a test program a HOME and XDG folders of its own before anything reads them, so that no
// test reads or writes the settings of the user who runs it and no two test programs share
// one. Processes that a test starts inherit the folders of the test that started them.
inline void usePrivateHome()
{
    if (qEnvironmentVariableIsSet("TARVO_TEST_HOME"))
        return;
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tarvo-test-home-XXXXXX"));
    if (!home.isValid())
        qFatal("no private HOME for the tests: %s", qPrintable(home.errorString()));
    const QByteArray root = QFile::encodeName(home.path());
    qputenv("TARVO_TEST_HOME", root);
    qputenv("HOME", root);
    const std::pair<const char *, const char *> folders[] = {{"XDG_CONFIG_HOME", "/config"},
                                                             {"XDG_DATA_HOME", "/data"},
                                                             {"XDG_CACHE_HOME", "/cache"},
                                                             {"XDG_STATE_HOME", "/state"},
                                                             {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto &[variable, folder] : folders) {
        const QByteArray path = root + folder;
        QDir().mkpath(QFile::decodeName(path));
        QFile::setPermissions(QFile::decodeName(path),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(variable, path);
    }
}
