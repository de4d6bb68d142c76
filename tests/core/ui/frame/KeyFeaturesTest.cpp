#include "FrameFixture.h"
#include "core/frame/FrameGlobals.h"
#include "core/frame/FrameProcedures.h"
#include "core/services/MasterDataStandIn.h"
#include "core/services/Services.h"
#include "core/ui/CoreWindows.h"
#include "core/ui/help/DemoFeaturesWindow.h"
#include "platform/runtime/Events.h"
#include "support/Eventually.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace tarvo::core::ui::test {
namespace {

// Notes only the two master-data calls a demo press can reach, so a test can tell which item a
// button pressed by the list of names.
class KeyFeaturesMasterData final : public MasterDataStandIn {
  public:
    void browseCustomer() override { calls << QStringLiteral("browseCustomer"); }
    void accessAdministration(int) override { calls << QStringLiteral("accessAdministration"); }
    QStringList calls;
};

class KeyFeatures : public FrameFixture {
  protected:
    void SetUp() override
    {
        // The base set-up runs first, so the registry and folders exist before the services and
        // core windows are registered on them.
        FrameFixture::SetUp();
        Services::setMasterData(&m_master);
        CoreWindows::install();
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        Services::setMasterData(nullptr);
    }
    // The key-features window, once it shows.
    static QWidget *featuresWindow()
    {
        // Only a visible window counts, so this stays null until the window has shown and the
        // eventually polling in openFeatures can wait for it.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Demo_Features") && top->isVisible())
                return top;
        return nullptr;
    }
    QWidget *openFeatures()
    {
        openFrame();
        m_frame->takeAccepted(QStringLiteral("HELPKEYFEATURES"));
        EXPECT_TRUE(tarvo::test::eventually([]() { return featuresWindow() != nullptr; }));
        return featuresWindow();
    }
    void press(const char *button)
    {
        QWidget *window = featuresWindow();
        ASSERT_TRUE(window);
        window->findChild<QAbstractButton *>(QLatin1String(button))->click();
        // Lets the events the click posted run, so the call, the beep or the written value is
        // there before the test checks it.
        settle();
    }

    KeyFeaturesMasterData m_master;
};

TEST_F(KeyFeatures, ADemoPressesTheMenuItemUnlessTheUsersRightsDisableIt)
{
    // Demo2's item is disabled by this refusal: its press beeps once, calls nothing and leaves
    // demoFeature at 0, while Demo5 still reaches browseCustomer with no second beep.
    m_access.refused.insert(QStringLiteral("TARVO:?ExtraSecuritySystem"));
    ASSERT_TRUE(openFeatures());
    press("Demo2");
    EXPECT_TRUE(m_master.calls.isEmpty());
    EXPECT_EQ(m_messages.beeps().size(), 1u);
    EXPECT_EQ(FrameGlobals::instance().demoFeature(), 0);

    press("Demo5");
    EXPECT_EQ(m_master.calls, QStringList{QStringLiteral("browseCustomer")});
    EXPECT_EQ(m_messages.beeps().size(), 1u);
}

TEST_F(KeyFeatures, OpeningTellsTheIssueBrowseAndTheStartUpChoiceIsWrittenAtOnce)
{
    ASSERT_TRUE(openFeatures());
    // 99: the issue browse gives its list the focus (this one only keeps the number).
    EXPECT_EQ(FrameGlobals::instance().demoFeature(), 99);
    press("ShowOnStartUp");
    EXPECT_EQ(userIniValue(QStringLiteral("Demo_Features"), QStringLiteral("Show on Start-Up")),
              QStringLiteral("0"));
}

TEST_F(KeyFeatures, InGermanTheWindowShowsItsOwnGermanTexts)
{
    openFrame();
    DemoFeaturesWindow *features = nullptr;
    // The window is built inside a context the registry starts, so features is set only once that
    // context has run the lambda, which is why the next line waits for it.
    ASSERT_TRUE(m_registry.start([&features](Context &context) {
        features = new DemoFeaturesWindow(context, QString(), true);
        features->open();
    }));
    ASSERT_TRUE(tarvo::test::eventually([&features]() { return features != nullptr; }));
    EXPECT_EQ(features->window()->windowTitle(), QString::fromUtf8("Tarvo · Wichtige Merkmale"));
    EXPECT_EQ(features->window()->findChild<QLabel *>(QStringLiteral("Heading2"))->text(),
              QStringLiteral(":: Anpassbares Vuvuzussystem"));
    features->close();
}

} // namespace
} // namespace tarvo::core::ui::test
