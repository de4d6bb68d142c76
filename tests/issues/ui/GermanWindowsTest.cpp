#include "core/lists/UserQueue.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/WindowOpening.h"
#include "issues/IssueStoreTest.h"
#include "issues/ui/BrowseBugs.h"
#include "issues/ui/form/UpdateBugs.h"
#include "masterdata/ui/customers/BrowseCustomer.h"
#include "masterdata/ui/customers/UpdateCustomer.h"
#include "masterdata/ui/options/OptionsWindow.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "masterdata/ui/releasenotes/BrowseReleaseNotes.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>

#include <functional>

namespace tarvo::test {
namespace {

QString plain(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    return shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// What a German user would object to on a window as it is shown: a text that the translation
// table has in German but that shows in English, and a label or button too narrow for its text.
QStringList faultsOf(QWidget *window)
{
    QStringList faults;
    const Translator &translator = Translator::instance();
    const auto english = [&](const QString &where, const QString &text) {
        if (!text.isEmpty() && translator.translate(text) != text)
            faults << QStringLiteral("%1 shows \"%2\" in English").arg(where, text);
    };
    english(QStringLiteral("title"), window->windowTitle());
    // The window fits a screen of 1280 pixels with all its texts in German.
    if (const int needed = window->minimumSizeHint().width(); needed > 1280)
        faults << QStringLiteral("the window needs %1 pixels").arg(needed);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QString where =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w); label && label->textFormat() != Qt::RichText) {
            english(where, label->text());
            const QString text = plain(label->text());
            if (!label->wordWrap() && !text.contains(QLatin1Char('\n')) && !text.isEmpty() &&
                label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
                faults << QStringLiteral("%1 cuts \"%2\" short").arg(where, text);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            english(where, button->text());
            const QString text = plain(button->text());
            // A button's frame and margins take a little of its width; a check box's indicator more.
            const int room = button->width() - (qobject_cast<QPushButton *>(button) ? 4 : 16);
            if (!text.isEmpty() && !qobject_cast<QTabBar *>(button->parentWidget()) &&
                button->fontMetrics().horizontalAdvance(text) > room)
                faults << QStringLiteral("%1 cuts \"%2\" short").arg(where, text);
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            english(where, group->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    english(where, tabs->tabText(i));
            // Every tab shows whole: no scrolling through the tabs of a window.
            if (tabs->sizeHint().width() > tabs->width() + 1 && tabs->count() > 1)
                faults << QStringLiteral("%1 needs %2 pixels for its tabs and has %3")
                              .arg(where)
                              .arg(tabs->sizeHint().width())
                              .arg(tabs->width());
        } else if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model()) {
            for (int c = 0; c < header->count(); ++c)
                if (!header->isSectionHidden(c))
                    english(where, header->model()->headerData(c, header->orientation()).toString());
        }
    }
    // The popups a right click opens are hidden until then, and speak German all the same.
    for (QMenu *menu : window->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            english(QStringLiteral("popup"), action->text());
    return faults;
}

// Every window built so far, opened offscreen in German as the program opens it.
class GermanWindowsTest : public IssueStoreTest {
  protected:
    void SetUp() override
    {
        IssueStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Translator::instance().addTable();
        core::UserQueue::global().replace({{QStringLiteral("JDO"), QStringLiteral("Jane Doe"), QString()}});
        add(QStringLiteral("Programs"), {{QStringLiteral("PrgName"), QStringLiteral("Tarvo")}});
        add(QStringLiteral("Customer"), {{QStringLiteral("Searchname"), QStringLiteral("Müller")},
                                         {QStringLiteral("Lastname"), QStringLiteral("Müller")}});
        setSettings({{QStringLiteral("Language"), QStringLiteral("Deutsch")}});
        core::SettingsRecord::instance().set(m_settings);
        core::ui::WindowOpening::install();
        m_dir.useAsConfigHome();
    }
    void TearDown() override
    {
        drainEvents();
        core::ui::WindowOpening::uninstall();
        core::SettingsRecord::instance().clear();
        core::UserQueue::global().clear();
        Translator::instance().clear();
        IssueStoreTest::TearDown();
    }

    // Opens a window on a context of its own, shows it at its own size and returns its faults.
    QStringList check(const std::function<ui::WindowManager *(Context &context)> &make)
    {
        QPointer<ui::WindowManager> window;
        auto started = m_registry.start([&](Context &c) {
            window = make(c);
            if (window && !window->open())
                window = nullptr;
        });
        EXPECT_TRUE(started.ok());
        drainEvents();
        if (!window)
            return {QStringLiteral("the window did not open")};
        QWidget *shown = window->frame();
        shown->show();
        drainEvents();
        QStringList faults = faultsOf(window->window());
        m_registry.post(window->context().number(), Events::CloseWindow);
        drainEvents();
        return faults;
    }

    static void expectNoFaults(const QStringList &faults)
    {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }

    TempDir m_dir;
    ScriptedMessages m_messages;
    ContextRegistry m_registry;
};

TEST_P(GermanWindowsTest, TheIssueBrowseShowsEveryTranslatedTextInGermanAndWhole)
{
    issues::ui::BrowseBugsUser user;
    user.mak = QStringLiteral("JDO");
    user.userIniPath = m_dir.file(QStringLiteral("User.ini"));
    user.programIniPath = m_dir.file(QStringLiteral("Tarvo.INI"));
    expectNoFaults(check([&](Context &c) { return new issues::ui::BrowseBugs(c, session(), user); }));
}

TEST_P(GermanWindowsTest, TheIssueFormShowsEveryTranslatedTextInGermanAndWhole)
{
    issues::NewIssueValues values;
    values.prgId = 1;
    values.category = 1;
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new issues::ui::UpdateBugs(c, session(), settings(), values);
    }));
}

TEST_P(GermanWindowsTest, TheCustomersShowEveryTranslatedTextInGermanAndWhole)
{
    masterdata::ui::BrowseCustomerUser user;
    user.mak = QStringLiteral("JDO");
    user.userIniPath = m_dir.file(QStringLiteral("User.ini"));
    expectNoFaults(check([&](Context &c) { return new masterdata::ui::BrowseCustomer(c, session(), user); }));
}

TEST_P(GermanWindowsTest, TheOptionsShowEveryTranslatedTextInGermanAndAllTabsWhole)
{
    expectNoFaults(check([&](Context &c) { return new masterdata::ui::OptionsWindow(c, session()); }));
}

TEST_P(GermanWindowsTest, TheCustomerFormShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new masterdata::ui::UpdateCustomer(c, session());
    }));
}

TEST_P(GermanWindowsTest, TheProgramFormShowsEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) {
        c.setThreadRequest(Request::Insert);
        return new masterdata::ui::UpdatePrograms(c, session());
    }));
}

TEST_P(GermanWindowsTest, TheReleaseNotesShowEveryTranslatedTextInGermanAndWhole)
{
    expectNoFaults(check([&](Context &c) { return new masterdata::ui::BrowseReleaseNotes(c, session()); }));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, GermanWindowsTest, ::testing::Values(data::StoreKind::Sqlite),
                         tarvoStoreName);

} // namespace
} // namespace tarvo::test
