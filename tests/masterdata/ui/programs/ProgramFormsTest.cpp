/*
 * Drives the program master-data forms on the fixture's seeded folder. The tests check that
 * web-link secrets are sealed at rest and shown masked, that a release name is unique per program,
 * and that dates are typed in the current locale. They also check cascading issue deletion, the
 * program-files file chooser and new-release offer, confirmation of program removal, and the
 * program picker. Each test fills widgets, presses named buttons, scripts message-box answers
 * through m_messages, and checks the outcome by reading the rows back.
 */
#include "ProgramFormsFixture.h"
#include "masterdata/ui/programs/ProgramRemoval.h"
#include "masterdata/ui/programs/UpdateProgramRelease.h"
#include "masterdata/ui/programs/UpdateWebLinks.h"
#include "masterdata/ui/programs/Vuvuzu_ProgramSelect.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/PictureLocale.h"
#include "platform/secrets/SecretStore.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTreeWidget>

namespace tarvo::masterdata::ui {
namespace {

TEST_F(ProgramForms, AWebLinkPasswordIsStoredSealedAndShownAgainMasked)
{
    const QString password = QStringLiteral("hunter2-Gr\u00fc\u00dfe");
    const QString pin = QStringLiteral("4711");
    for (const char *description : {"Shop", "Forum"}) {
        buffer(QStringLiteral("WebLinks")).setValue(QStringLiteral("WEB:P"), 0);
        // The extra argument 1 becomes the link's program, checked below as WEB:PrgID.
        QPointer<UpdateWebLinks> form = run<UpdateWebLinks>(Request::Insert, 1);
        ASSERT_TRUE(form && form->isOpen());
        control<QLineEdit>(*form, "WEB:DESCRIPTION")->setText(QString::fromLatin1(description));
        control<QLineEdit>(*form, "WEB:LINK")->setText(QStringLiteral("https://example.org/a b?q=1&r=2"));
        control<QLineEdit>(*form, "WEB:PASSWORD")->setText(password);
        control<QLineEdit>(*form, "WEB:PIN")->setText(pin);
        press(*form, "OK");
        tarvo::test::drainEvents();
        // On failure, the joined message texts show why the form did not complete.
        ASSERT_EQ(m_response, Response::Completed) << m_messages.texts().join(QLatin1Char('|')).toStdString();
    }
    const std::vector<data::Record> links = rows(QStringLiteral("WebLinks"));
    ASSERT_EQ(links.size(), 2u);
    // Two inserts for the same program get sort numbers 1 and 2 in insertion order.
    EXPECT_EQ(links[0].integer(QStringLiteral("WEB:Sort")), 1);
    EXPECT_EQ(links[1].integer(QStringLiteral("WEB:Sort")), 2);
    EXPECT_EQ(links[1].integer(QStringLiteral("WEB:PrgID")), 1);
    for (const char *field : {"WEB:Password", "WEB:PIN"})
        EXPECT_TRUE(SecretStore::isSealed(links[0].text(QString::fromLatin1(field)))) << field;

    // Nothing in the data folder holds the plain text, and the key lives outside it.
    QDirIterator files(m_data.path(), QDir::Files, QDirIterator::Subdirectories);
    // Every file under the data folder is scanned, recursively. The check looks for both the full
    // UTF-8 password and its ASCII prefix, so neither encoding of the plain text may appear.
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(password.toUtf8())) << file.fileName().toStdString();
        EXPECT_FALSE(bytes.contains("hunter2")) << file.fileName().toStdString();
    }
    // The key file exists, but under the config home set up by the fixture, not under the data
    // folder.
    EXPECT_FALSE(SecretStore().keyPath().startsWith(m_data.path()));
    EXPECT_TRUE(QFile::exists(SecretStore().keyPath()));

    // Loading the stored row into the buffer makes the Change form open on it. The form shows the
    // unsealed password, masked.
    m_session->file(QStringLiteral("WebLinks"))->buffer() = links[0];
    QPointer<UpdateWebLinks> form = run<UpdateWebLinks>(Request::Change, 1);
    ASSERT_TRUE(form && form->isOpen());
    auto *shown = control<QLineEdit>(*form, "WEB:PASSWORD");
    EXPECT_EQ(shown->text(), password);
    EXPECT_EQ(shown->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(*form, "WEB:PIN")->echoMode(), QLineEdit::Password);
    press(*form, "Cancel");
}

