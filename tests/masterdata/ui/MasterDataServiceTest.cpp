#include "masterdata/ui/MasterDataService.h"

#include "core/services/AccessStandIn.h"
#include "core/services/Services.h"
#include "core/startup/TarvoData.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/ProgramFolder.h"
#include "support/FrameData.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <optional>

namespace tarvo::masterdata {
namespace {

TEST(MasterDataServiceTest, PathDialogIsRealAndThePickersCancelWithoutData)
{
    test::ScriptedMessages messages;
    std::vector<Request> requests;
    MasterDataService service([&requests](Request request) {
        requests.push_back(request);
        return request == Request::Change; // the dialog's answer: OK, or cancelled
    });
    EXPECT_TRUE(service.paths(Request::Change));
    EXPECT_FALSE(service.paths(Request::Insert));
    EXPECT_EQ(requests, (std::vector<Request>{Request::Change, Request::Insert}));
    EXPECT_TRUE(messages.texts().isEmpty());

    // No context of that number runs: nothing is picked.
    EXPECT_EQ(service.pickCustomer(99, 0).from, core::CustomerPick::From::Nothing);
    // The picker is real: without data files it says so and cancels.
    EXPECT_EQ(service.programSelect(Request::Insert, QStringLiteral("Tarvo\u00b01")), QString());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("The data files are not open.")});
}

// An access library that records what the administration asked of it.
class RecordingAccess final : public core::AccessStandIn {
  public:
    // The captions are in "Vuvuzu.ini" by the time the administration reads them.
    void administration() override
    {
        calls << QStringLiteral("administration");
        const IniFile ini(ProgramFolder::filePath(QStringLiteral("Vuvuzu.ini")));
        for (const char *key : {"Insert", "Change", "Delete"})
            if (ini.contains(QStringLiteral("Vuvuzu"), QString::fromLatin1(key)))
                calls << QString::fromLatin1(key);
    }
    QString getValue(const QString &key, const QString &) override
    {
        calls << key;
        return {};
    }
    QStringList calls;
};

