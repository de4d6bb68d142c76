#pragma once

#include "mail/ui/HtmlEditor.h"
#include "platform/ui/WindowManager.h"

#include <functional>
#include <optional>

namespace tarvo {
class IniFile;
}

namespace tarvo::mail::ui {

// The small floating window "HTML" with the formatting buttons of the HTML editors. One runs at a
// time, opened by the first editor that is loaded; its buttons act on the editor loaded last that
// still exists, and it closes when the last editor has gone. It keeps its place in "User.ini".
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

    // Opens the toolbar on a context of its own when none is open.
    static void ensureOpen();
    // Closes the toolbar when it is open.
    static void closeOpen();
    // The open toolbar, or null.
    static HtmlToolbar *current();

  private:
    void insertTable();
    void chooseBackground();
    QString userIniPath() const;
    // Where it opens: the place kept in "User.ini", else beside the editor that asked for it.
    QPoint firstPlace(const IniFile &ini) const;
};

} // namespace tarvo::mail::ui
