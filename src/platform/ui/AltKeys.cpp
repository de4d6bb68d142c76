#include "platform/ui/AltKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tarvo::ui {

namespace {

// Where a text marks its letter: the index of the "&" ("&&" is a plain ampersand); none when it
// marks none.
std::optional<qsizetype> markOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return i;
    }
    return std::nullopt;
}

// One text that takes an Alt key, and how it is set anew.
struct Key {
    QString text;
    std::function<void(const QString &)> set;
    std::vector<const QWidget *> pages; // the tab pages it lies on, outermost first
    bool fixed = false;                 // a heading of the frame's menu bar: the window's keys go round it

    QChar letter() const
    {
        const auto mark = markOf(text);
        return mark ? text.at(*mark + 1).toLower() : QChar();
    }
};

// Controls on different pages of one tab widget are never shown together.
bool together(const std::vector<const QWidget *> &a, const std::vector<const QWidget *> &b)
{
    const size_t common = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + qsizetype(common), b.begin());
}

// A letter the key could take instead of its own: the first letters of its words in their order,
// then the letters inside the words; none when every letter of the text is taken by a key shown
// with it.
struct Choice {
    qsizetype at = -1;   // in the text without its mark
    bool inWord = false; // a letter inside a word: a worse choice than a word's first
};

std::optional<Choice> bestOther(const std::vector<Key> &keys, size_t k)
{
    QSet<QChar> taken;
    for (size_t i = 0; i < keys.size(); ++i)
        if (i != k && together(keys[i].pages, keys[k].pages))
            if (const QChar letter = keys[i].letter(); !letter.isNull())
                taken.insert(letter);
    QString plain = keys[k].text;
    if (const auto mark = markOf(plain))
        plain.remove(*mark, 1);
    const QChar own = keys[k].letter();
    std::optional<Choice> best;
    bool inWord = false;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        const bool after = inWord;
        inWord = c.isLetterOrNumber();
        if (!inWord || c.toLower() == own || taken.contains(c.toLower()))
            continue;
        if (!best || (best->inWord && !after))
            best = Choice{i, after};
    }
    return best;
}

// The text with its mark before the character at `at` of the text without it, or with no mark.
QString marked(const QString &text, std::optional<qsizetype> at)
{
    QString plain = text;
    if (const auto mark = markOf(plain))
        plain.remove(*mark, 1);
    if (at)
        plain.insert(*at, QLatin1Char('&'));
    return plain;
}

void move(Key &key, std::optional<Choice> to)
{
    key.text = marked(key.text, to ? std::optional<qsizetype>(to->at) : std::nullopt);
    key.set(key.text);
}

// Goes through the clashes in the keys' order until none is left: of two keys with one letter,
// the one with a word's first letter free moves (the later one when both or neither have one); one that can
// go nowhere leaves the letter to the other, and when neither can, the later one gives its mark up. Every
// step leaves one clash less, as a key only moves to a letter no key beside it has.
void separateKeys(std::vector<Key> &keys)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t i = 0; i < keys.size() && !moved; ++i) {
            const QChar letter = keys[i].letter();
            if (letter.isNull())
                continue;
            for (size_t j = i + 1; j < keys.size() && !moved; ++j) {
                if (keys[j].letter() != letter || !together(keys[i].pages, keys[j].pages) ||
                    (keys[i].fixed && keys[j].fixed))
                    continue;
                const auto first = keys[i].fixed ? std::nullopt : bestOther(keys, i);
                const auto second = keys[j].fixed ? std::nullopt : bestOther(keys, j);
                if (first && (!second || (second->inWord && !first->inWord)))
                    move(keys[i], first);
                else if (second || !keys[j].fixed)
                    move(keys[j], second);
                else
                    move(keys[i], std::nullopt);
                moved = true;
            }
        }
    }
}

bool hiddenOnPurpose(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && p->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return true;
    return false;
}

// The tab pages a control lies on, outermost first; `window` (or none) stops the walk.
std::vector<const QWidget *> pagesOf(const QWidget *w, const QWidget *window = nullptr)
{
    std::vector<const QWidget *> pages;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<const QStackedWidget *>(p->parentWidget()))
            pages.insert(pages.begin(), p);
    return pages;
}

// The menu bar of the frame whose MDI area holds the window.
const QMenuBar *frameMenuBar(const QWidget *window)
{
    for (const QWidget *p = window->parentWidget(); p; p = p->parentWidget())
        if (const auto *area = qobject_cast<const QMdiArea *>(p))
            if (const auto *frame = qobject_cast<const QMainWindow *>(area->window()))
                return qobject_cast<const QMenuBar *>(frame->menuWidget());
    return nullptr;
}

void separateMenu(QMenu *menu, QSet<QMenu *> &done)
{
    if (!menu || done.contains(menu))
        return;
    done.insert(menu);
    std::vector<Key> items;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator())
            continue;
        items.push_back({item->text(), [item](const QString &t) { item->setText(t); }, {}});
        separateMenu(item->menu(), done);
    }
    separateKeys(items);
}

} // namespace

void AltKeys::separate(QWidget *window)
{
    if (!window)
        return;
    std::vector<Key> keys;
    if (const QMenuBar *frame = frameMenuBar(window))
        for (const QAction *heading : frame->actions())
            if (heading->isVisible())
                keys.push_back({heading->text(), [](const QString &) {}, {}, true});
    QSet<QMenu *> menus;
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        for (QAction *heading : bar->actions()) {
            if (!heading->isVisible())
                continue;
            keys.push_back({heading->text(), [heading](const QString &t) { heading->setText(t); }, {}});
            separateMenu(heading->menu(), menus);
        }
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A popup is hidden until it opens.
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            separateMenu(menu, menus);
            continue;
        }
        if (hiddenOnPurpose(w, window))
            continue;
        const auto pages = pagesOf(w, window);
        if (auto *bar = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    keys.push_back(
                        {bar->tabText(i), [bar, i](const QString &t) { bar->setTabText(i, t); }, pages});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!qobject_cast<QTabBar *>(button->parentWidget()))
                keys.push_back({button->text(), [button](const QString &t) { button->setText(t); }, pages});
        } else if (auto *label = qobject_cast<QLabel *>(w); label && label->buddy()) {
            keys.push_back({label->text(), [label](const QString &t) { label->setText(t); }, pages});
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            keys.push_back({group->title(), [group](const QString &t) { group->setTitle(t); }, pages});
        }
    }
    for (QAction *action : window->findChildren<QAction *>())
        separateMenu(action->menu(), menus);
    separateKeys(keys);
}

QString AltKeys::withoutKey(const QString &text)
{
    return marked(text, std::nullopt);
}

bool AltKeys::shownTogether(const QWidget *a, const QWidget *b)
{
    return together(pagesOf(a), pagesOf(b));
}

} // namespace tarvo::ui
