#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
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

// The Alt keys of a window that reach two controls shown together: a key of the window's menu bar
// or of a control outside its tabs clashes with every control of the window, a key on a tab with
// the controls of the same tab only. Controls hidden on purpose are left out; the menu bar's own
// headings are `menuBar`'s (a frame's bar and the windows it shows inside it); `onlyWithMenus`
// keeps the clashes with a heading.
inline QStringList mnemonicClashes(QWidget *window, const QMenuBar *menuBar = nullptr,
                                   bool onlyWithMenus = false)
{
    struct Key {
        QChar letter;
        QString where;
        std::vector<const QWidget *> pages; // the tab pages it lies on, outermost first
        bool heading = false;               // a heading of the menu bar
    };
    std::vector<Key> keys;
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
    const auto note = [&](const QWidget *w, const QString &text) {
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            keys.push_back({letter, text, pagesOf(w)});
    };
    if (menuBar)
        for (const QAction *heading : menuBar->actions())
            if (heading->isVisible()) {
                note(window, heading->text());
                if (!keys.empty() && keys.back().where == heading->text())
                    keys.back().heading = true;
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
        } else if (const auto *group = qobject_cast<const QGroupBox *>(w); group && group->isCheckable()) {
            note(group, group->title());
        }
    }
    const auto together = [](const Key &a, const Key &b) {
        const size_t common = std::min(a.pages.size(), b.pages.size());
        return std::equal(a.pages.begin(), a.pages.begin() + qsizetype(common), b.pages.begin());
    };
    QStringList clashes;
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i].letter == keys[j].letter && together(keys[i], keys[j]) &&
                (!onlyWithMenus || keys[i].heading || keys[j].heading))
                clashes << QStringLiteral("Alt+%1: \"%2\" and \"%3\"")
                               .arg(keys[i].letter.toUpper(), keys[i].where, keys[j].where);
    return clashes;
}

} // namespace tarvo::test
