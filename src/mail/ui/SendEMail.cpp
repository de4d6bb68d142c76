/*
 * Builds a popup list whose first row is the translated "<blank>" and whose other rows are the
 * clipped template names. These are read page by page from EMailTemplates in the order of its key.
 * A click or an activation calls choose, which acts only once and closes the popup. Choosing
 * "<blank>" opens the preview with no subject or text, in Text format. Any other row refetches the
 * full template by its name and passes its subject, priority, text and clipped format to the
 * preview callback.
 */
#include "mail/ui/SendEMail.h"

#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {
const QString kTemplates = QStringLiteral("EMailTemplates");
// Rows read per cursor page; reading stops at the first empty or failed page.
constexpr int kPage = 200;
} // namespace

SendEMail::SendEMail(Context &context, data::Session &session, QString address, Preview preview)
    : WindowManager(context, QStringLiteral("SendEMail")), m_session(session), m_address(std::move(address)),
      m_preview(std::move(preview))
{
    auto *window = new QWidget(nullptr, Qt::Popup);
    window->setObjectName(QStringLiteral("SendEMail"));
    window->setWindowTitle(QStringLiteral("Send EMail"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("List"));
    layout->addWidget(m_list);
    m_list->addItem(translated("<blank>"));
    data::FileManager *file = session.file(kTemplates);
    // A missing templates file, or one that fails to open, leaves "<blank>" as the only entry.
    if (file && file->open()) {
        data::View view(*file, QStringLiteral("EMT:KeyTemplate"));
        data::Cursor cursor(view);
        for (;;) {
            auto rows = cursor.nextPage(kPage);
            if (!rows || rows->empty())
                break;
            for (const data::Record &row : *rows)
                m_list->addItem(Text::clip(row.text(QStringLiteral("EMT:Template"))));
        }
    }
    // No row starts selected, so nothing is chosen until the user clicks or activates one.
    m_list->setCurrentRow(-1);
    window->resize(260, 200);
    setWindow(window);
    setPositionStore(&tarvo::ui::NoWindowPositions::instance());
    // A double-click can emit both a click and an activation; m_chosen turns the second call of
    // choose into a no-op.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(m_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(m_list->row(item)); });
}

bool SendEMail::openAt(const QPoint &topLeft)
{
    window()->move(topLeft);
    return open();
}

void SendEMail::choose(int row)
{
    // Only the first valid choice counts; rows outside the list are ignored without setting
    // m_chosen.
    if (m_chosen || row < 0 || row >= m_list->count())
        return;
    m_chosen = true;
    const QString chosen = m_list->item(row)->text();
    data::FileManager *file = m_session.file(kTemplates);
    // The popup goes first: the preview that follows is a window of its own.
    close();
    // The file check comes before the row check, so without the templates file even "<blank>"
    // opens no preview.
    if (!file)
        return;
    if (row == 0) {
        // A blank mail is written as plain text.
        m_preview(m_address, QString(), QString(), QString(), QStringLiteral("Text"));
        return;
    }
    // The key field is filled with the text shown in the list, and fetching by EMT:KeyTemplate
    // fills the remaining fields of the record.
    data::Record chosenTemplate = file->newRecord();
    chosenTemplate.setValue(QStringLiteral("EMT:Template"), chosen);
    // A template another user deleted meanwhile opens nothing.
    if (!file->fetch(QStringLiteral("EMT:KeyTemplate"), chosenTemplate))
        return;
    m_preview(m_address, chosenTemplate.text(QStringLiteral("EMT:EMailSubject")),
              chosenTemplate.text(QStringLiteral("EMT:EMailPriority")),
              chosenTemplate.text(QStringLiteral("EMT:EMailText")),
              Text::clip(chosenTemplate.text(QStringLiteral("EMT:EMailFormat"))));
}

} // namespace tarvo::mail::ui