TEST_F(ProgramForms, AReleaseTextIsRefusedOnlyAsASecondOfTheSameProgram)
{
    struct Case {
        qint64 program;
        Request request;
        bool refused;
    };
    const Case cases[] = {
        {1, Request::Insert, true},  // Tarvo has "1.0" already
        {2, Request::Insert, false}, // Vuvuzu has not
        {1, Request::Change, false}, // the release itself, unchanged
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "program " << c.program << " request " << int(c.request));
        m_messages.clear();
        // A fresh buffer for each case. For Change it is replaced by the stored "1.0" row of
        // program 1, so retyping "1.0" matches the row itself and is accepted.
        data::Record &release = buffer(QStringLiteral("Releases"));
        if (c.request == Request::Change)
            release = rows(QStringLiteral("Releases")).front();
        release.setValue(QStringLiteral("REL:PRGID"), c.program);
        QPointer<UpdateProgramRelease> form = run<UpdateProgramRelease>(c.request);
        ASSERT_TRUE(form && form->isOpen());
        control<QLineEdit>(*form, "REL:RELEASE")->setText(QStringLiteral("1.0"));
        press(*form, "OK");
        tarvo::test::drainEvents();
        EXPECT_EQ(m_messages.texts(),
                  c.refused ? QStringList{QStringLiteral("This release already exists!")} : QStringList{});
        // A refused form stays open, so its QPointer survives. An accepted one has been destroyed
        // after the drain.
        EXPECT_EQ(bool(form), c.refused);
        if (form)
            press(*form, "Cancel");
        tarvo::test::drainEvents();
    }
    // The seeded Tarvo "1.0" plus Vuvuzu's "1.0". The Change case rewrote the existing row.
    EXPECT_EQ(rows(QStringLiteral("Releases")).size(), 2u);
}

TEST_F(ProgramForms, AReleaseDateIsTypedAsTheSystemShowsIt)
{
    const std::pair<const char *, const char *> cases[] = {{"en_US", "06/15/2026"}, {"de_DE", "15.06.2026"}};
    for (const auto &[locale, typed] : cases) {
        SCOPED_TRACE(locale);
        // The current picture locale is set before the form opens, so the form parses and shows
        // dates in it: "06/15/2026" for en_US and "15.06.2026" for de_DE.
        PictureLocale::setCurrent(PictureLocale::fromLocale(QLocale(QString::fromLatin1(locale))));
        buffer(QStringLiteral("Releases")).setValue(QStringLiteral("REL:PRGID"), 2);
        QPointer<UpdateProgramRelease> form = run<UpdateProgramRelease>(Request::Insert);
        ASSERT_TRUE(form && form->isOpen());
        // The locale name doubles as the release text, so the two inserts for program 2 differ and
        // are not refused as duplicates.
        control<QLineEdit>(*form, "REL:RELEASE")->setText(QString::fromLatin1(locale));
        control<QLineEdit>(*form, "REL:RELEASEDATE")->setText(QString::fromLatin1(typed));
        press(*form, "OK");
        tarvo::test::drainEvents();
        EXPECT_TRUE(m_messages.texts().isEmpty()) << m_messages.texts().join(u'|').toStdString();
        if (form)
            press(*form, "Cancel");
        tarvo::test::drainEvents();
        const data::Record release = rows(QStringLiteral("Releases")).back();
        // Both typings store the same day number, whatever the locale.
        EXPECT_EQ(release.value(QStringLiteral("REL:ReleaseDate")).toLongLong(),
                  DayDate::fromDate(QDate(2026, 6, 15)));

        // Reopening the stored row checks that the date is shown back exactly as it was typed.
        m_session->file(QStringLiteral("Releases"))->buffer() = release;
        form = run<UpdateProgramRelease>(Request::Change);
        ASSERT_TRUE(form && form->isOpen());
        EXPECT_EQ(control<QLineEdit>(*form, "REL:RELEASEDATE")->text(), QString::fromLatin1(typed));
        press(*form, "Cancel");
        tarvo::test::drainEvents();
    }
    // Restores English so later tests do not inherit de_DE.
    PictureLocale::setCurrent(PictureLocale::english());
}

