/*
 * Test doubles for the start-up. FakeAccess stands in for the access services and FakeSettings for
 * the settings file, and both append each call to one QStringList that the test owns, so a single
 * log shows the order of calls across both. The test sets each answer in a public field before the
 * run: loginAnswer, openAnswers, createAnswer, readAnswer and the rest.
 */
#pragma once

#include "core/services/AccessServices.h"
#include "core/startup/SettingsFile.h"

#include <QHash>
#include <QStringList>

namespace tarvo::core::test {

// The access library as the start-up sees it, writing each call into a shared log.
class FakeAccess final : public AccessServices {
  public:
    // Only a reference is kept, so the log must outlive the fake.
    explicit FakeAccess(QStringList &log) : m_log(log) {}
    bool loginAnswer = true;
    QString loginLanguage;
    QString loginInformation;

    // Stores the language and information so tests can check what login received; the return value
    // is loginAnswer, true unless a test sets it.
    bool login(const QString &securityFile, const QString &language, const QString &information) override
    {
        m_log << QStringLiteral("login ") + securityFile;
        loginLanguage = language;
        loginInformation = information;
        return loginAnswer;
    }
    bool checkControl(const QString &) override { return true; }
    QString getValue(const QString &, const QString &) override { return {}; }
    void changePassword(const QString &, bool) override {}
    QString browseUsers(const QString &userCode) override { return userCode; }
    void useFiles(RightsTables) override {}
    void administration() override {}
    void repairDataFiles() override {}
    QString mak() const override { return {}; }
    QString makOrdner() const override { return {}; }
    // Returns what setFarbe last stored, or 0 before any call.
    qint32 farbe() const override { return m_farbe; }
    void setFarbe(qint32 colour) override
    {
        m_log << QStringLiteral("FARBE ") + QString::number(colour);
        m_farbe = colour;
    }
    QString pfad() const override { return m_pfad; }
    // Logs only "PFAD"; the folder itself is checked through pfad().
    void setPfad(const QString &folder) override
    {
        m_log << QStringLiteral("PFAD");
        m_pfad = folder;
    }
    QString computerName() const override { return {}; }

  private:
    QStringList &m_log;
    qint32 m_farbe = 0;
    QString m_pfad;
};

// A settings file whose answers the test sets; it logs each call.
class FakeSettings final : public SettingsFile {
  public:
    explicit FakeSettings(QStringList &log) : m_log(log) {}
    std::vector<Result<void>> openAnswers; // one per open(), in order; ok when run out
    Result<void> createAnswer;
    Result<bool> readAnswer = true;
    Result<void> addAnswer;
    Result<void> closeAnswer;
    // By default the language is English and the colour is 10485760, the value the start-up log
    // shows as FARBE.
    QHash<QString, QString> fields{{QStringLiteral("Language"), QStringLiteral("English")},
                                   {QStringLiteral("COLOR"), QStringLiteral("10485760")}};

    Result<void> open() override
    {
        m_log << QStringLiteral("settings.open");
        // Once the listed answers are used up every open succeeds, so {2, 0} fails and then
        // succeeds, and an empty list always succeeds.
        if (m_opens >= openAnswers.size())
            return {};
        return openAnswers[m_opens++];
    }
    Result<void> create() override
    {
        m_log << QStringLiteral("settings.create");
        return createAnswer;
    }
    Result<bool> readFirst() override
    {
        m_log << QStringLiteral("settings.read");
        return readAnswer;
    }
    Result<void> addDefaults() override
    {
        m_log << QStringLiteral("settings.add");
        return addAnswer;
    }
    Result<void> close() override
    {
        m_log << QStringLiteral("settings.close");
        return closeAnswer;
    }
    QString name() const override { return QStringLiteral("/data/Tarvo.db (table Parameter)"); }
    // A field not in the hash gives an empty string.
    QString text(const QString &field) const override { return fields.value(field); }

  private:
    QStringList &m_log;
    // Index of the next answer in openAnswers; it advances only while listed answers remain.
    size_t m_opens = 0;
};

} // namespace tarvo::core::test
