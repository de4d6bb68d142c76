#pragma once

#include "platform/ui/UpdateForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace tarvo::mail::ui {

class HtmlEditor;

// "EMail Template": one named subject and text with its format and priority. The text is written
// in the HTML editor or, for the format "Text", in a plain text box; field placeholders are picked
// for the subject and the text. A text that does not fit is refused, never cut.
class UpdateEMailTemplates final : public tarvo::ui::UpdateForm {
    Q_OBJECT

  public:
    static constexpr int TextCapacity = 4096;
    static constexpr int SubjectCapacity = 255;

    UpdateEMailTemplates(Context &context, data::Session &session, QObject *parent = nullptr);

    bool open() override;
    void takeAccepted(const QString &controlName) override;

    HtmlEditor *htmlEditor() const { return m_html; }
    QPlainTextEdit *plainText() const { return m_plain; }

  private:
    bool isHtml() const;
    void showFormat();
    void colourPriority();
    // The field list for the subject or the text; the chosen field goes in at the cursor.
    void pickField(bool subject);
    void insertIntoSubject(const QString &placeholder);
    void insertIntoText(const QString &placeholder);
    bool takeText(data::Record &record);
    void refuse(const QString &message, QWidget *control);

    QLineEdit *m_subject = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_priority = nullptr;
    QStackedWidget *m_text = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    HtmlEditor *m_html = nullptr;
    QString m_shownFormat;
    QString m_loadedPlain;
};

} // namespace tarvo::mail::ui