TEST_F(ProgramForms, ADeletedReleaseTakesItsIssuesOnlyWhenTheUserSaysSo)
{
    // Four issues: two of program 1 at "1.0", one of program 1 at "2.0", and one of program 2 at
    // "1.0".
    for (const auto &[program, version] : {std::pair{1, "1.0"}, {1, "1.0"}, {1, "2.0"}, {2, "1.0"}})
        add(QStringLiteral("Bugs"), {{QStringLiteral("BUG:PrgID"), program},
                                     {QStringLiteral("BUG:Version"), QString::fromLatin1(version)}});
    add(QStringLiteral("Releases"),
        {{QStringLiteral("REL:PRGID"), 1}, {QStringLiteral("REL:Release"), QStringLiteral("2.0")}});
    struct Case {
        const char *release;
        int answer; // to the question about the issues
        size_t issuesLeft;
    };
    // Deleting "2.0" and answering No keeps all 4 issues. Deleting "1.0" and answering Yes removes
    // program 1's two "1.0" issues, which leaves 2.
    const Case cases[] = {{"2.0", Button::No, 4}, {"1.0", Button::Yes, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.release);
        // Selects the release by its text and loads it into the buffer that the Delete request
        // works on.
        for (const data::Record &release : rows(QStringLiteral("Releases")))
            if (release.text(QStringLiteral("REL:Release")) == QLatin1String(c.release))
                m_session->file(QStringLiteral("Releases"))->buffer() = release;
        m_messages.clear();
        // Answers are consumed in order: first the delete confirmation, then the question about
        // the issues.
        m_messages.answer(Button::Yes); // the standard confirmation
        m_messages.answer(c.answer);
        run<UpdateProgramRelease>(Request::Delete);
        tarvo::test::drainEvents();
        EXPECT_EQ(m_response, Response::Completed);
        EXPECT_EQ(m_messages.texts().size(), 2);
        EXPECT_EQ(rows(QStringLiteral("Bugs")).size(), c.issuesLeft);
    }
    // Program 1's seeded "1.0" and added "2.0" are both gone, and these were the only releases.
    EXPECT_EQ(rows(QStringLiteral("Releases")).size(), 0u);
    for (const data::Record &issue : rows(QStringLiteral("Bugs")))
        EXPECT_FALSE(issue.integer(QStringLiteral("BUG:PrgID")) == 1 &&
                     issue.text(QStringLiteral("BUG:Version")) == QLatin1String("1.0"));
}

TEST_F(ProgramForms, TheFileDialogKeepsATypedNameAndANewReleaseIsOffered)
{
    buffer(QStringLiteral("Programfiles")).setValue(QStringLiteral("PFIL:PRGID"), 1);
    QPointer<UpdateProgramFiles> form = run<UpdateProgramFiles>(Request::Insert);
    ASSERT_TRUE(form && form->isOpen());
    QStringList offered;
    // Replaces the add-release prompt. It records which release text triggered it, then calls
    // `done` so the form carries on.
    form->setAddRelease([&offered, &form](QWidget *, std::function<void()> done) {
        offered << form->window()->findChild<QComboBox *>(QStringLiteral("PFIL:SINCERELEASE"))->currentText();
        done();
    });
    auto *file = control<QLineEdit>(*form, "PFIL:FILE");
    file->setText(QStringLiteral("typed.exe"));
    // An empty return stands for a cancelled dialog, so the typed name must survive it.
    UpdateProgramFiles::setFileChooser([](QWidget *, const QString &) { return QString(); });
    press(*form, "LOOKUPFILE");
    EXPECT_EQ(file->text(), QStringLiteral("typed.exe"));
    UpdateProgramFiles::setFileChooser(
        [](QWidget *, const QString &) { return QStringLiteral("/opt/app/app.exe"); });
    press(*form, "LOOKUPFILE");
    EXPECT_EQ(file->text(), QStringLiteral("/opt/app/app.exe"));

    auto *since = control<QComboBox>(*form, "PFIL:SINCERELEASE");
    // Program 1 has one release, "1.0", so the combo offers only that.
    EXPECT_EQ(since->count(), 1);
    // "1.0" is known and "" is empty, so neither triggers the offer. Only the unknown "2.0" does,
    // as checked below.
    for (const char *typed : {"1.0", "", "2.0"}) {
        since->setCurrentText(QString::fromLatin1(typed));
        Q_EMIT since->lineEdit()->editingFinished();
        tarvo::test::drainEvents();
    }
    EXPECT_EQ(offered, QStringList{QStringLiteral("2.0")});
    press(*form, "OK");
    tarvo::test::drainEvents();
    EXPECT_EQ(m_response, Response::Completed);
    EXPECT_EQ(rows(QStringLiteral("Programfiles")).front().text(QStringLiteral("PFIL:SINCERELEASE")),
              QStringLiteral("2.0"));
}
TEST_F(ProgramForms, DeletingAProgramNeedsTheUsersYes)
{
    // No comes first, so the program still exists when Yes is tried.
    for (int answer : {Button::No, Button::Yes}) {
        SCOPED_TRACE(answer);
        // front() is Tarvo, program 1, which owns the seeded release. Yes therefore removes the
        // program and its release, leaving 1 program and 0 releases.
        m_session->file(QStringLiteral("Programs"))->buffer() = rows(QStringLiteral("Programs")).front();
        m_messages.answer(answer);
        const int response = ProgramRemoval(*m_session).run();
        EXPECT_EQ(response, answer == Button::Yes ? Response::Completed : Response::Cancelled);
        EXPECT_EQ(rows(QStringLiteral("Programs")).size(), answer == Button::Yes ? 1u : 2u);
        EXPECT_EQ(rows(QStringLiteral("Releases")).size(), answer == Button::Yes ? 0u : 1u);
    }
}

