/*
 * Finds the user's msmtp configuration, reads it whole as UTF-8 and collects the account names it
 * declares, in the order written and without repeats; a missing or unreadable file gives an empty
 * list.
 */
#include "core/usersettings/MailProfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace tarvo::core {

namespace {

// An unset or empty XDG_CONFIG_HOME falls back to ~/.config; ~/.msmtprc is returned even when it
// does not exist, and the caller's open then fails.
QString configurationPath()
{
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (configHome.isEmpty())
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    const QString own = QDir(configHome).filePath(QStringLiteral("msmtp/config"));
    if (QFile::exists(own))
        return own;
    return QDir::home().filePath(QStringLiteral(".msmtprc"));
}

} // namespace

QStringList MailProfiles::available()
{
    QFile file(configurationPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return accountsIn(QString::fromUtf8(file.readAll()));
}

QStringList MailProfiles::accountsIn(const QString &configuration)
{
    // The name stops at whitespace or a colon, and group 2 captures a colon right after it, so
    // only "account default :" counts as the alias; a plain "account default" is kept as a name.
    static const QRegularExpression account(QStringLiteral(R"(^\s*account\s+([^\s:]+)\s*(:?))"));
    QStringList names;
    for (const QString &line : configuration.split(u'\n')) {
        const QRegularExpressionMatch match = account.match(line);
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        const bool alias = name == QLatin1String("default") && !match.captured(2).isEmpty();
        if (!alias && !names.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace tarvo::core
