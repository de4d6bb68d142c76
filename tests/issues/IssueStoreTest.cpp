/*
 * Fixture for issue tests: SetUp installs a fake access with user JDO, a recording mail, a fixed
 * clock reading m_now and a fresh settings record. TearDown undoes these in reverse before the
 * base tears down. setSettings and speak rebuild m_settings from a new Parameter record.
 */
#include "IssueStoreTest.h"

#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Translator.h"

namespace tarvo::test {

void IssueStoreTest::SetUp()
{
    TarvoStoreTest::SetUp();
    // A skipped or fatally failed base setup leaves no usable session, so nothing below is
    // installed.
    if (IsSkipped() || HasFatalFailure())
        return;
    m_access.userCode = QStringLiteral("JDO");
    core::Services::setAccess(&m_access);
    m_mail = std::make_unique<RecordingMail>();
    core::Services::setMail(m_mail.get());
    setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    setSettings({});
}

void IssueStoreTest::TearDown()
{
    Clock::setSource({});
    // Mail and access are unset before m_mail is freed below.
    core::Services::setMail(nullptr);
    core::Services::setAccess(nullptr);
    m_mail.reset();
    TarvoStoreTest::TearDown();
}

void IssueStoreTest::setSettings(const FieldValues &values)
{
    // Each call starts from a new record, so values from an earlier call are dropped, not merged.
    m_settings = session().file(QStringLiteral("Parameter"))->newRecord();
    for (const auto &[name, value] : values)
        EXPECT_TRUE(m_settings.setValue(name, value)) << name.toStdString();
}

void IssueStoreTest::setNow(const QDateTime &now)
{
    m_now = now;
    // The source reads m_now on each call, so a later setNow moves the clock without a new source.
    Clock::setSource([this] { return m_now; });
}

void IssueStoreTest::addRule(const QString &description, int category, const QString &eventField,
                             const QString &eventValue, bool onInsert)
{
    add(QStringLiteral("EMailEvents"), {{QStringLiteral("Description"), description},
                                        {QStringLiteral("Category"), category},
                                        {QStringLiteral("EventField"), eventField},
                                        {QStringLiteral("EventValue"), eventValue},
                                        {QStringLiteral("EventInsert"), onInsert ? 1 : 0}});
}

data::Record &IssueStoreTest::bugBuffer()
{
    return session().file(QStringLiteral("Bugs"))->buffer();
}

void IssueStoreTest::speak(bool german)
{
    Translator::instance().clear();
    if (german)
        Translator::instance().addTable();
    setSettings(
        {{QStringLiteral("Language"), german ? QStringLiteral("Deutsch") : QStringLiteral("English")}});
    // Set only after m_settings holds the chosen language.
    core::SettingsRecord::instance().set(m_settings);
}

} // namespace tarvo::test
