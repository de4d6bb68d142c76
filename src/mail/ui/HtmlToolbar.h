#pragma once

#include "mail/ui/HtmlEditor.h"
#include "platform/ui/WindowManager.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace tarvo::mail::ui {

// The small floating window "HTML" with the formatting buttons of the HTML editors. One runs at a
// time, opened by the first editor that is loaded; its buttons act on the editor loaded last that
// still exists, and it closes when the last editor has gone. It stands in a strip that editor keeps
// free above its text, on the editor's screen, and is shown only while the editor is.
class HtmlToolbar final : public tarvo::ui::WindowManager {
    Q_OBJECT

  public:
    // The table dialog's answer (tests answer it); the dialog when unset.
    using TableChooser = std::function<std::optional<HtmlEditor::TableLayout>(QWidget *parent)>;
    static void setTableChooser(TableChooser chooser);

    explicit HtmlToolbar(Context &context);
    ~HtmlToolbar() override;

    bool open() override;
    bool close() override;
    void takeAccepted(const QString &controlName) override;

    // Opens the toolbar on a context of its own when none is open; an open one follows the editor
    // loaded last.
    static void ensureOpen();
    // Puts the open toolbar next to the editor it acts on, or hides it while that editor is not
    // shown (another tab, another format, its window minimised or closing).
    static void follow();
    // The same once the events waiting now have been handled (a layout they set off included).
    static void followSoon();
    // Closes the toolbar when it is open.
    static void closeOpen();
    // The open toolbar, or null.
    static HtmlToolbar *current();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void insertTable();
    void chooseBackground();
    void standBy(HtmlEditor *editor);
    // At the top of the editor, inside its border; always on the editor's screen.
    QPoint placeBy(const HtmlEditor &editor) const;

    QPointer<HtmlEditor> m_roomIn; // the editor that keeps a strip free for the toolbar
    QSize m_placedSize;            // the frame's size when it was placed
};

} // namespace tarvo::mail::ui
