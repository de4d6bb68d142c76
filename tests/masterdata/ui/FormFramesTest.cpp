#include "core/dictionary/TarvoDictionary.h"
#include "core/startup/SettingsRecord.h"
#include "masterdata/ui/customers/UpdateCustomer.h"
#include "masterdata/ui/customers/UpdateCustomerContacts.h"
#include "masterdata/ui/customers/UpdateCustomerPrograms.h"
#include "masterdata/ui/options/UpdateFieldConfig.h"
#include "masterdata/ui/programs/UpdateProgramFiles.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "masterdata/ui/programs/UpdateWebLinks.h"
#include "masterdata/ui/releasenotes/UpdateReleaseNotes.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ErrorClass.h"
#include "platform/ui/UpdateForm.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

namespace tarvo::masterdata::ui {
namespace {

using tarvo::ui::UpdateForm;

// One form of the master data as its list opens it: the file it edits, the stored row a change
// opens on, its captions and the control that takes the user's first key.
struct FrameCase {
    const char *form;
    std::function<UpdateForm *(Context &, data::Session &)> make;
    const char *file;
    std::vector<std::pair<const char *, QVariant>> stored;
    const char *add;
    const char *change;
    const char *first;
};

template <class Form> std::function<UpdateForm *(Context &, data::Session &)> maker()
{
    return [](Context &c, data::Session &s) { return new Form(c, s); };
}

void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << c.form;
}

// Every master-data form on a fresh data folder, with the customer and the program its sub-forms
// belong to in their buffers.
class FormFrames : public testing::TestWithParam<FrameCase> {
  protected:
    void SetUp() override
    {
        m_home.useAsConfigHome();
        m_errors.init(QStringLiteral("English"));
        auto dictionary = data::Dictionary::open(core::tarvoDictionary(), m_data.path());
        ASSERT_TRUE(dictionary.ok()) << dictionary.error().message.toStdString();
        m_dictionary = std::move(dictionary).value();
        m_session = m_dictionary->createSession(m_context->number(), &m_reporter);
        data::Record settings = m_session->file(QStringLiteral("Parameter"))->newRecord();
        settings.setValue(QStringLiteral("Currency"), QStringLiteral("EUR"));
        core::SettingsRecord::instance().set(settings);
        buffer(QStringLiteral("Programs")) =
            add(QStringLiteral("Programs"), {{"PRG:PrgName", QStringLiteral("Tarvo")}});
        buffer(QStringLiteral("Customer")) =
            add(QStringLiteral("Customer"), {{"Lastname", QStringLiteral("Acme")}});
    }

    void TearDown() override
    {
        if (m_form)
            m_form->close();
        tarvo::test::drainEvents();
        core::SettingsRecord::instance().clear();
        m_session.reset();
        m_dictionary.reset();
    }

    data::Record add(const QString &label, const std::vector<std::pair<const char *, QVariant>> &values)
    {
        data::FileManager &file = *m_session->file(label);
        data::Record record = file.newRecord();
        for (const auto &[name, value] : values)
            record.setValue(QString::fromLatin1(name), value);
        EXPECT_TRUE(file.insert(record).ok())
            << qPrintable(label + m_messages.texts().join(QLatin1Char('|')));
        return record;
    }

    data::Record &buffer(const QString &label)
    {
        data::FileManager &file = *m_session->file(label);
        return file.buffer();
    }

    // Opens the form under the request; a change opens on the case's stored row, added once.
    UpdateForm *open(int request)
    {
        const FrameCase &c = GetParam();
        const QString file = QString::fromLatin1(c.file);
        if (request == Request::Change) {
            if (!m_stored)
                m_stored = add(file, c.stored);
            buffer(file) = *m_stored;
        } else {
            // A new entry belongs to the program or customer the caller chose.
            data::Record &entry = buffer(file);
            entry = m_session->file(file)->newRecord();
            for (const auto &[name, value] : c.stored)
                if (QString::fromLatin1(name).endsWith(QLatin1String("PRGID"), Qt::CaseInsensitive))
                    entry.setValue(QString::fromLatin1(name), value);
        }
        m_response = Response::None;
        m_context->setThreadRequest(request);
        UpdateForm *form = c.make(*m_context, *m_session);
        form->openModal(nullptr, [this](int response) { m_response = response; });
        m_form = form;
        return form;
    }

