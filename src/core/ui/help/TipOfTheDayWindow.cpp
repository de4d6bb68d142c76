/*
 * Shows one entry of the session's Tips file, chosen at random when the window opens, and steps to
 * the entry before or after it. open looks up and opens the file, reads the start-up choice from
 * the user ini, picks a number with m_pick and loads that tip. step moves from the current tip's
 * id through a TipCursor, and close closes the file again. While m_tips is null (no file, or it
 * would not open), a step only beeps. The check box writes its state to the ini as soon as it is
 * toggled.
 */
#include "core/ui/help/TipOfTheDayWindow.h"

#include "core/ui/frame/FrameDialog.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarvo::core::ui {

namespace {

// The ini section and key read by open and written by the check box handler.
const QString TipSection = QStringLiteral("Tip_of_the_Day");
const QString TipShowKey = QStringLiteral("Show on Start-Up");

QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

} // namespace

TipOfTheDayWindow::TipOfTheDayWindow(Context &context, data::Session &session, QString userIniPath, Pick pick)
    : WindowManager(context, QStringLiteral("Tip_of_the_Day")), m_session(session),
      m_userIniPath(std::move(userIniPath)), m_pick(std::move(pick))
{
    // The default pick uses bounded's exclusive upper bound: bounded(1, count + 1) yields 1 to
    // count. With 12 tips it yields 1 to 12.
    if (!m_pick)
        m_pick = [](qint64 count) {
            return qint32(QRandomGenerator::global()->bounded(qint64(1), count + 1));
        };

    auto *dialog = frameDialog();
    dialog->setObjectName(QStringLiteral("Tip_of_the_Day"));
    dialog->setWindowTitle(QStringLiteral("Tip of the Day"));
    dialog->resize(520, 300);
    auto *rows = new QVBoxLayout(dialog);
    // A place stored while the texts were in the other language never cuts them.
    rows->setSizeConstraint(QLayout::SetMinimumSize);
    auto *panel = new QHBoxLayout;
    auto *bulb = new QLabel;
    bulb->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    bulb->setAlignment(Qt::AlignTop);
    panel->addWidget(bulb);
    auto *right = new QVBoxLayout;
    m_caption = new QLabel(QStringLiteral("Did you know ..."));
    m_caption->setObjectName(QStringLiteral("DidYouKnow"));
    QFont bold = m_caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_caption->setFont(bold);
    right->addWidget(m_caption);
    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("Tip"));
    // With link opening off, clicking a link does not replace the tip with the link target.
    m_text->setOpenLinks(false);
    right->addWidget(m_text, 1);
    panel->addLayout(right, 1);
    rows->addLayout(panel, 1);

    auto *buttons = new QHBoxLayout;
    m_showOnStartUp = new QCheckBox(QStringLiteral("Show Tips on Start-Up"));
    m_showOnStartUp->setObjectName(QStringLiteral("ShowOnStartUp"));
    buttons->addWidget(m_showOnStartUp);
    buttons->addStretch();
    QPushButton *previous = button(QStringLiteral("PreviousTip"), QString());
    previous->setIcon(dialog->style()->standardIcon(QStyle::SP_ArrowLeft));
    previous->setToolTip(QStringLiteral("Previous Tip"));
    QPushButton *next = button(QStringLiteral("NextTip"), QString());
    next->setIcon(dialog->style()->standardIcon(QStyle::SP_ArrowRight));
    next->setToolTip(QStringLiteral("Next Tip"));
    QPushButton *close = button(QStringLiteral("Close"), QStringLiteral("&Close"));
    // Close is the default button, so Return closes the window.
    close->setDefault(true);
    for (QPushButton *b : {previous, next, close}) {
        buttons->addWidget(b);
        acceptOn(b);
    }
    rows->addLayout(buttons);
    setWindow(dialog);

    // Written at once, so that the choice holds however the window is then closed.
    connect(m_showOnStartUp, &QCheckBox::toggled, this, [this](bool on) {
        // Each toggle writes "1" or "0" to the user ini at once. If the write fails the error is
        // shown, but the box keeps the state the user clicked.
        IniFile ini(m_userIniPath);
        if (Result<void> written =
                ini.setValue(TipSection, TipShowKey, on ? QStringLiteral("1") : QStringLiteral("0"));
            !written)
            showError(written.error());
    });
}

