/*
 * Opens the notification rule and mass e-mail windows, each started on its own context of a
 * ContextRegistry. After loading the translation table, it checks that every English interface
 * text has a German row. texts gathers titles, labels, button, group and tab texts, column headers
 * and combo entries. The test then drops blanks, texts without an ASCII letter and words that
 * German keeps, and lists each untranslated text once. TearDown clears the translator and posts
 * CloseWindow to every registered context before draining events.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "mail/ui/BrowseEMailEvents.h"
#include "mail/ui/BrowseMassEMails.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "mail/ui/UpdateMassEMails.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Translator.h"
#include "support/TestFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace tarvo::mail::ui {
namespace {

// Every text the rule and mass e-mail windows show in English has its German row.
class MassMailTextsTest : public test::TarvoDataFixture {
  protected:
    void TearDown() override
    {
        Translator::instance().clear();
        // Every context still registered gets a close request, so no window of this test lives on
        // into the next one.
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    // The interface's own texts: titles, prompts, buttons, groups, tabs, headers and fixed choices.
    static QStringList texts(QWidget *window)
    {
        QStringList out{window->windowTitle()};
        // Only the first matching branch adds a widget's texts. The combo named EME:EVENTFIELD is
        // left out; its entries include field events such as "BUG:Status changed" that keep their
        // names.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(w))
                out << label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                out << button->text();
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                out << group->title();
            else if (auto *tabs = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    out << tabs->tabText(i);
            else if (auto *tree = qobject_cast<QTreeWidget *>(w))
                for (int i = 0; i < tree->columnCount(); ++i)
                    out << tree->headerItem()->text(i);
            else if (auto *table = qobject_cast<QTableView *>(w); table && table->model())
                for (int i = 0; i < table->model()->columnCount(); ++i)
                    out << table->model()->headerData(i, Qt::Horizontal).toString();
            else if (auto *combo = qobject_cast<QComboBox *>(w);
                     combo && w->objectName() != QLatin1String("EME:EVENTFIELD"))
                for (int i = 0; i < combo->count(); ++i)
                    out << combo->itemText(i);
        }
        return out;
    }

    template <typename Window, typename... Args> QPointer<Window> start(Request request, Args &&...args)
    {
        QPointer<Window> window;
        // The window is built inside the started context after its request is set.
        EXPECT_TRUE(registry
                        .start([&](Context &c) {
                            c.setThreadRequest(request);
                            window = new Window(c, std::forward<Args>(args)...);
                            // A window that fails to open is deleted later; after drainEvents its
                            // QPointer is null, which the test's ASSERT_TRUE(window) catches.
                            if (!window->open())
                                window->deleteLater();
                        })
                        .ok());
        test::drainEvents();
        return window;
    }

    ContextRegistry registry;
};

TEST_F(MassMailTextsTest, EveryWindowHasItsGermanTexts)
{
    // Stored values and words that German keeps as they are.
    const QStringList same = {
        "HTML", "Text", "Normal", "Format", "Format:", "Support", "&OK", "Any", "Cc..."};
    std::vector<QPointer<tarvo::ui::WindowManager>> windows;
    windows.emplace_back(start<UpdateEMailEvents>(Request::Insert, session()));
    windows.emplace_back(start<UpdateMassEMails>(Request::Insert, session()));
    windows.emplace_back(start<BrowseEMailEvents>(Request::None, session()));
    windows.emplace_back(start<BrowseMassEMails>(Request::None, session()));
    // The table is loaded after all four windows opened, so they show English and each lookup
    // below tests the table.
    Translator::instance().addTable();
    for (const auto &window : windows) {
        ASSERT_TRUE(window);
        QStringList missing;
        // A text counts as missing only when it is not blank, not in same, holds an ASCII letter
        // and translates to itself; "12" and "..." are never checked.
        for (const QString &text : texts(window->window()))
            if (!text.trimmed().isEmpty() && !same.contains(text) &&
                text.contains(QRegularExpression("[A-Za-z]")) &&
                Translator::instance().translate(text) == text && !missing.contains(text))
                missing << text;
        EXPECT_TRUE(missing.isEmpty()) << window->procedureName().toStdString() << ": "
                                       << missing.join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace
} // namespace tarvo::mail::ui
