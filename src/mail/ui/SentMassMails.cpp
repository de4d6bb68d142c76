/*
 * Shows the sent entries of one mass e-mail from the EMails file, with query, search, tagging,
 * resend and delete. The constructor hands the tag queue, row source, browse list and tag tools to
 * the form, which keeps them. It lays out buttons whose presses reach the form, and decorates each
 * row with its tag mark and status icon. open binds the mass e-mail's number and reloads.
 * applyFilter joins the mass-mail filter with the tag tools' parts, and reload applies it again
 * while keeping the current entry. Resend and delete act on the current entry and refresh the list
 * afterwards, guarding against the tab being gone.
 */
#include "mail/ui/SentMassMails.h"

#include "core/frame/FrameUserSettings.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/startup/TarvoData.h"
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/BrowseListModel.h"
#include "listext/ui/TagTools.h"
#include "mail/MailLog.h"
#include "mail/MailResend.h"
#include "mail/MassMailLog.h"
#include "mail/ui/MailFormLook.h"
#include "mail/ui/UpdateEMails.h"
#include "platform/data/Dictionary.h"
#include "platform/data/ErrorClassReporter.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Context.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/AcceptedControls.h"
#include "platform/ui/MessageTitle.h"
#include "platform/ui/WindowManager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::mail::ui {

namespace {

// Name under which the list layout is stored in the current user's ini file.
const QString Procedure = QStringLiteral("UpdateMassEMails");
const QString QueryKey = QStringLiteral("UPDATEMASSEMAILS");

// A function-local static, so any override lasts for the whole program and starts out empty.
SentMassMails::SettingsSource &settingsSource()
{
    static SentMassMails::SettingsSource source;
    return source;
}

Result<MailSettings> currentSettings()
{
    // A source set through setSettingsSource replaces reading the settings record.
    if (settingsSource())
        return settingsSource()();
    return MailSettings::read(core::SettingsRecord::instance().values(), core::Services::access());
}

listext::ColumnDefinitions columns()
{
    struct Column {
        const char *field;
        const char *header;
        const char *picture;
        int width;
    };
    static const Column table[] = {
        {listext::ui::TagTools::MarkColumn, "", "@s1", 16},
        {SentMassMails::StatusColumn, "", "@s1", 16},
        {"EMA:DateSend", "Date", "@D017B", 80},
        {"EMA:TimeSend", "Time", "@T07B", 60},
        {"EMA:SendBy", "Send by", "@s3", 96},
        {"EMA:ADDRESS", "To...", "@s255", 160},
        {"EMA:CC", "CC...", "@s255", 100},
        {"EMA:SUBJECT", "Subject", "@s255", 150},
    };
    listext::ColumnDefinitions out;
    for (const Column &c : table) {
        listext::ColumnDefinition d = listext::ColumnDefinition::of(
            QLatin1String(c.field), QLatin1String(c.header), QLatin1String(c.picture), c.width);
        // Example: "EMA:DateSend" contains a colon, so it is a view field and sortable; a field
        // without a colon is drawn as an icon.
        d.viewField = d.sortable = d.field.contains(QLatin1Char(':'));
        d.icon = !d.viewField;
        // A column whose kind, taken from its picture, is not text is right-justified.
        if (d.kind() != listext::ColumnKind::Text)
            d.justification = QLatin1Char('R');
        out.push_back(d);
    }
    return out;
}

} // namespace