bool TipOfTheDayWindow::open()
{
    // The file is looked up again on every open. A failed open is reported and the pointer
    // dropped, so step and close never use an unopened file.
    m_tips = m_session.file(QStringLiteral("Tips"));
    if (m_tips) {
        if (Result<void> opened = m_tips->open(); !opened) {
            showError(opened.error());
            m_tips = nullptr;
        }
    }
    {
        // The blocker keeps setChecked from firing toggled, which would write the value straight
        // back to the ini. A missing key counts as 1, so the box is checked.
        const QSignalBlocker quiet(m_showOnStartUp);
        m_showOnStartUp->setChecked(IniFile(m_userIniPath).intValue(TipSection, TipShowKey, 1) != 0);
    }
    // A failed count is reported and no tip is chosen. With zero tips, m_tip stays as it was. Only
    // a successful lookup copies the tip.
    if (m_tips) {
        TipCursor cursor(*m_tips);
        Result<qint64> count = cursor.count();
        if (!count) {
            showError(count.error());
        } else if (*count > 0) {
            const qint32 id = m_pick(*count);
            Result<std::optional<Tip>> found = cursor.numbered(id);
            if (!found)
                showError(found.error());
            else if (*found)
                m_tip = **found;
            else
                m_tip.id = id; // no tip of that number: an empty one, from where the steps go on
        }
    }
    // The tip is chosen before the base open; if the base open fails, nothing is shown.
    if (!WindowManager::open())
        return false;
    show(m_tip);
    fitContents(window());
    activate();
    return true;
}

void TipOfTheDayWindow::show(const Tip &tip)
{
    m_tip = tip;
    // The title is the translated prefix plus the trimmed caption. The "Did you know ..." label
    // stays unchanged.
    window()->setWindowTitle(translated(QStringLiteral("Tip of the Day: ")) + tip.caption.trimmed());
    // Qt's heuristic decides whether the tip text is HTML or plain text.
    if (Qt::mightBeRichText(tip.text))
        m_text->setHtml(tip.text);
    else
        m_text->setPlainText(tip.text);
}

// Returns the displayed text with any HTML markup removed.
QString TipOfTheDayWindow::tipText() const
{
    return m_text->toPlainText();
}

void TipOfTheDayWindow::step(bool forward)
{
    // Without an open Tips file there is nowhere to step to.
    if (!m_tips) {
        Messages::beep(MessageIcon::Exclamation);
        return;
    }
    TipCursor cursor(*m_tips);
    // The step starts from m_tip.id, which also works for the empty tip that only carries a picked
    // number. An empty optional means no tip lies beyond, so m_tip stays unchanged and a beep
    // follows.
    Result<std::optional<Tip>> found = forward ? cursor.after(m_tip.id) : cursor.before(m_tip.id);
    if (!found) {
        showError(found.error());
        return;
    }
    if (!*found) {
        Messages::beep(MessageIcon::Exclamation);
        return;
    }
    show(**found);
}

void TipOfTheDayWindow::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<TipOfTheDayWindow> controls[] = {
        {"PreviousTip", [](TipOfTheDayWindow &w) { w.step(false); }},
        {"NextTip", [](TipOfTheDayWindow &w) { w.step(true); }},
        {"Close", [](TipOfTheDayWindow &w) { w.close(); }},
    };
    (void)tarvo::ui::runAccepted(*this, controls, controlName);
}

bool TipOfTheDayWindow::close()
{
    if (!isOpen())
        return false;
    // The file is closed and the pointer cleared, so the next open looks the file up afresh.
    if (m_tips)
        m_tips->close();
    m_tips = nullptr;
    return WindowManager::close();
}

void TipOfTheDayWindow::showError(const Error &error)
{
    // Every error of this window is shown through data::showError.
    tarvo::data::showError(error);
}

} // namespace tarvo::core::ui
