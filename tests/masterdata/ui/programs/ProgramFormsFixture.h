/*
 * Builds a throwaway data folder with a dictionary and an open session, seeds it, and gives the
 * program-form tests helpers for driving forms. SetUp moves the config home into a temporary
 * folder, initialises English error texts, opens the dictionary and creates a session that reports
 * through m_reporter. `run` opens a form modally under a request and records its response.
 * `control` and `press` find widgets and click them. `rows` reads a table back in insertion order.
 * TearDown drains events, clears the static hooks the tests may set, and closes the session before
 * the dictionary.
 */
#pragma once

#include "core/dictionary/TarvoDictionary.h"
#include "core/services/Services.h"
#include "listext/ui/ListsIdle.h"
#include "masterdata/ui/programs/UpdateProgramFiles.h"
#include "masterdata/ui/programs/UpdatePrograms.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/ErrorClass.h"
#include "support/FrameData.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace tarvo::masterdata::ui {

// A data folder with programs 1 "Tarvo" and 2 "Vuvuzu", release "1.0" of Tarvo, and a config
// folder of the user's own that holds the secret key.
class ProgramForms : public testing::Test {
  protected:
    void SetUp() override
    {
        // Done first, so anything that later reads or writes the config, such as the secret key,
        // lands in m_home rather than in the data folder.
        m_home.useAsConfigHome();
        m_errors.init(QStringLiteral("English"));
        auto dictionary = data::Dictionary::open(core::tarvoDictionary(), m_data.path());
        // A fatal failure here returns from SetUp, and gtest then skips the test body.
        ASSERT_TRUE(dictionary.ok()) << dictionary.error().message.toStdString();
        m_dictionary = std::move(dictionary).value();
        // The session needs the dictionary opened above and m_reporter, which in turn needs
        // m_errors initialised.
        m_session = m_dictionary->createSession(m_context->number(), &m_reporter);
        for (const char *name : {"Tarvo", "Vuvuzu"})
            add(QStringLiteral("Programs"), {{QStringLiteral("PRG:PrgName"), QString::fromLatin1(name)}});
        // REL:PRGID 1 relies on Tarvo having been added first by the loop above.
        add(QStringLiteral("Releases"),
            {{QStringLiteral("REL:PRGID"), 1}, {QStringLiteral("REL:Release"), QStringLiteral("1.0")}});
    }

    void TearDown() override
    {
        // Runs pending deferred deletes and queued calls while the session and hooks they may use
        // still exist.
        tarvo::test::drainEvents();
        // Static hooks outlive the fixture, so they are reset here to keep one test's stubs out of
        // the next.
        core::Services::setIssues(nullptr);
        UpdateProgramFiles::setFileChooser({});
        UpdatePrograms::setExportPathAsker({});
        // The session was created from the dictionary, so it is released first.
        m_session.reset();
        m_dictionary.reset();
    }

    data::Record add(const QString &label, const std::vector<std::pair<QString, QVariant>> &values)
    {
        return tarvo::test::addRecord(*m_session, label, values);
    }

    // Replaces the table's buffer with a fresh record and hands it out, so a test can preset
    // fields before the form opens on it.
    data::Record &buffer(const QString &label)
    {
        data::FileManager &file = *m_session->file(label);
        file.buffer() = file.newRecord();
        return file.buffer();
    }

    // Opens the form under the request, as a list's record button does.
    template <class Form, class... Args> QPointer<Form> run(Request request, Args &&...args)
    {
        // Reset so that a response left by an earlier form is not mistaken for this one.
        m_response = Response::None;
        // The request is set on the context before construction, so the form is built for it.
        m_context->setThreadRequest(request);
        auto *form = new Form(*m_context, *m_session, std::forward<Args>(args)...);
        form->openModal(nullptr, [this](int response) { m_response = response; });
        // The form is heap-allocated and not owned here. The QPointer turns null once the form is
        // destroyed, and tests use that to tell whether it closed.
        return form;
    }

    template <class Control> Control *control(tarvo::ui::WindowManager &form, const char *name)
    {
        auto *found = form.window()->findChild<Control *>(QString::fromLatin1(name));
        // Non-fatal, so the test continues and names the missing object. The returned pointer is
        // then null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A button of the form; what it starts on a list's worker (tag all) is waited for.
    void press(tarvo::ui::WindowManager &form, const char *name)
    {
        control<QPushButton>(form, name)->click();
        // A failed ASSERT here ends only this helper, not the calling test.
        ASSERT_TRUE(tarvo::test::listsIdle());
    }

    std::vector<data::Record> rows(const QString &label)
    {
        std::vector<data::Record> result;
        data::FileManager &file = *m_session->file(label);
        // Ordering by _rid returns rows in insertion order, so tests can rely on front, back and
        // indices.
        EXPECT_TRUE(file.select(QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY \"_rid\"")
                                    .arg(file.layout().selectList(), label),
                                {}, result)
                        .ok());
        return result;
    }

    test::TempDir m_data;
    test::TempDir m_home;
    test::ScriptedMessages m_messages;
    std::shared_ptr<Context> m_context = std::make_shared<Context>(2);
    ErrorClass m_errors;
    // Depends on m_errors being constructed first, which the declaration order ensures.
    data::ErrorClassReporter m_reporter{m_errors};
    std::unique_ptr<data::Dictionary> m_dictionary;
    std::unique_ptr<data::Session> m_session;
    // Written by the close callback passed in `run`.
    int m_response = Response::None;
};

} // namespace tarvo::masterdata::ui
