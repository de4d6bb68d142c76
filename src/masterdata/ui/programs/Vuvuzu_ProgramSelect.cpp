/*
 * A modal picker of one program from the program tree. run creates it, opens it over the active
 * modal window or the active window, waits in a local event loop until it closes, reads the result
 * and deletes it. open fills the tree from the program tree queue, selecting the current choice
 * when it is a program. A click sets the choice through choose; OK needs a program and returns the
 * choice's text, while Cancel returns an empty text.
 */
#include "masterdata/ui/programs/Vuvuzu_ProgramSelect.h"

#include "core/frame/FrameGlobals.h"
#include "core/lists/FillProgramTree.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/FormFrame.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace tarvo::masterdata::ui {

namespace {
// An item data role of the application's own that holds the program ID of each tree row.
constexpr int IdRole = Qt::UserRole + 1;
}

Vuvuzu_ProgramSelect::Vuvuzu_ProgramSelect(Context &context, data::Session &session, Request request,
                                           const QString &value, QObject *parent)
    : WindowManager(context, QStringLiteral("Vuvuzu_ProgramSelect"), parent), m_session(session)
{
    // Only a change starts from the given value; an insert starts with an empty choice.
    if (request == Request::Change)
        m_choice = ProgramChoice::parse(value);
    build(request);
}

QString Vuvuzu_ProgramSelect::run(Context &context, data::Session &session, Request request,
                                  const QString &value)
{
    auto *picker = new Vuvuzu_ProgramSelect(context, session, request, value);
    // The picker must survive its close so that run can read the result before deleting it.
    picker->setDeleteOnClose(false);
    QEventLoop loop;
    connect(picker, &WindowManager::closed, &loop, &QEventLoop::quit);
    // Over the window that asked (the user form of the access administration) and modal to it,
    // placed as every form is over its caller; without one, modal to the program.
    QWidget *caller =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    if (!caller)
        picker->window()->setWindowModality(Qt::ApplicationModal);
    QString result;
    // If the modal open fails, the loop isn't run and the result is still empty.
    if (picker->openModal(caller, {}))
        loop.exec();
    result = picker->result();
    delete picker;
    return result;
}

void Vuvuzu_ProgramSelect::build(Request request)
{
    auto *window = new QWidget;
    m_frame.setCaptions(QStringLiteral("Add Program..."), QStringLiteral("Change Program..."));
    window->setWindowTitle(m_frame.caption(request));
    auto *layout = new QVBoxLayout(window);
    auto *tabs = new QTabWidget;
    auto *general = new QWidget;
    auto *rows = new QVBoxLayout(general);
    rows->addWidget(new QLabel(QStringLiteral("Program:")));
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("PRGLOC"));
    m_tree->setHeaderHidden(true);
    rows->addWidget(m_tree);
    tabs->addTab(general, QStringLiteral("General"));
    layout->addWidget(tabs);
    const tarvo::ui::FormFrame::Buttons row =
        tarvo::ui::FormFrame::makeButtons(window, tarvo::ui::FormFrame::Help::None);
    setWindow(window);
    acceptOn(row.ok);
    acceptOn(row.cancel);
    // Nothing is typed in a picker: Escape cancels without a question.
    m_frame.watchKeys(
        window, [this] { takeAccepted(QStringLiteral("OK")); },
        [this] { takeAccepted(QStringLiteral("Cancel")); });
    // A single click only updates the choice; it doesn't accept.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this]() { choose(); });
    // Enter or a double-click on a program takes it.
    connect(m_tree, &QTreeWidget::itemActivated, this, [this]() {
        choose();
        // A click on the root row leaves no program, so nothing is accepted.
        if (m_choice.isProgram())
            takeAccepted(QStringLiteral("OK"));
    });
}

bool Vuvuzu_ProgramSelect::open()
{
    // Filled before the base open so that the preselected row is current when the window shows.
    fillTree();
    if (!WindowManager::open())
        return false;
    // The keyboard moves through the programs at once.
    m_tree->setFocus(Qt::OtherFocusReason);
    return true;
}

// The rows come in tree order with their depth: each hangs below the last row one level up.
void Vuvuzu_ProgramSelect::fillTree()
{
    core::ProgramTreeQueue queue;
    // On failure the error is shown and the tree gets whatever rows the queue holds.
    if (auto filled = core::FillProgramTree(
            m_session, core::FrameGlobals::instance().secP(),
            [](const QString &text) { return translated(text); }, queue);
        !filled)
        tarvo::data::showError(filled.error());
    std::vector<QTreeWidgetItem *> parents;
    for (const core::ProgramTreeQueueEntry &entry : queue.rows()) {
        // The level's sign is ignored and 0 counts as 1. For levels 1, 2, 3, 2: the first row is
        // top-level, the second hangs under it, the third under the second, and the last cuts the
        // stack back to one entry and hangs under the first row.
        const int level = std::abs(entry.level);
        parents.resize(size_t(std::max(level, 1) - 1));
        auto *item = parents.empty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.prgName);
        item->setData(0, IdRole, entry.id);
        parents.push_back(item);
        if (entry.id == m_choice.id && m_choice.isProgram())
            m_tree->setCurrentItem(item);
    }
    m_tree->expandAll();
}

void Vuvuzu_ProgramSelect::choose()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // With no current row the ID is 0 and is handled like the root.
    const qint64 id = item ? item->data(0, IdRole).toLongLong() : 0;
    if (id <= 0) {
        // The root row "Programs" is no program.
        Messages::beep(MessageIcon::Exclamation);
        // Clearing the choice and the selection keeps a later OK from taking the root.
        m_choice = {};
        m_tree->setCurrentItem(nullptr);
        m_tree->setFocus();
        return;
    }
    m_choice = {item->text(0), id};
}

void Vuvuzu_ProgramSelect::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<Vuvuzu_ProgramSelect> controls[] = {
        {"OK",
         [](Vuvuzu_ProgramSelect &w) {
             // Without a program the picker stays open, with focus back on the tree.
             if (!w.m_choice.isProgram()) {
                 Messages::beep(MessageIcon::Exclamation);
                 Messages::show(translated(QStringLiteral("Please choose a program.")),
                                QStringLiteral("Tarvo"), MessageIcon::Exclamation);
                 w.m_tree->setFocus();
                 return;
             }
             w.m_result = w.m_choice.text();
             w.setResponse(Response::Completed);
             (void)w.close();
         }},
        {"Cancel",
         [](Vuvuzu_ProgramSelect &w) {
             // Cancel sets no response; the result is empty either way.
             w.m_result.clear();
             (void)w.close();
         }},
    };
    // Names other than OK and Cancel go to the base window manager.
    if (!tarvo::ui::runAccepted(*this, controls, controlName))
        WindowManager::takeAccepted(controlName);
}

} // namespace tarvo::masterdata::ui
