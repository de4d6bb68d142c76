#include "SubFormFolder.h"
#include "issues/ui/subforms/UpdateBugsResponsible.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "platform/ui/UpdateForm.h"

#include <QTest>

#include <functional>

namespace tarvo::issues::test {

namespace {

using issues::ui::SubFormOwner;
using issues::ui::UpdateBugsResponsible;
using issues::ui::UpdateNotes;
using tarvo::ui::UpdateForm;

using SubFormFrames = SubFormFolder;

// The sub-forms of an issue in their frame: captioned for adding, the user's first key in the
// first field, Escape closing at once when nothing was typed and asking first once something was.
TEST_P(SubFormFrames, AnInsertIsCaptionedAddTakesTheFirstKeyAndEscapeAsksOnlyAfterTyping)
{
    const qint64 alpha = folder->programId(QStringLiteral("Alpha"));
    struct Case {
        const char *add;
        const char *first;
        std::function<QPointer<UpdateForm>()> open;
    };
    const Case cases[] = {
        {"Add Note...", "NOTE:Status",
         [&]() {
             return QPointer<UpdateForm>(run<UpdateNotes>(Request::Insert, user, SubFormOwner{0, alpha}));
         }},
        {"Add Responsible...", "BUR:RESPONSIBLE",
         [&]() { return QPointer<UpdateForm>(run<UpdateBugsResponsible>(Request::Insert, qint64(42))); }},
    };
    for (const Case &c : cases) {
        QPointer<UpdateForm> form = c.open();
        ASSERT_TRUE(form && form->isOpen()) << c.add;
        EXPECT_EQ(form->window()->windowTitle(), QString::fromLatin1(c.add));
        QWidget *focus = form->window()->focusWidget();
        auto *first = form->window()->findChild<QWidget *>(QString::fromLatin1(c.first));
        ASSERT_TRUE(first && focus && (focus == first || first->isAncestorOf(focus))) << c.add;

        messages.clear();
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(messages.texts().isEmpty()) << c.add;
        EXPECT_EQ(response, Response::Cancelled);
        drain();

        form = c.open();
        ASSERT_TRUE(form && form->isOpen()) << c.add;
        focus = form->window()->focusWidget();
        QTest::keyClicks(focus, QStringLiteral("typed"));
        // The folder's reporter answers the question with neither Yes nor No: the typing stays.
        QTest::keyClick(focus, Qt::Key_Escape);
        EXPECT_TRUE(form->isOpen()) << c.add;
        ASSERT_TRUE(form->cancel());
        drain();
    }
}

TARVO_SUBFORM_SUITE(SubFormFrames);

} // namespace
} // namespace tarvo::issues::test