SentMassMails::SentMassMails(tarvo::ui::WindowManager &form, data::Session &session, QWidget *parent)
    : QWidget(parent), m_form(form), m_session(session)
{
    setObjectName(QStringLiteral("TAB4"));
    // The session must have an EMails file, since the pointer is dereferenced without a check; the
    // result of open is ignored.
    data::FileManager &emails = *session.file(QStringLiteral("EMails"));
    (void)emails.open();
    // The form owns these objects, and the tab keeps plain pointers to them.
    m_tags = form.keep(std::make_unique<listext::TagQueue>());
    m_rows = form.keep(
        std::make_unique<listext::ViewRowSource>(emails, QStringLiteral("EMA:KeyIDTypeDateSendTimeSend")));
    listext::ui::ListDeclaration declaration;
    declaration.control = QStringLiteral("?List");
    declaration.columns = columns();
    declaration.watchedFiles = QStringLiteral("|EMails|");
    declaration.locator = false;
    m_list = form.keep(std::make_unique<listext::ui::BrowseList>(std::move(declaration), *m_rows, QString()));

    listext::ui::TagToolsDeclaration tools;
    tools.tags = m_tags;
    tools.source = m_rows;
    // Every entry of the list has the mass e-mail's number: the time it was sent tells them apart.
    tools.idField = QStringLiteral("EMA:ID");
    tools.tagFields = MassMailLog::tagFields();
    tools.dataFolder = session.dictionary().dataFolder();
    tools.queryKey = QueryKey;
    tools.queryExampleField = QStringLiteral("EMA:SendBy");
    tools.tagMovesOn = true;
    tools.noMatchIcon = MessageIcon::Information;
    // The tag tools filter through this tab, so the mass-mail restriction is always part of their
    // filter.
    tools.applyFilter = [this] { return applyFilter(); };
    tools.reload = [this] { (void)reload(); };
    // The search makes its registered file from the view's layout, on its worker: it holds
    // nothing of the window's.
    tools.searcher = []() -> Result<listext::ui::TagToolsDeclaration::Finder> {
        // Turns each three-part key found by the search into a tag with the same three parts; a
        // failed search returns its error unchanged.
        return listext::ui::TagToolsDeclaration::Finder(
            [](const data::View &view, const QString &text, bool ignoreCase,
               const query::TextSearch::Progress &progress) -> Result<std::vector<listext::TagQueue::Tag>> {
                auto keys = MassMailLog::search(view, text, ignoreCase, progress);
                if (!keys)
                    return keys.error();
                std::vector<listext::TagQueue::Tag> tags;
                tags.reserve(keys->size());
                for (const query::TextSearch::Key &key : *keys)
                    tags.push_back({key[0], key[1], key[2]});
                return tags;
            });
    };
    m_tools = form.keep(std::make_unique<listext::ui::TagTools>(form, *m_list, std::move(tools)));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(button("QUERY", "Query..."));
    QPushButton *reset = button("RESET", "Void Query");
    reset->setEnabled(false);
    top->addWidget(reset);
    top->addWidget(button("SEARCHBUTTON", "Search...", "Search records for text..."));
    top->addStretch(1);
    QCheckBox *onlyTagged = m_tools->makeOnlyTagged(this);
    onlyTagged->setObjectName(QStringLiteral("SFLFILTER"));
    // Stays usable when the form only views, because filtering changes no data.
    onlyTagged->setProperty(tarvo::ui::WindowManager::KeepInViewMode, true);
    top->addWidget(onlyTagged);
    layout->addLayout(top);
    layout->addWidget(m_list->panel(), 1);
    auto *tagging = new QHBoxLayout;
    tagging->addWidget(button("DASTAG", "Tag / Untag record"));
    tagging->addWidget(button("DASTAGALL", "Tag all records"));
    tagging->addWidget(button("DASUNTAGALL", "Untag all records"));
    tagging->addStretch(1);
    layout->addLayout(tagging);
    // The count stands on the row below the buttons, so that the tab is no wider in German.
    auto *mail = new QHBoxLayout;
    QLabel *count = m_tools->makeTagCount(this);
    count->setObjectName(QStringLiteral("STR"));
    mail->addWidget(count, 1);
    m_resend = button("RESEND", "&Resend");
    // Resend and Delete change data, so they are not kept usable in view mode; updateButtons also
    // disables them then.
    m_resend->setProperty(tarvo::ui::WindowManager::KeepInViewMode, false);
    mail->addWidget(m_resend);
    m_delete = button("DELETE", "&Delete");
    m_delete->setProperty(tarvo::ui::WindowManager::KeepInViewMode, false);
    mail->addWidget(m_delete);
    layout->addLayout(mail);

    // The status column gets the status number, except that an Uncertain entry gets an explanatory
    // tip text in its place.
    m_list->model().setRowDecorator([this](const listext::SourceRow &row) {
        listext::ui::RowLook look;
        m_tools->markRow(look, row);
        const int status = m_list->model().fieldValue(row, QStringLiteral("EMA:Status")).toInt();
        // The icon's tip tells what an uncertain entry means for the user.
        look.values[QLatin1String(StatusColumn)] =
            status == MailLog::Uncertain
                ? QVariant(
                      translated("Uncertain: the program ended while this mail was being sent, so it may "
                                 "have arrived. Resend it if it did not."))
                : QVariant(status);
        // An icon is set only when outcomeIcon returns one for the status.
        if (const QIcon icon = MailFormLook::outcomeIcon(status); !icon.isNull())
            look.icons[QLatin1String(StatusColumn)] = icon;
        return look;
    });
    m_tools->tagOnMarkClick();
    // Any change of the list's state weighs Resend and Delete again.
    connect(m_list, &listext::ui::BrowseList::stateChanged, this, &SentMassMails::updateButtons);
    // The layout is kept however the form ends, and its tags are not left behind.
    connect(&form, &tarvo::ui::WindowManager::closed, this, [this] {
        saveLayout();
        m_tags->clear();
    });
    updateButtons();
}

