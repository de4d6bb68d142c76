#pragma once

#include "../ReportTestSupport.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Translator.h"
#include "report/LayoutFile.h"
#include "report/ReportJob.h"
#include "report/ui/DesignerItem.h"
#include "report/ui/DesignerProperties.h"
#include "report/ui/DesignerVariables.h"
#include "report/ui/DesignerView.h"
#include "report/ui/ReportDesigner.h"
#include "report/ui/ReportPreviewWindow.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "support/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tarvo::report::ui {
using tarvo::test::codeOf;
using tarvo::test::fitOf;

// A mouse event on the page as the user's hand makes it.
inline void mouse(QWidget *viewport, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    const QPointF local(at);
    QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// The report designer in a window of its own, on layout files in a folder of the test's, driven
// through its toolbar, page and property form as a user drives it.
class ReportDesignerTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        for (int number : registry.numbers())
            registry.post(number, Events::CloseWindow);
        test::drainEvents();
    }

    // A toolbar button or menu entry of the designer, pressed.
    static void press(ReportDesigner *designer, const char *action)
    {
        QAction *found = designer->window()->findChild<QAction *>(QLatin1String(action));
        ASSERT_TRUE(found) << action;
        found->trigger();
    }
    // A click on the page at a point of the page (millimetres), as the user's hand makes it.
    static void clickPage(ReportDesigner *designer, QPointF at)
    {
        QWidget *viewport = designer->view()->viewport();
        const QPoint there = designer->view()->mapFromScene(at);
        mouse(viewport, QEvent::MouseButtonPress, there, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, there, Qt::NoButton);
    }
    // A tool of the toolbar pressed and the page clicked where its object goes.
    static void place(ReportDesigner *designer, const char *tool, QPointF at)
    {
        press(designer, tool);
        clickPage(designer, at);
    }
    // A line of the property form, typed into.
    static void type(ReportDesigner *designer, const char *edit, const QString &text)
    {
        auto *line = designer->properties()->findChild<QLineEdit *>(QLatin1String(edit));
        ASSERT_TRUE(line) << edit;
        line->setText(text);
        Q_EMIT line->textEdited(text);
    }

    QPointer<ReportDesigner> openDesigner(const QString &file, ProjectType type)
    {
        QPointer<ReportDesigner> designer;
        auto started = registry.start([&](Context &c) {
            designer = new ReportDesigner(c, file, type,
                                          {QStringLiteral("Issues.ID"), QStringLiteral("Issues.Title")});
            if (!designer->open())
                designer->deleteLater();
        });
        EXPECT_TRUE(started.ok());
        test::drainEvents();
        return designer;
    }

    test::TempDir m_dir;
    test::ScriptedMessages m_messages;
    ContextRegistry registry;
};

} // namespace tarvo::report::ui
