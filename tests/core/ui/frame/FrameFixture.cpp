/*
 * Prepares and tears down a program frame for each test. SetUp points the configuration home at a
 * temporary folder with user and data subfolders and installs the fixture's access and issues
 * objects as services. It also resets the frame globals and makes the tray factory return no tray.
 * openFrame builds a TarvoFrame on the registry's first context and can install a FakeTray, and
 * settle drains pending Qt events. TearDown closes the frame and undoes every global change so the
 * next test starts fresh.
 */
#include "FrameFixture.h"

#include "core/frame/FrameGlobals.h"
#include "core/frame/FrameProcedures.h"
#include "core/services/Services.h"
#include "core/ui/frame/FrameMdi.h"
#include "core/ui/frame/FrameWindow.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/IniFile.h"
#include "platform/ui/WindowManager.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QToolBar>

namespace tarvo::core::ui::test {

namespace {

// A child window of the frame that comes to the front when its context gains the focus.
class ChildWindow final : public tarvo::ui::WindowManager {
  public:
    // Each child window is registered under the name "BrowseBugs", whatever title it shows.
    ChildWindow(Context &context, const QString &title) : WindowManager(context, QStringLiteral("BrowseBugs"))
    {
        // The label is wrapped in an MDI child of the frame, and that child becomes the managed
        // window.
        QWidget *window = FrameMdi::addWindow(new QLabel(title), context);
        window->setWindowTitle(title);
        setWindow(window);
    }
    bool takeEvent(int event, const QVariant &data) override
    {
        const bool taken = WindowManager::takeEvent(event, data);
        // The base class handles the event first, then a gained focus brings this child to the
        // front of the MDI area.
        if (event == Events::GainFocus)
            FrameMdi::activate(window());
        return taken;
    }
};

} // namespace

int ChildIssues::browseBugs()
{
    Result<int> started = m_registry.start(
        [](Context &context) { (new ChildWindow(context, QStringLiteral("Issues")))->open(); });
    // A failed start reports 0 instead of a context value.
    return started ? *started : 0;
}

void FrameFixture::SetUp()
{
    m_dir.useAsConfigHome();
    QDir(m_dir.path()).mkpath(QStringLiteral("user"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    m_access.folder = m_dir.file(QStringLiteral("user"));
    m_access.dataFolder = m_dir.file(QStringLiteral("data"));
    Services::setAccess(&m_access);
    Services::setIssues(&m_issues);
    FrameGlobals::instance().reset();
    // An empty pointer means frames open without a tray icon unless openFrame is asked for one.
    TrayIcon::setFactory([]() { return std::unique_ptr<TrayIcon>(); });
}

void FrameFixture::TearDown()
{
    // The frame is closed while the services and globals are still in place, and only then
    // destroyed.
    closeFrame();
    m_frame.reset();
    // Handles the events that closing and destroying the frame have posted.
    settle();
    // A closed frame leaves the program ending; the next test starts a program of its own.
    tarvo::ui::WindowManager::setEnding(false);
    Services::setAccess(nullptr);
    Services::setIssues(nullptr);
    TrayIcon::setFactory({});
    FrameProcedures::clear();
    // Globals are reset again because the frame's run may have changed them after SetUp.
    FrameGlobals::instance().reset();
}

void FrameFixture::userIni(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(QDir(m_access.folder).filePath(QStringLiteral("User.ini")));
    ASSERT_TRUE(ini.setValue(section, key, value));
}

QString FrameFixture::userIniValue(const QString &section, const QString &key) const
{
    return IniFile(QDir(m_access.folder).filePath(QStringLiteral("User.ini"))).value(section, key);
}

TarvoFrame &FrameFixture::openFrame(bool withTray)
{
    if (withTray) {
        // m_tray is only a raw pointer to the tray, which the frame owns once the factory hands it
        // over.
        TrayIcon::setFactory([this]() {
            auto tray = std::make_unique<FakeTray>();
            m_tray = tray.get();
            return std::unique_ptr<TrayIcon>(std::move(tray));
        });
    }
    FrameSetup setup;
    setup.tarvoIniPath = m_dir.file(QStringLiteral("Tarvo.INI"));
    setup.language = m_language;
    m_frame = std::make_unique<TarvoFrame>(m_registry.openFirst(), setup);
    // Closing must not delete the frame, because m_frame owns it and frees it in TearDown.
    m_frame->setDeleteOnClose(false);
    EXPECT_TRUE(m_frame->open());
    settle();
    return *m_frame;
}

void FrameFixture::closeFrame()
{
    // A test may already have closed the frame, and closing it twice is skipped.
    if (m_frame && m_frame->isOpen()) {
        m_frame->close();
        settle();
    }
}

void FrameFixture::settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QApplication::processEvents();
}

QStringList FrameFixture::toolbarNames() const
{
    QStringList names;
    if (!m_frame)
        return names;
    // Only visible toolbars are listed, by object name, in the order findChildren returns them.
    for (QToolBar *bar : m_frame->frameWindow()->findChildren<QToolBar *>())
        if (bar->isVisible())
            names.append(bar->objectName());
    return names;
}

} // namespace tarvo::core::ui::test
