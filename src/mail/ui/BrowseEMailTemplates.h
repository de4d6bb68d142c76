#pragma once

#include "listext/ui/ListWindow.h"

#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tarvo::data {
class Session;
}

namespace tarvo::mail::ui {

class HtmlEditor;

// "EMail Templates": the templates by name, coloured by priority, with the subject and a preview
// of the highlighted one. From the menu it runs once; opened to select (request Select) it ends
// with the chosen template in the thread's buffer.
class BrowseEMailTemplates final : public listext::ui::ListWindow {
    Q_OBJECT

  public:
    static constexpr int UpdateEMailTemplatesProcedure = 1;

    BrowseEMailTemplates(Context &context, data::Session &session, QObject *parent = nullptr);
    ~BrowseEMailTemplates() override;

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    bool isSelecting() const { return m_selecting; }
    QLineEdit *subject() const { return m_subject; }
    QPlainTextEdit *plainPreview() const { return m_plain; }
    HtmlEditor *htmlPreview() const { return m_html; }
    QStackedWidget *preview() const { return m_preview; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QWidget *buildWindow();
    void finish(int response);
    void showPreview();

    data::Session &m_session;
    bool m_selecting = false;
    QPointer<QPushButton> m_select;
    QLineEdit *m_subject = nullptr;
    QStackedWidget *m_preview = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    HtmlEditor *m_html = nullptr;
};

} // namespace tarvo::mail::ui