    test::TempDir m_data;
    test::TempDir m_home;
    test::ScriptedMessages m_messages;
    std::shared_ptr<Context> m_context = std::make_shared<Context>(2);
    ErrorClass m_errors;
    data::ErrorClassReporter m_reporter{m_errors};
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    QPointer<UpdateForm> m_form;
    std::optional<data::Record> m_stored;
    int m_response = Response::None;
};

// A new record is captioned for adding and what the user types lands in the first field; Escape
// asks before it throws the entry away, and No keeps the form.
TEST_P(FormFrames, AnInsertIsCaptionedAddAndEscapeAsksBeforeDroppingTheTyping)
{
    UpdateForm *form = open(Request::Insert);
    ASSERT_TRUE(form->isOpen());
    EXPECT_EQ(form->window()->windowTitle(), QString::fromLatin1(GetParam().add));
    QWidget *focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    // A combo box's own line edit stands for the box.
    QWidget *first = focus->objectName().isEmpty() ? focus->parentWidget() : focus;
    EXPECT_EQ(first->objectName().toUpper(), QString::fromLatin1(GetParam().first).toUpper());

    // Typed into the first one-line entry when the first field is a choice.
    QWidget *typed = focus;
    if (!qobject_cast<QLineEdit *>(typed)) {
        for (QLineEdit *edit : form->window()->findChildren<QLineEdit *>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
                typed = edit;
                break;
            }
    }
    QTest::keyClicks(typed, QStringLiteral("x"));
    m_messages.answer(Button::No);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_EQ(m_messages.texts(), QStringList{QStringLiteral("Are you sure you want to cancel?")});
    ASSERT_TRUE(form->isOpen());
    m_messages.answer(Button::Yes);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(m_form && m_form->isOpen());
    EXPECT_EQ(m_response, Response::Cancelled);
}

// A stored record is captioned for changing; Escape without typing closes at once, and Enter in the
// first field is OK.
TEST_P(FormFrames, AChangeIsCaptionedChangeAndEnterAcceptsWhileEscapeDoesNotAsk)
{
    UpdateForm *form = open(Request::Change);
    ASSERT_TRUE(form->isOpen());
    EXPECT_EQ(form->window()->windowTitle(), QString::fromLatin1(GetParam().change));
    QWidget *focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_TRUE(m_messages.texts().isEmpty());
    EXPECT_EQ(m_response, Response::Cancelled);
    tarvo::test::drainEvents();

    form = open(Request::Change);
    ASSERT_TRUE(form->isOpen());
    focus = form->window()->focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(m_response, Response::Completed) << qPrintable(m_messages.texts().join(QLatin1Char('|')));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, FormFrames,
    testing::Values(FrameCase{"Customer",
                              maker<UpdateCustomer>(),
                              "Customer",
                              {{"Lastname", QStringLiteral("Bolt")}},
                              "Add Customer...",
                              "Change Customer...",
                              "CUS:Searchname"},
                    FrameCase{"Contact",
                              maker<UpdateCustomerContacts>(),
                              "CustomerContacts",
                              {{"CCO:Lastname", QStringLiteral("Bolt")}},
                              "Add Contact...",
                              "Change Contact...",
                              "CCO:Status"},
                    FrameCase{"CustomerProgram",
                              maker<UpdateCustomerPrograms>(),
                              "CustomerPrograms",
                              {{"CUP:PrgID", 1}},
                              "Add Customer program...",
                              "Change Customer program...",
                              "PRGLOC"},
                    FrameCase{"Release",
                              maker<UpdateProgramRelease>(),
                              "Releases",
                              {{"REL:PRGID", 1}, {"REL:Release", QStringLiteral("1.0")}},
                              "Add Release...",
                              "Change Release...",
                              "REL:Release"},
                    FrameCase{"Programfile",
                              maker<UpdateProgramFiles>(),
                              "Programfiles",
                              {{"PFIL:PRGID", 1}, {"PFIL:File", QStringLiteral("tarvo.exe")}},
                              "Add Programfile...",
                              "Change Programfile...",
                              "PFIL:File"},
                    FrameCase{"Program",
                              maker<UpdatePrograms>(),
                              "Programs",
                              {{"PRG:PrgName", QStringLiteral("Vuvuzu")}},
                              "Add Program...",
                              "Change Program...",
                              "PRG:PrgName"},
                    FrameCase{"WebLink",
                              [](Context &c, data::Session &s) -> UpdateForm * {
                                  return new UpdateWebLinks(c, s, 1);
                              },
                              "WebLinks",
                              {{"WEB:Description", QStringLiteral("Home")}, {"WEB:PrgID", 1}},
                              "Add Web Link...",
                              "Change Web Link...",
                              "WEB:Description"},
                    FrameCase{"ReleaseNotesFile",
                              maker<UpdateReleaseNotes>(),
                              "ReleaseNotes",
                              {{"REN:Description", QStringLiteral("Notes")}},
                              "Add Release Notes File...",
                              "Change Release Notes File...",
                              "REN:Description"},
                    FrameCase{"FieldConfig",
                              maker<UpdateFieldConfig>(),
                              "FieldConfig",
                              {{"FIE:FIELD", QStringLiteral("BUG:Description")}},
                              "Add field config...",
                              "Change field config...",
                              "FIE:REQUIRED"}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.form); });

} // namespace
} // namespace tarvo::masterdata::ui
