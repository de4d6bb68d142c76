#pragma once

#include <QWidget>

class QPlainTextEdit;
class QStackedWidget;

namespace tarvo::mail::ui {

class HtmlEditor;

// The text of a mail on a form: a plain text box for the format "Text", the HTML editor for any
// other format. The forms reach both through this one control.
class MailTextArea final : public QWidget {
    Q_OBJECT
  public:
    explicit MailTextArea(QWidget *parent = nullptr);

    // "Text" shows the plain box; every other format the HTML editor.
    void setFormat(const QString &format);
    bool isHtml() const { return m_html; }
    // The text of the shown control: plain text, or the editor's text as compact HTML.
    QString text() const;
    void setText(const QString &text);
    // Inserts at the cursor of the shown control (into HTML as text, escaped).
    void insertAtCursor(const QString &text);

    QPlainTextEdit *plainBox() const { return m_plain; }
    HtmlEditor *htmlEditor() const { return m_editor; }

  private:
    QStackedWidget *m_stack = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    HtmlEditor *m_editor = nullptr;
    bool m_html = true;
};

} // namespace tarvo::mail::ui