TEST_F(ProgramForms, ThePickerNeedsAProgramForOk)
{
    struct Case {
        Request request;
        QString value;
        const char *chosen; // the row clicked, or null
        bool cancel;
        QString result;
    };
    // Picker results join the program name and number with "°", as in the Tarvo case, which yields
    // "Tarvo°1".
    const QString vuvuzu = QStringLiteral("Vuvuzu\u00b02");
    // Case 1: OK without a click keeps the given value. Case 2: clicking Tarvo then OK returns it.
    // Case 3: Cancel returns empty even after a row was chosen.
    const Case cases[] = {
        {Request::Change, vuvuzu, nullptr, false, vuvuzu},
        {Request::Insert, QString(), "Tarvo", false, QStringLiteral("Tarvo\u00b01")},
        {Request::Change, vuvuzu, "Tarvo", true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        Vuvuzu_ProgramSelect picker(*m_context, *m_session, c.request, c.value);
        // The picker lives on the stack, so it must not delete itself when it closes. It is read
        // after closing.
        picker.setDeleteOnClose(false);
        ASSERT_TRUE(picker.open());
        if (c.chosen) {
            const auto items = picker.tree()->findItems(QString::fromLatin1(c.chosen), Qt::MatchRecursive);
            ASSERT_EQ(items.size(), 1);
            picker.tree()->setCurrentItem(items.front());
            // Both the current item and the click signal are set, as a user's click would set
            // them.
            Q_EMIT picker.tree()->itemClicked(items.front(), 0);
        }
        press(picker, c.cancel ? "Cancel" : "OK");
        EXPECT_FALSE(picker.isOpen());
        EXPECT_EQ(picker.result(), c.result);
    }

    // Without a program, or on the root row "Programs", OK is refused and the picker stays.
    m_messages.clear();
    Vuvuzu_ProgramSelect picker(*m_context, *m_session, Request::Insert, QString());
    picker.setDeleteOnClose(false);
    ASSERT_TRUE(picker.open());
    press(picker, "OK");
    QTreeWidgetItem *root = picker.tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    picker.tree()->setCurrentItem(root);
    Q_EMIT picker.tree()->itemClicked(root, 0);
    press(picker, "OK");
    EXPECT_TRUE(picker.isOpen());
    // One message for each of the two refused OK presses.
    EXPECT_EQ(m_messages.texts().size(), 2);
    EXPECT_EQ(m_messages.beeps().size(), 3u);
    press(picker, "Cancel");
    EXPECT_EQ(picker.result(), QString());
}

} // namespace
} // namespace tarvo::masterdata::ui
