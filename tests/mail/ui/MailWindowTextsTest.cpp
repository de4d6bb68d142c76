/*
 * Builds each mail editing window in English under one shared context, then loads the translation
 * table and checks that each window's interface texts have a German row. interfaceTexts walks a
 * window's child widgets and gathers the title, tooltips, labels, button and group texts, tab
 * texts, column headers and combo entries. needsRow drops blanks, symbols and texts that read the
 * same in both languages. untranslated keeps the texts whose lookup returns them unchanged. The
 * fixture installs an in-memory window position store for the test, and on teardown it clears the
 * translator and lets deferred deletions run.
 */
#include "core/conversions/TarvoDataFixture.h"
#include "mail/ui/Addressbook.h"
#include "mail/ui/BrowseEMailTemplates.h"
#include "mail/ui/HtmlTableDialog.h"
#include "mail/ui/HtmlToolbar.h"
#include "mail/ui/SelectFields.h"
#include "mail/ui/SendEMail.h"
#include "mail/ui/UpdateEMailTemplates.h"
#include "mail/ui/UpdateEMails.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/MemoryWindowPositionStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace tarvo::test {

using namespace mail::ui;
using tarvo::ui::WindowManager;

// Every text the mail editing windows show has its German row.
class MailWindowTextsTest : public TarvoDataFixture {
  protected:
    void SetUp() override
    {
        TarvoDataFixture::SetUp();
        // Window positions go to the fixture's memory store while the test runs; TearDown removes
        // the store again.
        tarvo::ui::WindowManager::setDefaultPositionStore(&m_positions);
    }
    void TearDown() override
    {
        // Clearing the table keeps the German rows loaded by the test out of later tests.
        Translator::instance().clear();
        tarvo::ui::WindowManager::setDefaultPositionStore(nullptr);
        // This runs several rounds because deleting one object can post further deferred
        // deletions; each round first handles pending events, then runs the queued DeferredDelete
        // requests of every object.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The texts of a window that are the interface's own (not data, not symbols).
    static QStringList interfaceTexts(QWidget *window)
    {
        // The window title always counts, even for a window without children.
        QStringList texts{window->windowTitle()};
        // Every child's tooltip is taken whatever its type; after that, only the first matching
        // branch below adds the widget's own texts.
        for (QWidget *w : window->findChildren<QWidget *>()) {
            texts << w->toolTip();
            if (auto *label = qobject_cast<QLabel *>(w))
                texts << label->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                texts << button->text();
            else if (auto *group = qobject_cast<QGroupBox *>(w))
                texts << group->title();
            else if (auto *tabs = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
            else if (auto *tree = qobject_cast<QTreeWidget *>(w))
                for (int i = 0; i < tree->columnCount(); ++i)
                    texts << tree->headerItem()->text(i);
            else if (auto *table = qobject_cast<QTableView *>(w); table && table->model())
                for (int i = 0; i < table->model()->columnCount(); ++i)
                    texts << table->model()->headerData(i, Qt::Horizontal).toString();
            else if (auto *combo = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
        }
        return texts;
    }

    // Texts that need no row: the same in both languages, or symbols on buttons.
    static bool needsRow(const QString &text)
    {
        // The match is exact, so "B" is skipped but "B:" still needs a row.
        static const QStringList same = {"HTML", "Text", "HTML", "URL", "B", "I", "U", "A", "1.", "..."};
        if (text.trimmed().isEmpty() || same.contains(text))
            return false;
        // A text needs a row as soon as one letter below U+2000 appears: "Save" does, while "→ 12"
        // does not.
        for (const QChar c : text)
            if (c.isLetter() && c.unicode() < 0x2000)
                return true;
        return false;
    }

    QStringList untranslated(WindowManager &manager)
    {
        QStringList missing;
        // A lookup returns the text itself when no row exists, so equality marks a missing row;
        // each missing text is listed only once.
        for (const QString &text : interfaceTexts(manager.window()))
            if (needsRow(text) && Translator::instance().translate(text) == text && !missing.contains(text))
                missing << text;
        return missing;
    }

    std::shared_ptr<Context> m_context = std::make_shared<Context>(1);
    tarvo::ui::MemoryWindowPositionStore m_positions;
};

TEST_F(MailWindowTextsTest, EveryWindowHasItsGermanTexts)
{
    // The texts that German keeps as they are.
    const QStringList sameInGerman = {"Format:",   "Normal", "Layout", "Pixel",
                                      "Hyperlink", "CC:",    "Cc...",  "&OK"};
    // Each window is built under the request set just before it: Insert for the template form,
    // Select for the next six windows, and View for UpdateEMails.
    m_context->setThreadRequest(Request::Insert);
    std::vector<std::unique_ptr<WindowManager>> windows;
    windows.push_back(std::make_unique<UpdateEMailTemplates>(*m_context, session()));
    m_context->setThreadRequest(Request::Select);
    windows.push_back(std::make_unique<BrowseEMailTemplates>(*m_context, session()));
    windows.push_back(
        std::make_unique<SelectFields>(*m_context, core::FieldWrap::Caret, core::FieldSet::Issue));
    windows.push_back(std::make_unique<Addressbook>(*m_context, core::AddressbookMode::Addresses,
                                                    std::vector<mail::AddressbookRows::Row>{}));
    windows.push_back(std::make_unique<HtmlToolbar>(*m_context));
    windows.push_back(std::make_unique<HtmlTableDialog>(*m_context));
    windows.push_back(std::make_unique<SendEMail>(*m_context, session(), QString(), nullptr));
    m_context->setThreadRequest(Request::View);
    windows.push_back(std::make_unique<UpdateEMails>(*m_context, session()));
    // The windows stand in English; then every text must find its German row.
    for (auto &window : windows) {
        // This keeps each window from deleting itself on close while the vector's unique_ptr still
        // owns it.
        window->setDeleteOnClose(false);
        if (auto *list = dynamic_cast<BrowseEMailTemplates *>(window.get())) {
            // Only the template list is opened, modally and with an empty callback; the assertion
            // ends the test if it does not open.
            ASSERT_TRUE(list->openModal(nullptr, [](int) {}));
        }
    }
    // The table is loaded only now, so every window above was built with its English texts and
    // each lookup below tests the table.
    Translator::instance().addTable();
    for (auto &window : windows) {
        QStringList missing = untranslated(*window);
        // Texts that German keeps unchanged translate to themselves and would otherwise count as
        // missing.
        missing.removeIf([&](const QString &t) { return sameInGerman.contains(t); });
        // The failure message names the window and joins its missing texts with " | ".
        EXPECT_TRUE(missing.isEmpty()) << window->procedureName().toStdString() << ": "
                                       << missing.join(QStringLiteral(" | ")).toStdString();
    }
}

} // namespace tarvo::test
