#pragma once

#include "core/dictionary/TarvoDictionary.h"
#include "core/frame/FrameGlobals.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameFixture.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Session.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/ui/WindowManager.h"
#include "support/Eventually.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QDir>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarvo::core::ui::test {

// A window that only notes the events posted to its context (the issue browse, a toolbar).
class NotingWindow final : public tarvo::ui::WindowManager {
  public:
    NotingWindow(Context &context, const QString &procedure) : WindowManager(context, procedure)
    {
        setWindow(new QWidget);
    }
    bool takeEvent(int event, const QVariant &data) override
    {
        events.push_back(event);
        return WindowManager::takeEvent(event, data);
    }
    std::vector<int> events;
};

// The core's windows on the program's contexts, with a data folder, a user folder and the access
// library as a test wants it.
class CoreWindowsFixture : public testing::Test {
  protected:
    void SetUp() override
    {
        m_dir.useAsConfigHome();
        QDir(m_dir.path()).mkpath(QStringLiteral("user"));
        m_access.folder = m_dir.file(QStringLiteral("user"));
        m_access.dataFolder = m_dir.path();
        Services::setAccess(&m_access);
        FrameGlobals::instance().reset();
        auto dictionary = data::Dictionary::open(tarvoDictionary(), m_dir.path());
        ASSERT_TRUE(dictionary);
        m_dictionary = std::move(dictionary).value();
    }
    void TearDown() override
    {
        for (const QPointer<tarvo::ui::WindowManager> &window : m_windows)
            if (window && window->isOpen())
                window->WindowManager::close();
        settle();
        // The windows go before the sessions they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int number : m_started)
            m_registry.end(number);
        settle();
        m_sessions.clear();
        Services::setAccess(nullptr);
        FrameGlobals::instance().reset();
    }

    // Opens a window on a context of its own, as the frame starts one.
    template <class W, class Make> W *start(Make make)
    {
        // A window that does not open deletes itself: null then.
        QPointer<W> opened;
        bool ran = false;
        const Result<int> number = m_registry.start([this, &opened, &ran, make](Context &context) {
            opened = make(context);
            m_windows.emplace_back(opened.data());
            opened->open();
            ran = true;
        });
        EXPECT_TRUE(number);
        if (number)
            m_started.push_back(*number);
        EXPECT_TRUE(tarvo::test::eventually([&ran]() { return ran; }));
        return opened.data();
    }
    data::Session &sessionFor(Context &context)
    {
        m_sessions.push_back(m_dictionary->createSession(context.number(), nullptr));
        return *m_sessions.back();
    }
    QString userIni() const { return QDir(m_access.folder).filePath(QStringLiteral("User.ini")); }
    QString iniValue(const QString &section, const QString &key) const
    {
        return IniFile(userIni()).value(section, key);
    }
    static void settle(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents();
    }

    tarvo::test::TempDir m_dir;
    tarvo::test::ScriptedMessages m_messages;
    FakeAccess m_access;
    ContextRegistry &m_registry = ContextRegistry::instance();
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::vector<std::unique_ptr<data::Session>> m_sessions;
    std::vector<QPointer<tarvo::ui::WindowManager>> m_windows;
    std::vector<int> m_started;
};

} // namespace tarvo::core::ui::test
