/*
 * Shows one logged e-mail of the "EMails" file for viewing only: date, time, sender, addresses,
 * subject and priority in read-only boxes, and the text in a browser. open refuses an insert or a
 * change with a message through the file and a cancelled response; for any other request the base
 * loads the record, and the text is shown plain or as HTML by its stored format.
 */
#include "mail/ui/UpdateEMails.h"

#include "platform/data/FileManager.h"
#include "platform/runtime/Text.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// The numbers handed to FileManager::report when an insert or a change is refused.
constexpr int MessageNoInsert = 23;
constexpr int MessageNoChange = 41;

// A read-only box named after the record field it shows.
QLineEdit *shown(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

UpdateEMails::UpdateEMails(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateEMails"), session, QStringLiteral("EMails"), parent)
{
    auto *window = new QWidget;
    window->setMinimumSize(560, 420);
    auto *layout = new QVBoxLayout(window);
    auto *rows = new QFormLayout;
    const std::pair<const char *, const char *> fields[] = {
        {"EMA:DateSend", "Date:"},    {"EMA:TimeSend", "Time:"}, {"EMA:SendBy", "Send by:"},
        {"EMA:Address", "To:"},       {"EMA:CC", "CC:"},         {"EMA:Subject", "Subject:"},
        {"EMA:Priority", "Priority:"}};
    for (const auto &[name, prompt] : fields) {
        QLineEdit *edit = shown(QString::fromLatin1(name));
        rows->addRow(QString::fromLatin1(prompt), edit);
        tarvo::ui::FormField &f = field(QString::fromLatin1(name), edit);
        // The date and the time get the pictures they are shown with; the other fields show as
        // stored.
        if (QByteArray(name) == "EMA:DateSend")
            f.picture(QStringLiteral("@D017B"));
        else if (QByteArray(name) == "EMA:TimeSend")
            f.picture(QStringLiteral("@T07B"));
    }
    layout->addLayout(rows);
    m_text = new QTextBrowser;
    m_text->setObjectName(QStringLiteral("EMA:Text"));
    // A link clicked in a mail's text does not take the browser away from the text.
    m_text->setOpenLinks(false);
    layout->addWidget(m_text, 1);
    setWindow(window);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QString(), QString(), QStringLiteral("View Record"));
}

bool UpdateEMails::open()
{
    // Read before the base opens, so a refused request loads no record.
    const Request request = context().threadRequest();
    if (request == Request::Insert || request == Request::Change) {
        if (file())
            file()->report(request == Request::Insert ? MessageNoInsert : MessageNoChange, Error{});
        // Both the thread's response and the form's are Cancelled, so the caller sees the refusal.
        context().setThreadResponse(Response::Cancelled);
        setResponse(Response::Cancelled);
        return false;
    }
    if (!UpdateForm::open())
        return false;
    if (isOpen()) {
        const QString text = record().text(QStringLiteral("EMA:Text"));
        // Any format but "Text", an empty one too, is shown as HTML.
        if (Text::clip(record().text(QStringLiteral("EMA:Format"))) == QLatin1String("Text"))
            m_text->setPlainText(text);
        else
            m_text->setHtml(text);
    }
    return true;
}

} // namespace tarvo::mail::ui
