/*
 * Holds a plain text editor and an HTML editor in one stack and shows the one that suits the
 * mail's format. Reading, writing and inserting all go to the editor that is shown, and setText
 * clears the other editor.
 */
#include "mail/ui/MailTextArea.h"

#include "mail/ui/HtmlEditor.h"

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

MailTextArea::MailTextArea(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_plain = new QPlainTextEdit(m_stack);
    m_plain->setObjectName(QStringLiteral("TextBox"));
    m_editor = new HtmlEditor(m_stack);
    m_editor->setObjectName(QStringLiteral("HtmlEditor"));
    m_stack->addWidget(m_plain);
    m_stack->addWidget(m_editor);
    layout->addWidget(m_stack);
    setFocusProxy(m_editor);
    // A new area starts in HTML.
    setFormat(QStringLiteral("HTML"));
}

void MailTextArea::setFormat(const QString &format)
{
    // Only "Text" gives plain text, ignoring case and surrounding spaces: " text " is plain, while
    // "" or "RTF" is HTML.
    const bool html = format.trimmed().compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0;
    m_html = html;
    m_stack->setCurrentWidget(html ? static_cast<QWidget *>(m_editor) : m_plain);
    // Focus follows the editor that is shown.
    setFocusProxy(m_stack->currentWidget());
}

QString MailTextArea::text() const
{
    if (!m_html)
        return m_plain->toPlainText();
    return m_editor->html();
}

void MailTextArea::setText(const QString &text)
{
    if (m_html) {
        m_editor->load(text);
        // Clearing the hidden editor keeps text from an earlier format from lingering in it.
        m_plain->clear();
    } else {
        m_plain->setPlainText(text);
        m_editor->clear();
    }
}

void MailTextArea::insertAtCursor(const QString &text)
{
    // Escaping makes a pick such as "<b>" appear as those characters rather than as markup.
    if (m_html)
        m_editor->insertHtmlAtCursor(text.toHtmlEscaped());
    else
        m_plain->insertPlainText(text);
}

} // namespace tarvo::mail::ui
