#pragma once

#include "platform/runtime/TranslationTable.h"
#include "platform/runtime/Translator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>

#include <functional>

namespace tarvo::test {

// A window's text as it shows: "&" marks an accelerator, "&&" a plain ampersand.
inline QString plainText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    return shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// True for an interface text in the language the session does not speak.
using WrongLanguage = std::function<bool(const QString &)>;

// In a German session: a text that the program's translation tables have in German.
inline bool untranslated(const QString &text)
{
    return !text.isEmpty() && Translator::instance().translate(text) != text;
}

// In an English session: a text that is the German side of one of the program's tables and not
// the same in English, or one of `moreGerman`; `alsoEnglish` are words both languages use.
inline WrongLanguage germanIn(const QStringList &moreGerman = {}, const QStringList &alsoEnglish = {})
{
    QSet<QString> german;
    QSet<QString> english;
    for (const auto table : {translationTable(), ownTextTable(), windowTextTable(), mailWindowTextTable(),
                             mailEditTextTable(), mailSendTextTable(), reportTextTable(), listTextTable()})
        for (const TranslationPair &pair : table) {
            german.insert(plainText(QString::fromUtf8(pair.german)));
            english.insert(plainText(QString::fromUtf8(pair.english)));
        }
    for (const QString &text : moreGerman)
        german.insert(plainText(text));
    for (const QString &text : alsoEnglish)
        english.insert(plainText(text));
    german.subtract(english);
    return [german](const QString &text) { return german.contains(plainText(text).trimmed()); };
}

// A widget the user sees now or on another tab; one hidden on purpose is left out.
inline bool shownSomeday(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return false;
    return true;
}

// What a user would object to on a window as it is shown: a text in the other language, a label,
// button or column heading too narrow for its text, tabs that do not fit. The popups a right click
// opens are hidden until then and are checked all the same, the filter items by the column they
// name.
inline QStringList windowTextFaults(QWidget *window, const WrongLanguage &wrong)
{
    QStringList faults;
    const auto language = [&](const QString &where, const QString &text) {
        if (!text.isEmpty() && wrong(text))
            faults << QStringLiteral("%1 shows \"%2\" in the other language").arg(where, text);
    };
    language(QStringLiteral("title"), window->windowTitle());
    // The window fits a screen of 1280 pixels with all its texts.
    if (const int needed = window->minimumSizeHint().width(); needed > 1280)
        faults << QStringLiteral("the window needs %1 pixels").arg(needed);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!shownSomeday(w, window))
            continue;
        // A page of another tab has no geometry yet: only its language is checked.
        const bool measured = w->isVisibleTo(window);
        const QString where =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (auto *label = qobject_cast<QLabel *>(w); label && label->textFormat() != Qt::RichText) {
            language(where, label->text());
            const QString text = plainText(label->text());
            if (measured && !label->wordWrap() && !text.contains(QLatin1Char('\n')) && !text.isEmpty() &&
                label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width())
                faults << QStringLiteral("%1 cuts \"%2\" short (%3 pixels needed, %4 given)")
                              .arg(where, text)
                              .arg(label->fontMetrics().horizontalAdvance(text))
                              .arg(label->contentsRect().width());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            language(where, button->text());
            const QString text = plainText(button->text());
            // A button's frame and margins take a little of its width; a check box's indicator more.
            const int room = button->width() - (qobject_cast<QPushButton *>(button) ? 4 : 16);
            if (measured && !text.isEmpty() && !qobject_cast<QTabBar *>(button->parentWidget()) &&
                button->fontMetrics().horizontalAdvance(text) > room)
                faults << QStringLiteral("%1 cuts \"%2\" short").arg(where, text);
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            language(where, group->title());
        } else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
            // A fixed choice list; a list of data is editable or holds the data's own words.
            for (int i = 0; i < combo->count(); ++i)
                language(where, combo->itemText(i));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    language(where, tabs->tabText(i));
            // Every tab shows whole: no scrolling through the tabs of a window.
            if (measured && tabs->sizeHint().width() > tabs->width() + 1 && tabs->count() > 1)
                faults << QStringLiteral("%1 needs %2 pixels for its tabs and has %3")
                              .arg(where)
                              .arg(tabs->sizeHint().width())
                              .arg(tabs->width());
        } else if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model()) {
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString text = header->model()->headerData(c, header->orientation()).toString();
                language(where, text);
                // The last section stretches; the others show their heading whole.
                const int needed = header->fontMetrics().horizontalAdvance(text.trimmed()) + 8;
                if (measured && header->orientation() == Qt::Horizontal && !text.trimmed().isEmpty() &&
                    c != header->logicalIndex(header->count() - 1) && header->sectionSize(c) < needed)
                    faults << QStringLiteral("%1 cuts the heading \"%2\" short (%3 pixels needed, %4 given)")
                                  .arg(where, text)
                                  .arg(needed)
                                  .arg(header->sectionSize(c));
            }
        }
    }
    for (QMenu *menu : window->findChildren<QMenu *>())
        for (QAction *action : menu->actions()) {
            const QString text = action->text();
            language(QStringLiteral("popup"), text);
            // A filter item is the column's heading, an operator and the cell's value.
            for (const QString &op : {QStringLiteral(" = "), QStringLiteral(" < "), QStringLiteral(" > "),
                                      QStringLiteral(" <> ")})
                if (const qsizetype at = text.indexOf(op); at > 0)
                    language(QStringLiteral("popup"), text.left(at));
        }
    return faults;
}

} // namespace tarvo::test