QPushButton *SentMassMails::button(const char *name, const char *caption, const char *tip)
{
    auto *b = new QPushButton(translated(QLatin1String(caption)), this);
    b->setObjectName(QLatin1String(name));
    // Not auto-default, so the Enter key in the tab does not press these buttons.
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(translated(QLatin1String(tip)));
    // Narrowing and tagging the list change no data: a mass e-mail opened to view offers them too.
    b->setProperty(tarvo::ui::WindowManager::KeepInViewMode, true);
    // The form receives each press as an accepted control.
    m_form.acceptOn(b);
    return b;
}

void SentMassMails::setSettingsSource(SettingsSource source)
{
    // One static source serves every tab, so this replaces it for all of them.
    settingsSource() = std::move(source);
}

void SentMassMails::open(qint32 massMail)
{
    m_massMail = massMail;
    // The number is bound before applyFilter and reload, so both see the new mass e-mail; tags
    // from an earlier open are dropped.
    m_rows->names().bind(MassMailLog::numberName(), qint64(massMail));
    m_tags->clear();
    // A filter error is shown, yet the layout and rows are still loaded.
    if (auto r = applyFilter(); !r)
        tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(m_form));
    m_list->bindLayout(IniFile(core::FrameUserSettings::currentUserIniPath()), Procedure);
    (void)m_list->reload();
    m_tools->tagsChanged();
    m_tools->watchOnlyTagged();
    updateButtons();
}

Result<void> SentMassMails::applyFilter()
{
    // Example: with no tag tool parts the filter is MassMailLog::filter() alone; with one query
    // part q it becomes that filter, " AND ", then q.
    const QStringList parts = QStringList{MassMailLog::filter()} + m_tools->filterParts();
    return m_rows->setBaseFilter(parts.join(QStringLiteral(" AND ")));
}

Result<void> SentMassMails::reload()
{
    if (auto r = applyFilter(); !r)
        return r;
    // The current key is kept so the refresh returns to the same entry; a negative key refreshes
    // without a position.
    const qint64 key = m_list->currentKey();
    auto r = m_list->refresh(key >= 0 ? std::optional<qint64>(key) : std::nullopt);
    // The buttons are updated even when the refresh fails.
    updateButtons();
    return r;
}

void SentMassMails::saveLayout()
{
    // A window destroyed under the form took the list's widgets with it: nothing to keep then.
    if (!m_list->panel())
        return;
    // Errors are shown here rather than returned, because this runs from the form's closed signal.
    if (auto r = m_list->saveLayout(); !r)
        tarvo::data::showError(r.error(), {}, tarvo::ui::messageTitle(m_form));
}

void SentMassMails::updateButtons()
{
    // A row whose page is still to come is no entry yet.
    const bool row = m_list->currentKey() >= 0;
    // Changing actions need a row and a form opened for anything other than viewing.
    const bool changes = m_form.request() != Request::View;
    m_resend->setEnabled(row && changes);
    m_delete->setEnabled(row && changes);
}

