#include "mail/ui/SentMassMails.h"

#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "mail/MailResend.h"
#include "mail/ui/UpdateEMails.h"
#include "platform/data/Cursor.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/View.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

constexpr int kMassMailType = 99;
constexpr int kRowIdRole = Qt::UserRole + 1;
constexpr int kStatusRole = Qt::UserRole + 2;

SentMassMails::SettingsSource &settingsSource()
{
    static SentMassMails::SettingsSource source;
    return source;
}

Result<MailSettings> currentSettings()
{
    if (settingsSource())
        return settingsSource()();
    return MailSettings::read(core::SettingsRecord::instance().values(), core::Services::access());
}

} // namespace

SentMassMails::SentMassMails(Context &context, data::Session &session, QWidget *parent)
    : QWidget(parent), m_context(context), m_session(session)
{
    setObjectName(QStringLiteral("TAB4"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("SentList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QString(), translated("Date"), translated("Time"), translated("Send by"),
                             translated("To..."), translated("CC..."), translated("Subject")});
    m_list->header()->resizeSection(0, 28);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_resend = new QPushButton(translated("&Resend"), this);
    m_resend->setObjectName(QStringLiteral("RESEND"));
    m_resend->setAutoDefault(false);
    buttons->addWidget(m_resend);
    m_delete = new QPushButton(translated("&Delete"), this);
    m_delete->setObjectName(QStringLiteral("DELETE"));
    m_delete->setAutoDefault(false);
    buttons->addWidget(m_delete);
    layout->addLayout(buttons);
    connect(m_resend, &QPushButton::clicked, this, &SentMassMails::resend);
    connect(m_delete, &QPushButton::clicked, this, &SentMassMails::remove);
}

void SentMassMails::setSettingsSource(SettingsSource source)
{
    settingsSource() = std::move(source);
}

void SentMassMails::setMassMail(qint32 id)
{
    m_massMail = id;
    if (isVisible())
        (void)reload();
}

void SentMassMails::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (auto loaded = reload(); !loaded)
        Messages::show(loaded.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
}

Result<void> SentMassMails::reload()
{
    const qint64 keep = m_list->currentItem() ? m_list->currentItem()->data(0, kRowIdRole).toLongLong() : 0;
    m_list->clear();
    data::FileManager *emails = m_session.file(QStringLiteral("EMails"));
    if (!emails)
        return makeError(2, QStringLiteral("The mail log file is not declared"));
    if (auto opened = emails->open(); !opened)
        return opened;
    // Only the mass e-mail's own entries: an issue's mail of the same number is not one of them.
    data::View view(*emails, QStringLiteral("KeyIDTypeDateSendTimeSend"));
    view.setRange({m_massMail, kMassMailType});
    data::Cursor cursor(view);
    for (;;) {
        auto page = cursor.nextPage(200);
        if (!page)
            return page.error();
        if (page->empty())
            break;
        for (const data::Record &entry : *page) {
            const int status = int(entry.integer(QStringLiteral("Status")));
            auto *item = new QTreeWidgetItem(
                {QString(),
                 Picture::format(entry.value(QStringLiteral("DateSend")), QStringLiteral("@D017B")).trimmed(),
                 Picture::format(entry.value(QStringLiteral("TimeSend")), QStringLiteral("@T07B")).trimmed(),
                 Text::clip(entry.text(QStringLiteral("SendBy"))),
                 Text::clip(entry.text(QStringLiteral("ADDRESS"))),
                 Text::clip(entry.text(QStringLiteral("CC"))),
                 Text::clip(entry.text(QStringLiteral("SUBJECT")))});
            item->setData(0, kRowIdRole, entry.rowId());
            item->setData(0, kStatusRole, status);
            if (status == 1 || status == 3)
                item->setIcon(0, QIcon::fromTheme(QStringLiteral("mail-send")));
            else if (status == 2)
                item->setIcon(0, QIcon::fromTheme(QStringLiteral("dialog-error")));
            m_list->addTopLevelItem(item);
            if (entry.rowId() == keep)
                m_list->setCurrentItem(item);
        }
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_resend->setEnabled(m_list->topLevelItemCount() > 0);
    m_delete->setEnabled(m_list->topLevelItemCount() > 0);
    return {};
}

int SentMassMails::statusOf(int row) const
{
    const QTreeWidgetItem *item = m_list->topLevelItem(row);
    return item ? item->data(0, kStatusRole).toInt() : 0;
}

void SentMassMails::resend()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    Messages::beep(MessageIcon::Exclamation);
    if (Messages::show(translated(QStringLiteral("Are you sure you want to resend this EMail?")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation, Button::Yes | Button::No,
                       Button::No) != Button::Yes)
        return;
    auto settings = currentSettings();
    if (!settings) {
        Messages::show(settings.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        return;
    }
    const auto sent = MailResend::resend(m_session, item->data(0, kRowIdRole).toLongLong(), *settings);
    if (!sent)
        Messages::show(sent.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    if (auto loaded = reload(); !loaded)
        Messages::show(loaded.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
}

void SentMassMails::remove()
{
    const QTreeWidgetItem *item = m_list->currentItem();
    data::FileManager *emails = m_session.file(QStringLiteral("EMails"));
    if (!item || !emails)
        return;
    if (auto read = emails->fetchRow(item->data(0, kRowIdRole).toLongLong(), emails->buffer()); !read) {
        Messages::show(read.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
        return;
    }
    const Request request = m_context.threadRequest();
    m_context.setThreadRequest(Request::Delete);
    QPointer<SentMassMails> self(this);
    auto *form = new UpdateEMails(m_context, m_session);
    const bool opened = form->openModal(window(), [self](int) {
        if (self)
            (void)self->reload();
    });
    m_context.setThreadRequest(request);
    if (!opened)
        form->deleteLater();
}

} // namespace tarvo::mail::ui