TEST(MasterDataServiceTest, TheAccessAdministrationRunsAndTheUserListIsReadAfterIt)
{
    test::ScriptedMessages messages;
    test::TempDir home;
    home.useAsConfigHome();
    RecordingAccess access;
    core::Services::setAccess(&access);
    MasterDataService service(nullptr);
    service.accessAdministration(1);
    core::Services::setAccess(nullptr);
    EXPECT_EQ(access.calls, (QStringList{QStringLiteral("administration"), QStringLiteral("Insert"),
                                         QStringLiteral("Change"), QStringLiteral("Delete"),
                                         QStringLiteral("AllMAKUserNames")}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The forms of a program, a release and a program file, called on the frame's context.
class ProgramFormCalls : public test::FrameDataTest {
  protected:
    // The window of the form the service opened, found by a control of its own; null when none is
    // open.
    static QWidget *openWindow(const QString &control)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget *>(control))
                return w;
        return nullptr;
    }
};

// Each form opens the record the caller hands it, whatever record the session's buffer of its file
// holds: the row of a change, or a new record of the handed program that starts with the handed name.
TEST_F(ProgramFormCalls, EachFormOpensTheHandedRecordNotTheBuffers)
{
    const data::Record tarvo =
        add(QStringLiteral("Programs"), {{QStringLiteral("PRG:PrgName"), QStringLiteral("Tarvo")}});
    const data::Record vuvuzu =
        add(QStringLiteral("Programs"), {{QStringLiteral("PRG:PrgName"), QStringLiteral("Vuvuzu")}});
    const qint64 tarvoId = tarvo.integer(QStringLiteral("PRG:ID"));
    const qint64 vuvuzuId = vuvuzu.integer(QStringLiteral("PRG:ID"));
    ASSERT_NE(tarvoId, vuvuzuId);
    const data::Record release1 =
        add(QStringLiteral("Releases"),
            {{QStringLiteral("REL:PRGID"), tarvoId}, {QStringLiteral("REL:Release"), QStringLiteral("1.0")}});
    const data::Record release2 =
        add(QStringLiteral("Releases"), {{QStringLiteral("REL:PRGID"), vuvuzuId},
                                         {QStringLiteral("REL:Release"), QStringLiteral("2.0")}});
    const data::Record file1 =
        add(QStringLiteral("Programfiles"), {{QStringLiteral("PFIL:PRGID"), tarvoId},
                                             {QStringLiteral("PFIL:FILE"), QStringLiteral("tarvo.exe")}});
    const data::Record file2 =
        add(QStringLiteral("Programfiles"), {{QStringLiteral("PFIL:PRGID"), vuvuzuId},
                                             {QStringLiteral("PFIL:FILE"), QStringLiteral("vuvuzu.exe")}});

    using Call = void (MasterDataService::*)(int, core::SubRecordCall, core::RecordFormDone);
    struct Case {
        const char *form;
        const char *label;
        Call call;
        data::Record buffer; // what the session's buffer holds
        Request request;
        core::SubRecordCall handed;
        const char *control;      // the control that shows the record
        const char *shown;        // what it shows
        const char *programShown; // the program the entry form names above its rows
    };
    const std::vector<Case> cases = {
        {"UpdatePrograms",
         "Programs",
         &MasterDataService::updatePrograms,
         tarvo,
         Request::Change,
         {vuvuzu.rowId(), 0, {}},
         "PRG:PRGNAME",
         "Vuvuzu",
         nullptr},
        {"UpdateProgramRelease",
         "Releases",
         &MasterDataService::updateProgramRelease,
         release1,
         Request::Change,
         {release2.rowId(), 0, {}},
         "REL:RELEASE",
         "2.0",
         "Vuvuzu"},
        {"UpdateProgramRelease",
         "Releases",
         &MasterDataService::updateProgramRelease,
         release1,
         Request::Insert,
         {0, vuvuzuId, QStringLiteral("3.0")},
         "REL:RELEASE",
         "3.0",
         "Vuvuzu"},
        {"UpdateProgramFiles",
         "Programfiles",
         &MasterDataService::updateProgramFiles,
         file1,
         Request::Change,
         {file2.rowId(), 0, {}},
         "PFIL:FILE",
         "vuvuzu.exe",
         "Vuvuzu"},
        {"UpdateProgramFiles",
         "Programfiles",
         &MasterDataService::updateProgramFiles,
         file1,
         Request::Insert,
         {0, vuvuzuId, QStringLiteral("new.exe")},
         "PFIL:FILE",
         "", // the form's priming keeps only the program of a new file
         "Vuvuzu"},
    };
    MasterDataService service(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.request == Request::Insert ? " insert" : " change"));
        m_session->file(QLatin1String(c.label))->buffer() = c.buffer;
        m_context->setThreadRequest(c.request);
        std::optional<int> response;
        (service.*c.call)(ContextRegistry::FrameNumber, c.handed,
                          [&response](int r, qint64) { response = r; });
        QWidget *form = openWindow(QLatin1String(c.control));
        ASSERT_NE(form, nullptr) << "the form did not open";
        auto *shown = form->findChild<QLineEdit *>(QLatin1String(c.control));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QLatin1String(c.shown));
        if (c.programShown) {
            EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("PRG:PRGNAME"))->text(),
                      QLatin1String(c.programShown));
        }
        form->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(response, std::optional<int>(Response::Cancelled));
    }

    // A new program is a sub-program of the handed program, not of the buffer's parent.
    m_session->file(QStringLiteral("Programs"))->buffer() = tarvo;
    m_context->setThreadRequest(Request::Insert);
    std::optional<int> response;
    qint64 stored = 0;
    service.updatePrograms(ContextRegistry::FrameNumber, {0, vuvuzuId, {}}, [&](int r, qint64 row) {
        response = r;
        stored = row;
    });
    QWidget *form = openWindow(QStringLiteral("PRG:STATUS"));
    ASSERT_NE(form, nullptr) << "the program form did not open";
    form->findChild<QLineEdit *>(QStringLiteral("PRG:PRGNAME"))->setText(QStringLiteral("Plugin"));
    form->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(response, std::optional<int>(Response::Completed))
        << m_messages.texts().join(QLatin1Char('\n')).toStdString();
    data::FileManager &programs = *m_session->file(QStringLiteral("Programs"));
    data::Record plugin = programs.newRecord();
    // The caller learns the new program's row, to go to it.
    EXPECT_EQ(stored, 3);
    ASSERT_TRUE(programs.fetchRow(3, plugin).ok());
    EXPECT_EQ(plugin.text(QStringLiteral("PRG:PrgName")), QStringLiteral("Plugin"));
    EXPECT_EQ(plugin.integer(QStringLiteral("PRG:P")), vuvuzuId);

    // A row that cannot be read opens nothing and answers Cancelled.
    m_context->setThreadRequest(Request::Change);
    response.reset();
    service.updateProgramRelease(ContextRegistry::FrameNumber, {999, 0, {}},
                                 [&response](int r, qint64) { response = r; });
    EXPECT_EQ(openWindow(QStringLiteral("REL:RELEASE")), nullptr);
    EXPECT_EQ(response, std::optional<int>(Response::Cancelled));
}

} // namespace
} // namespace tarvo::masterdata
