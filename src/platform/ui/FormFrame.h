#pragma once

#include "platform/runtime/Context.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace tarvo::ui {

// The frame an update form stands in, the same for every form: its caption for the request, the
// row of OK, Cancel and Help, the focus on the first field that can take it, Enter to accept and
// Escape to cancel, and the notice to the other windows of the files the form changed.
class FormFrame final : public QObject {
    Q_OBJECT

  public:
    // The standard row; help is null in a row without Help.
    struct Buttons final {
        QDialogButtonBox *box = nullptr;
        QPushButton *ok = nullptr;
        QPushButton *cancel = nullptr;
        QPushButton *help = nullptr;
    };
    enum class Help { Shown, None };
    // The texts of the row's buttons; a library with texts of its own in another language passes
    // them (the translator of that library translates them with the rest of its window).
    // A window whose buttons keep control names of their own (rights keys) passes those too.
    struct Captions final {
        QString ok;
        QString cancel;
        QString help;
        QString okName = QStringLiteral("OK");
        QString cancelName = QStringLiteral("Cancel");
    };
    // Tells the other windows and the running copies which files changed ("|Customer|").
    using RefreshSender = std::function<void(const QString &files)>;

    explicit FormFrame(QObject *parent = nullptr);

    // "Add ..." for an insert, "Change ..." for a change; a view shows `view`, or "View Record".
    void setCaptions(const QString &insert, const QString &change, const QString &view = {});
    // The caption for the request; empty when the form set none (it keeps the title it has).
    QString caption(Request request) const;

    // OK, Cancel and, unless left out, Help: added to `into`, or at the bottom of the window's
    // layout when that is a box layout, else left for the window to place.
    static Buttons makeButtons(QWidget *window, Help help, QBoxLayout *into = nullptr);
    static Buttons makeButtons(QWidget *window, Help help, QBoxLayout *into, const Captions &captions);
    // A further button of the row, between OK and Cancel (a second way to finish the window).
    static QPushButton *addButton(const Buttons &row, const QString &name, const QString &text);

    // Enter and Escape in the window run these (once per window); with Enter, Tab goes in reading
    // order and Enter on a button the keyboard (not a click, not a closed sub-window) went to presses
    // it. A multi-line entry and a list keep their Enter; without Enter, Enter and Tab are as they are.
    void watchKeys(QWidget *window, std::function<void()> enter, std::function<void()> escape);

    // The keys of a window that is no update form (a dialog of settings or choices): Enter presses
    // `ok`, Escape presses `cancel` after asking when an entry of the window holds something else
    // than when the user first saw it (a tab's entries count from when their tab was first
    // shown, after the window has filled them); when it is shown, the focus goes to its first
    // entry.
    void watchButtons(QWidget *window, QAbstractButton *ok, QAbstractButton *cancel);
    // A look-up button beside an entry (the "..." that chooses a folder, a user, a date): once
    // its press has run, the keys are back in the entry, where Enter is the window's OK and not
    // the look-up again. A look-up that put the focus somewhere else itself keeps it there.
    static void returnFocusAfter(QAbstractButton *lookup, QWidget *entry);
    // True when an entry of the watched window (a one-line or multi-line entry, a choice, a
    // number, a check box) holds something else than when the window was shown.
    bool hasEntries() const;

    // The first of the controls, in the window's tab order, that is shown, enabled and takes
    // the focus from the keyboard, preferring one that can be edited; null when there is none.
    static QWidget *firstFocusable(QWidget *window, const std::vector<QWidget *> &controls);
    // What an entry holds, as text (a check box "1" or "0"), to tell whether anything was typed.
    static QString contentOf(const QWidget *entry);
    // Asks whether to throw away what was typed ("Are you sure you want to cancel?"); true on Yes.
    static bool askCancel(const QString &title);

    // The program registers how refresh notices go out; without it none are sent.
    static void setRefreshSender(RefreshSender sender);
    static void sendRefresh(const QString &files);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // An entry and what it held when the user first saw it.
    struct Shown final {
        QPointer<QWidget> entry;
        QString content;
        bool seen = false;
    };
    // Takes what the entries hold as untouched: all of them anew, or only those the user sees for
    // the first time.
    void takeShown(bool anew);
    void watchTabs();

    QString m_insert;
    QString m_change;
    QString m_view;
    QPointer<QWidget> m_window;
    std::function<void()> m_enter;
    std::function<void()> m_escape;
    // Set by watchButtons: the window's entries as the user first saw them.
    bool m_watchesEntries = false;
    std::vector<Shown> m_shown;
};

} // namespace tarvo::ui
