/*
 * Runs one test for each form that holds an HtmlEditor, opened in a new context for an insert as a
 * user would open it. The test checks where the shared HtmlToolbar stands and when it is visible
 * as the user switches tabs, moves the window, changes the format and closes the form. misplaced
 * describes the toolbar's place and lists its faults, placed accepts only a description with no
 * fault, and hidden requires a toolbar that exists but is not visible. TearDown posts CloseWindow
 * to every context and drains the event queue, so each form is closed before the position store is
 * unset.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "mail/ui/HtmlEditor.h"
#include "mail/ui/HtmlToolbar.h"
#include "mail/ui/UpdateEMailEvents.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "mail/ui/UpdateMassEMails.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/ui/MemoryWindowPositionStore.h"
#include "support/Eventually.h"
#include "support/TestFolder.h"

#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace tarvo::mail::ui {
namespace {

// Every form with an HTML editor, each as a user opens it: where the formatting toolbar stands and
// when it shows.
enum class Form { NotificationRule, MailTemplate, MassEMail };

// The name becomes the suffix of each instantiated test through the generator at the end of the
// file.
struct FormCase {
    const char *name;
    Form form;
};

class HtmlToolbarFormsTest : public test::TarvoDataFixture, public ::testing::WithParamInterface<FormCase> {
  protected:
    void SetUp() override
    {
        // The base setup runs first so that session() is ready when a form is built.
        TarvoDataFixture::SetUp();
        tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
    }
    void TearDown() override
    {
        for (int number : m_registry.numbers())
            m_registry.post(number, Events::CloseWindow);
        test::drainEvents();
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
    }

    QPointer<tarvo::ui::WindowManager> start(Form form)
    {
        QPointer<tarvo::ui::WindowManager> window;
        // The lambda runs for the new context and fills window by reference. If open fails, the
        // window is deleted later, the QPointer turns null during the drain below, and the
        // caller's ASSERT_TRUE(form) fails.
        auto started = m_registry.start([&](Context &c) {
            c.setThreadRequest(Request::Insert);
            switch (form) {
            case Form::NotificationRule:
                window = new UpdateEMailEvents(c, session());
                break;
            case Form::MailTemplate:
                window = new UpdateEMailTemplates(c, session());
                break;
            case Form::MassEMail:
                window = new UpdateMassEMails(c, session());
                break;
            }
            if (!window->open())
                window->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return window;
    }

    // What is wrong with where the toolbar stands: it must be shown, on the editor's screen, just
    // above the editor's text and over its width, and cover neither that text nor any other
    // control of the form.
    static QString misplaced(const HtmlEditor &editor)
    {
        const HtmlToolbar *toolbar = HtmlToolbar::current();
        // A missing or hidden toolbar yields a text without the ": " ending, so placed reports
        // false.
        if (!toolbar || !toolbar->window()->isVisible())
            return QStringLiteral("not shown");
        const QRect bar = toolbar->window()->frameGeometry();
        const QRect text(editor.viewport()->mapToGlobal(QPoint(0, 0)), editor.viewport()->size());
        QStringList faults;
        // The available geometry leaves out the parts of the screen that the desktop's own panels
        // take.
        if (!editor.screen()->availableGeometry().contains(bar))
            faults << QStringLiteral("off the screen");
        if (bar.intersects(text))
            faults << QStringLiteral("over the text");
        // A QRect's bottom is its last pixel row, so 1 means the bar touches the text directly.
        // For example, text at top 200 and bar bottom 195 gives 5, while a bar bottom of 200 gives
        // 0, which is reported as a fault.
        if (const int above = text.top() - bar.bottom(); above < 1 || above > 20)
            faults << QStringLiteral("%1 above the text").arg(above);
        if (bar.left() < editor.mapToGlobal(QPoint(0, 0)).x() || bar.left() > text.right())
            faults << QStringLiteral("not over the editor's width");
        for (const QWidget *control : editor.window()->findChildren<QWidget *>()) {
            // Only leaf widgets are compared, so containers that merely enclose the editor, such
            // as tab pages, never count as covered. The editor and its own children are left out
            // too.
            const bool leaf = control->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
            if (leaf && control->isVisible() && control != &editor && !editor.isAncestorOf(control) &&
                bar.intersects(QRect(control->mapToGlobal(QPoint(0, 0)), control->size())))
                faults << QStringLiteral("over ") + control->metaObject()->className() + u' ' +
                              control->objectName();
        }
        // The prefix always ends in ": ", so with no faults the whole text ends there; placed
        // relies on this.
        return QStringLiteral("toolbar at (%1,%2 %3x%4), text at (%5,%6 %7x%8): ")
                   .arg(bar.x())
                   .arg(bar.y())
                   .arg(bar.width())
                   .arg(bar.height())
                   .arg(text.x())
                   .arg(text.y())
                   .arg(text.width())
                   .arg(text.height()) +
               faults.join(QStringLiteral(", "));
    }
    static bool placed(const HtmlEditor &editor) { return misplaced(editor).endsWith(QStringLiteral(": ")); }
    static bool hidden() { return HtmlToolbar::current() && !HtmlToolbar::current()->window()->isVisible(); }

    static QComboBox *formatBox(QWidget *window)
    {
        for (QComboBox *box : window->findChildren<QComboBox *>())
            if (box->findText(QStringLiteral("Text")) >= 0 && box->findText(QStringLiteral("HTML")) >= 0)
                return box;
        return nullptr;
    }

    ContextRegistry m_registry;
    tarvo::ui::MemoryWindowPositionStore m_positions;
};

TEST_P(HtmlToolbarFormsTest, TheToolbarStandsByTheEditorOnlyWhileItIsShown)
{
    QPointer<tarvo::ui::WindowManager> form = start(GetParam().form);
    ASSERT_TRUE(form);
    QWidget *window = form->window();
    // The form is moved to a known place before the toolbar's first position is checked.
    window->move(60, 40);
    auto *editor = window->findChild<HtmlEditor *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::eventually([] { return HtmlToolbar::current() != nullptr; }));
    test::drainEvents();

    // The tab that holds the editor: hidden on the others, beside the editor on its own.
    auto *tabs = window->findChild<QTabWidget *>();
    // The index stays -1 when there is no tab widget or no page holds the editor, and the
    // assertion below then stops the test.
    int editorTab = -1;
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(editor))
            editorTab = i;
    ASSERT_GE(editorTab, 0);
    for (int i = 0; i < tabs->count(); ++i) {
        // The editor's own tab and disabled tabs are skipped; the toolbar must be hidden on every
        // other tab.
        if (i == editorTab || !tabs->isTabEnabled(i))
            continue;
        tabs->setCurrentIndex(i);
        test::drainEvents();
        EXPECT_TRUE(hidden()) << "on the tab " << tabs->tabText(i).toStdString();
    }
    tabs->setCurrentIndex(editorTab);
    test::drainEvents();
    EXPECT_TRUE(placed(*editor)) << misplaced(*editor).toStdString();

    // It follows its form.
    window->move(140, 90);
    // Each change needs its queued events handled before the toolbar's place is checked.
    test::drainEvents();
    EXPECT_TRUE(placed(*editor)) << misplaced(*editor).toStdString();

    // Plain text has no formatting: hidden until the format is HTML again.
    QComboBox *format = formatBox(window);
    ASSERT_NE(format, nullptr);
    // Switching to plain text must hide the toolbar, and switching back to HTML must place it
    // again.
    format->setCurrentText(QStringLiteral("Text"));
    test::drainEvents();
    EXPECT_TRUE(hidden());
    format->setCurrentText(QStringLiteral("HTML"));
    test::drainEvents();
    EXPECT_TRUE(placed(*editor)) << misplaced(*editor).toStdString();

    // Closing the form takes the toolbar away with its editor (it closes with the last editor of
    // all, which another test may have left loaded).
    const QPointer<HtmlEditor> closing = editor;
    m_registry.post(form->context().number(), Events::CloseWindow);
    EXPECT_TRUE(test::eventually([&] {
        return !closing &&
               (HtmlToolbar::current() == nullptr || !HtmlToolbar::current()->window()->isVisible());
    }));
}

// Each instance is named after its FormCase name instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Forms, HtmlToolbarFormsTest,
                         ::testing::Values(FormCase{"NotificationRule", Form::NotificationRule},
                                           FormCase{"MailTemplate", Form::MailTemplate},
                                           FormCase{"MassEMail", Form::MassEMail}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tarvo::mail::ui
