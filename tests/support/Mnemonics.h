#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tarvo::test {

// The letter that Alt and a text's "&" mark reach ("&&" is a plain ampersand), small; none when
// the text marks none.
inline QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return QChar();
}

// The items of a menu, and of the menus it opens, that share the letter that picks them while the
// menu is open; each named with the menu's title.
inline QStringList menuClashes(const QMenu *menu, QSet<const QMenu *> *seen = nullptr)
{
    QSet<const QMenu *> own;
    if (!seen)
        seen = &own;
    if (!menu || seen->contains(menu))
        return {};
    seen->insert(menu);
    QStringList clashes;
    std::vector<const QAction *> items;
    for (const QAction *item : menu->actions()) {
        if (!item->isVisible() || item->isSeparator())
            continue;
        if (const QChar letter = mnemonicOf(item->text()); !letter.isNull())
            for (const QAction *before : items)
                if (mnemonicOf(before->text()) == letter)
                    clashes << QStringLiteral("Alt+%1 in the menu \"%2\": \"%3\" and \"%4\"")
                                   .arg(letter.toUpper(), menu->title(), before->text(), item->text());
        items.push_back(item);
        clashes << menuClashes(item->menu(), seen);
    }
    return clashes;
}

// The Alt keys of a window that reach two targets shown together, each named with the control that
// holds it (its object name, or its class) and its text: a key of the window's menu bar or of a
// control outside its tabs clashes with every control of the window, a key on a tab with the
// controls of the same tab only. Controls hidden on purpose are left out; `menuBar` is the bar whose
// headings count with the window's own (the frame's, for a window shown inside it; a window's own
// bar counts anyway), and its menus are walked too; `onlyWithMenus` keeps the clashes with a heading.
inline QStringList mnemonicClashes(QWidget *window, const QMenuBar *menuBar = nullptr,
                                   bool onlyWithMenus = false)
{
    struct Key {
        QChar letter;
        QString where;
        std::vector<const QWidget *> pages; // the tab pages it lies on, outermost first
        bool heading = false;               // a heading of a menu bar
    };
    std::vector<Key> keys;
    QStringList clashes;
    const auto pagesOf = [window](const QWidget *w) {
        std::vector<const QWidget *> pages;
        for (const QWidget *p = w; p && p != window; p = p->parentWidget())
            if (qobject_cast<const QStackedWidget *>(p->parentWidget()))
                pages.insert(pages.begin(), p);
        return pages;
    };
    const auto hiddenOnPurpose = [window](const QWidget *w) {
        for (const QWidget *p = w; p && p != window; p = p->parentWidget())
            if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
                return true;
        return false;
    };
    const auto nameOf = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    const auto note = [&](const QWidget *w, const QString &text, bool heading = false) {
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            keys.push_back(
                {letter, (heading ? QStringLiteral("menu") : nameOf(w)) + QStringLiteral(" \"") + text + u'"',
                 pagesOf(w), heading});
    };
    std::vector<const QMenuBar *> bars;
    if (menuBar)
        bars.push_back(menuBar);
    for (const QMenuBar *own : window->findChildren<QMenuBar *>())
        if (own != menuBar && !hiddenOnPurpose(own))
            bars.push_back(own);
    QSet<const QMenu *> menusSeen;
    for (const QMenuBar *bar : bars)
        for (const QAction *heading : bar->actions())
            if (heading->isVisible()) {
                note(bar == menuBar ? window : bar, heading->text(), true);
                if (!onlyWithMenus)
                    clashes << menuClashes(heading->menu(), &menusSeen);
            }
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (hiddenOnPurpose(w))
            continue;
        if (const auto *bar = qobject_cast<const QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    note(bar, bar->tabText(i));
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
            if (!qobject_cast<const QTabBar *>(button->parentWidget()))
                note(button, button->text());
        } else if (const auto *label = qobject_cast<const QLabel *>(w); label && label->buddy()) {
            note(label, label->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
            // A group's title takes its key whether it is checkable (the key switches it) or not
            // (the key goes to the group's first control).
            note(group, group->title());
        }
    }
    // The popups a window opens from its controls: the letters of each are its own.
    if (!onlyWithMenus)
        for (const QMenu *popup : window->findChildren<QMenu *>())
            clashes << menuClashes(popup, &menusSeen);
    const auto together = [](const Key &a, const Key &b) {
        const size_t common = std::min(a.pages.size(), b.pages.size());
        return std::equal(a.pages.begin(), a.pages.begin() + qsizetype(common), b.pages.begin());
    };
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i].letter == keys[j].letter && together(keys[i], keys[j]) &&
                (!onlyWithMenus || keys[i].heading || keys[j].heading))
                clashes << QStringLiteral("Alt+%1: %2 and %3")
                               .arg(keys[i].letter.toUpper(), keys[i].where, keys[j].where);
    return clashes;
}

} // namespace tarvo::test
