#pragma once

#include "platform/ui/FormFrame.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QBoxLayout;
class QLineEdit;
class QTableWidget;

namespace tarvo::access {

// The base of the library's windows. It stands them in the platform's form frame: the OK, Cancel
// and Help row, the caption by request, the focus on the first field, Enter to accept and Escape
// to cancel (asking first when something was typed), and keeps each window's place in
// "Vuvuzu.ini" under its name. The texts are the library's own, in German, translated by the
// library when it runs in English.
class AccessWindow : public QDialog {
    Q_OBJECT

  public:
    // Whether the window keeps its place between openings.
    enum class Place { Kept, None };
    // Whether Escape asks before it throws away what was typed.
    enum class Escape { Asks, Closes };

    // `name` is the window's object name and its section in "Vuvuzu.ini".
    AccessWindow(const QString &name, QWidget *parent);

    // Escape: Cancel, after asking when something was typed since the window was shown.
    void escape();
    // True when a field holds something else than when the window was shown (a window that keeps
    // more than its fields, such as lists of rows, adds what it keeps).
    virtual bool hasEntries() const;
    void done(int result) override;

  protected:
    // The caption for the request: `insert` for an insert, `view` (or "View Record") to view,
    // `change` otherwise.
    void setCaptions(Request request, const QString &insert, const QString &change, const QString &view = {});
    // OK, "Abbruch" and, with a topic, "Hilfe" (and its key): added to `into`, or under the
    // window's box layout. OK is the button Enter presses.
    ui::FormFrame::Buttons addButtonRow(std::function<QString()> helpTopic = {}, QBoxLayout *into = nullptr);
    // The fields in the order they are shown: the focus starts on the first that takes it, and
    // what they hold tells whether anything was typed.
    void setFields(std::vector<QWidget *> fields, Escape escape = Escape::Asks);
    // The button that Enter presses outside a list and a multi-line field.
    void setEnterButton(QAbstractButton *button) { m_enter = button; }
    // Ends the building of the window: translates its texts, takes its keys and puts it where it
    // stood when it last closed. Called once its controls are in place.
    void frameWindow(Place place = Place::Kept);
    void showEvent(QShowEvent *event) override;
    // Every column of the list as wide as its heading and its values, the last stretched over the
    // room left, and room for a few rows: the window grows to no smaller than that. Called each
    // time the list is filled.
    void showColumns(QTableWidget *list);
    // After a refusal the keys go back to the entry to type again, with what it holds selected:
    // the first key replaces the refused text rather than adding to it.
    static void retype(QLineEdit *entry);

  private:
    QStringList contents() const;

    ui::FormFrame m_frame;
    Place m_place = Place::None;
    Escape m_escape = Escape::Closes;
    std::vector<QPointer<QWidget>> m_fields;
    QPointer<QAbstractButton> m_enter;
    QStringList m_shown;
};

} // namespace tarvo::access
