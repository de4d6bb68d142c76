#pragma once

#include <QString>

class QWidget;

namespace tarvo::ui {

// Gives each Alt key of a translated window one target. The German table gives every text its
// letter on its own, so two texts shown together (or a button and a heading of the frame's menu
// bar, for a window inside the frame) may come to share one; Qt then only moves the focus between
// them. Of two such texts the one with the better other letter takes it: the first letter of one
// of its words before a letter inside a word. Texts that share no letter keep theirs.
class AltKeys final {
  public:
    // The window's buttons, prompts, group titles, tabs and menu bar headings, and the items of
    // each of its menus among themselves.
    static void separate(QWidget *window);

    // The text without its Alt key ("&&" stays a plain ampersand).
    static QString withoutKey(const QString &text);
    // False for two controls of a window on different pages of one tab widget, which are never
    // shown at once and may share a letter.
    static bool shownTogether(const QWidget *a, const QWidget *b);
};

} // namespace tarvo::ui