int SentMassMails::statusOf(int row) const
{
    // The raw value is read as a 64-bit number and narrowed to int.
    return int(m_list->model().rawValue(row, QStringLiteral("EMA:Status")).toLongLong());
}

bool SentMassMails::takeAccepted(const QString &controlName)
{
    static const tarvo::ui::AcceptedControl<SentMassMails> controls[] = {
        {"RESEND", [](SentMassMails &t) { t.resend(); }},
        {"DELETE", [](SentMassMails &t) { t.remove(); }},
    };
    // Own names are matched first, with their case as given; any other name goes to the tag tools
    // in upper case. The result is false when neither handles it.
    return tarvo::ui::runAccepted(*this, controls, controlName) ||
           m_tools->takeAccepted(controlName.toUpper());
}

void SentMassMails::resend()
{
    const qint64 key = m_list->currentKey();
    // A key of zero or less counts as no entry; the enabled check also stops a call through
    // takeAccepted while the button is disabled.
    if (key <= 0 || !m_resend->isEnabled())
        return;
    Messages::beep(MessageIcon::Exclamation);
    // No is the default button, so pressing Enter does not resend.
    if (Messages::show(translated(QStringLiteral("Are you sure you want to resend this EMail?")),
                       QStringLiteral("Tarvo"), MessageIcon::Exclamation, Button::Yes | Button::No,
                       Button::No) != Button::Yes)
        return;
    // Settings are read only after the user confirms; on an error nothing is sent.
    auto settings = currentSettings();
    if (!settings) {
        tarvo::data::showError(settings.error());
        return;
    }
    // The list may have closed when the server answers: the outcome is then logged in the
    // frame's session, which lives as long as the program.
    QPointer<SentMassMails> self(this);
    // Resolved at each call: the tab's session while the tab exists, otherwise the frame's,
    // otherwise null.
    const auto session = [self]() -> data::Session * {
        if (self)
            return &self->m_session;
        Context *frame = ContextRegistry::instance().context(ContextRegistry::FrameNumber);
        return frame ? core::TarvoData::session(*frame) : nullptr;
    };
    // An error is shown even after the tab is gone, but only a living tab reloads.
    MailResend::resend(session, key, *settings, [self](const Result<int> &sent) {
        if (!sent)
            tarvo::data::showError(sent.error());
        if (!self)
            return;
        if (auto loaded = self->reload(); !loaded)
            tarvo::data::showError(loaded.error());
    });
}

void SentMassMails::remove()
{
    const qint64 key = m_list->currentKey();
    data::FileManager *emails = m_session.file(QStringLiteral("EMails"));
    if (key <= 0 || !emails || !m_delete->isEnabled())
        return;
    // Loads the entry into the file's record buffer before the form opens; a read error stops the
    // delete.
    if (auto read = emails->fetchRow(key, emails->buffer()); !read) {
        tarvo::data::showError(read.error());
        return;
    }
    Context &context = m_form.context();
    // Request::Delete is in force on the context only while the form is created and openModal
    // runs; the earlier request is put back afterwards.
    const Request request = context.threadRequest();
    context.setThreadRequest(Request::Delete);
    QPointer<SentMassMails> self(this);
    const listext::TagQueue::Tag tag =
        m_tools->tagOf(m_list->currentRow()).value_or(listext::TagQueue::Tag{});
    auto *form = new UpdateEMails(context, m_session);
    const bool opened = form->openModal(window(), [self, tag](int response) {
        // The callback can run after the tab is gone, so it does nothing without it.
        if (!self)
            return;
        // The list stays where it was, and a deleted entry is no longer marked.
        (void)self->m_list->refresh();
        // Only a completed delete of a tagged entry removes its tag and updates the count.
        if (response == Response::Completed && self->m_tags->contains(tag)) {
            self->m_tags->toggle(tag);
            self->m_tools->tagsChanged();
        }
        self->updateButtons();
    });
    context.setThreadRequest(request);
    // A form that failed to open is deleted here.
    if (!opened)
        form->deleteLater();
}

} // namespace tarvo::mail::ui
