// The issue form's sheet and its tabs after "General".
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/form/UpdateBugsParts.h"

namespace tarvo::issues::ui {

using namespace bugform;

// Builds the window: the sheet with nine tabs, the created and changed lines, and the Duplicate
// and Print row. The connects below rely on the tab builders having already set m_attachments,
// m_notes and m_mails.
QWidget *UpdateBugs::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateBugs"));
    auto *layout = new QVBoxLayout(window);
    m_sheet = new QTabWidget;
    m_sheet->setObjectName(QStringLiteral("?Sheet1"));
    // Brace initialization runs the builders from first to last, so generalTab runs first. The
    // tabs land at indices 0 to 8, which markTabs assumes.
    const std::pair<QWidget *, const char *> tabs[] = {
        {generalTab(), "General"},
        {customFieldsTab(), "Custom fields"},
        {hardwareTab(), "Hardware"},
        {recreateTab(), "Steps to recreate"},
        {workaroundTab(), "Workaround"},
        {fixTab(), "Steps to fix"},
        {verificationTab(), "Verification"},
        {attachmentsTab(), "Attachments"},
        {miscellaneousTab(), "Miscellaneous"},
    };
    for (const auto &[page, caption] : tabs)
        m_sheet->addTab(page, translated(caption));
    // Any switch of the main tab recomputes the marks.
    connect(m_sheet, &QTabWidget::currentChanged, this, [this]() { markTabs(); });
    // What a sub-form added or removed shows in the tabs' marks at once.
    for (FormList *list : {m_attachments, m_notes, m_mails})
        connect(list, &FormList::reloaded, this, [this]() {
            // Reloads that happen while the form is not open leave the marks alone.
            if (isOpen())
                markTabs();
        });
    // The counter the attachments list keeps is shown as it counts, without touching other entries.
    connect(m_attachments, &FormList::reloaded, this, [this]() {
        // fieldNamed may find no field, in which case nothing is shown.
        if (const tarvo::ui::FormField *counter = fieldNamed(QStringLiteral("BUG:AttachCounter")))
            counter->show(record());
    });
    layout->addWidget(m_sheet, 1);

    m_created = new QLabel;
    m_created->setObjectName(QStringLiteral("?CreatedLine"));
    m_changed = new QLabel;
    m_changed->setObjectName(QStringLiteral("?ChangedLine"));
    layout->addWidget(m_created);
    layout->addWidget(m_changed);

    auto *buttons = new QHBoxLayout;
    m_duplicate = button("?Duplicate", "&Duplicate");
    auto *print = button("?Print", "&Print");
    print->setProperty(KeepInViewMode, true);
    // The lists and the shown values are read again after Print, whether or not a report service
    // exists.
    connect(print, &QPushButton::clicked, this, [this]() {
        if (core::ReportServices *reports = core::Services::reports())
            reports->browseReports(m_session.context(), core::ReportRequest::currentIssue(record()));
        reloadLists();
        showIssue();
    });
    connect(m_duplicate, &QPushButton::clicked, this, [this]() { pressDuplicate(); });
    buttons->addWidget(m_duplicate);
    buttons->addWidget(print);
    buttons->addStretch(1);
    // OK, Cancel and Help join the row once the window is the form's.
    m_buttonRow = buttons;
    layout->addLayout(buttons);
    // The window starts at 860 by 640 pixels.
    window->resize(860, 640);
    return window;
}

QWidget *UpdateBugs::customFieldsTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // One form row is made per control from the custom field layout, with the widget chosen by its
    // kind. A control's label becomes both its object name and its bound field name.
    for (const CustomFieldControl &c : CustomFieldLayout::build(m_settings)) {
        QWidget *input = nullptr;
        switch (c.kind) {
        case CustomFieldKind::Memo:
            input = new QPlainTextEdit;
            break;
        case CustomFieldKind::Checkbox:
            input = new QCheckBox(c.prompt);
            break;
        case CustomFieldKind::DropList:
        case CustomFieldKind::ComboBox: {
            // A DropList becomes a fixed combo and a ComboBox an editable one. Both get the
            // layout's choices as items.
            auto *box = combo(c.kind == CustomFieldKind::ComboBox);
            box->addItems(c.choices);
            input = box;
            break;
        }
        case CustomFieldKind::None:
            // continue leaves the switch and skips to the next control, so a None kind gets no
            // widget, binding or row.
            continue;
        default:
            // Any kind not named above gets a plain line edit.
            input = new QLineEdit;
            break;
        }
        input->setObjectName(c.label);
        auto &f = field(c.label, input);
        if (!c.picture.isEmpty())
            f.picture(c.picture);
        // A checkbox already carries its prompt as its caption, so its row gets an empty label.
        if (c.kind == CustomFieldKind::Checkbox)
            form->addRow(QString(), input);
        else
            form->addRow(c.prompt, input);
    }
    return page;
}

QWidget *UpdateBugs::hardwareTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const std::pair<const char *, const char *> rows[] = {
        {"Hardware:", "BUG:Hardware"},
        {"Operating System:", "BUG:OperatingSystem"},
        {"Service Pack:", "BUG:OperatingSystemServicePack"}};
    // The hardware combos are editable, get no object name, and are not refilled by fillLists.
    for (const auto &[prompt, name] : rows) {
        auto *box = combo(true);
        field(QString::fromLatin1(name), box);
        form->addRow(translated(prompt), box);
    }
    auto *network = new QCheckBox(translated("Network"));
    field(QStringLiteral("BUG:Network"), network);
    // Unchecking disables the network type entry, and checking enables it unless the form is
    // view-only.
    connect(network, &QCheckBox::toggled, this,
            [this](bool on) { m_networkType->setEnabled(on && !isViewOnly()); });
    form->addRow(QString(), network);
    m_networkType = entry(QStringLiteral("BUG:NetworkType"));
    form->addRow(translated("Network Type:"), m_networkType);
    form->addRow(translated("Notes:"), memo(QStringLiteral("BUG:EnvironmentText")));
    return page;
}

QWidget *UpdateBugs::recreateTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // The reproducible combo is a fixed list filled by fillLists.
    m_reproducible = combo(false);
    field(QStringLiteral("BUG:Reproducible"), m_reproducible);
    form->addRow(translated("Reproducible:"), m_reproducible);
    form->addRow(memo(QStringLiteral("BUG:RecreateText")));
    return page;
}

QWidget *UpdateBugs::workaroundTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(memo(QStringLiteral("BUG:WorkaroundText")));
    return page;
}

QWidget *UpdateBugs::fixTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_resolution = combo(false);
    field(QStringLiteral("BUG:Resolution"), m_resolution);
    form->addRow(translated("Resolution:"), m_resolution);
    form->addRow(memo(QStringLiteral("BUG:ResolutionText")));
    form->addRow(new QLabel(translated("Release Notes")));
    form->addRow(memo(QStringLiteral("BUG:ReleaseNotes")));
    auto *used = new QGroupBox(translated("Used Time"));
    auto *row = new QHBoxLayout(used);
    row->addWidget(new QLabel(translated("Start:")));
    row->addWidget(entry(QStringLiteral("BUG:StartTime"), kTime));
    row->addWidget(new QLabel(translated("End:")));
    row->addWidget(entry(QStringLiteral("BUG:EndTime"), kTime));
    row->addWidget(new QLabel(translated("Used:")));
    // showIssue sets this label from usedTimeText, using the record's StartTime and EndTime.
    m_usedTime = new QLabel;
    m_usedTime->setObjectName(QStringLiteral("?UsedTime"));
    row->addWidget(m_usedTime);
    row->addWidget(new QLabel(translated("hrs")));
    row->addStretch(1);
    form->addRow(used);
    return page;
}

QWidget *UpdateBugs::verificationTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->addRow(new QLabel(translated("Testing Plan")));
    form->addRow(memo(QStringLiteral("BUG:TestingText")));
    form->addRow(new QLabel(translated("Verification Results")));
    form->addRow(memo(QStringLiteral("BUG:VerifiedText")));
    return page;
}

QWidget *UpdateBugs::attachmentsTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *order = new QTabBar;
    order->setExpanding(false);
    order->addTab(translated("Description"));
    order->addTab(translated("Date"));
    layout->addWidget(order);
    // The tab bar acts as the sort order for the list: index 0 reads in description order and
    // index 1 in date order.
    m_attachments = new FormList(
        QStringLiteral("?AttachmentList"), {translated("Description"), translated("Date")},
        [this, order]() -> Result<std::vector<FormList::Row>> {
            // For example, choosing "Date" (index 1) reads with KeyBugIDDate.
            const QString key = order->currentIndex() == 1 ? QStringLiteral("KeyBugIDDate")
                                                           : QStringLiteral("KeyBugIDDescription");
            auto rows = rowsOf(m_session, QStringLiteral("Attachments"), key,
                               {record().value(QStringLiteral("ID"))}, [](const data::Record &r) {
                                   return QStringList{Text::clip(r.text(QStringLiteral("Description"))),
                                                      shown(r.value(QStringLiteral("Date")), kDate)};
                               });
            // The counter goes with the issue on OK.
            if (rows && !isViewOnly())
                record().setValue(QStringLiteral("AttachCounter"), qint64(rows->size()));
            return rows;
        });
    // Each change of the sort order reloads the list. reload shows a message box if the read
    // fails.
    connect(order, &QTabBar::currentChanged, m_attachments, [this]() { reload(m_attachments); });
    m_attachments->onFetch(fetchInto(m_session, QStringLiteral("Attachments")));
    // The key of the current row is passed to showAttachmentNotes.
    m_attachments->onCurrent([this](qint64 key) { showAttachmentNotes(key); });
    m_attachments->addButton(QStringLiteral("?Insert"), translated("&Insert"), Request::Insert);
    m_attachments->addButton(QStringLiteral("?Change"), translated("&Change"), Request::Change);
    m_attachments->addButton(QStringLiteral("?Delete"), translated("&Delete"), Request::Delete);
    list(m_attachments, UpdateAttachments);
    // With stretch 2 against the notes' 1, the list takes two thirds of the spare height.
    layout->addWidget(m_attachments, 2);
    layout->addWidget(new QLabel(translated("Notes:")));
    m_attachmentNotes = new QLabel;
    m_attachmentNotes->setWordWrap(true);
    m_attachmentNotes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(m_attachmentNotes, 1);
    auto *counter = new QLabel;
    // The counter label is bound to BUG:AttachCounter, the name build's handler uses to find it.
    field(QStringLiteral("BUG:AttachCounter"), counter);
    auto *counterRow = new QHBoxLayout;
    counterRow->addWidget(new QLabel(translated("Attachments")));
    counterRow->addWidget(counter);
    counterRow->addStretch(1);
    layout->addLayout(counterRow);
    return page;
}

// Builds the inner sheet that becomes the "Miscellaneous" tab: Notes at index 0, History at 1 and
// Sent EMails at 2. Each list reads its rows over the current issue's ID.
QWidget *UpdateBugs::miscellaneousTab()
{
    m_miscSheet = new QTabWidget;
    m_miscSheet->setObjectName(QStringLiteral("?Sheet2"));
    m_notes = new FormList(
        QStringLiteral("?NoteList"),
        {translated("Date"), translated("Time"), translated("Status"), translated("Note")}, [this]() {
            // Each note's text is cut to 255 characters and simplified, so line breaks and runs of
            // spaces become single spaces in its row.
            return rowsOf(m_session, QStringLiteral("Notes"), QStringLiteral("KeyIDCreatedDateCreatedTime"),
                          {record().value(QStringLiteral("ID"))}, [](const data::Record &r) {
                              return QStringList{shown(r.value(QStringLiteral("CreatedDate")), kDate),
                                                 shown(r.value(QStringLiteral("CreatedTime")), kTime),
                                                 Text::clip(r.text(QStringLiteral("Status"))),
                                                 r.text(QStringLiteral("Note")).left(255).simplified()};
                          });
        });
    m_notes->onFetch(fetchInto(m_session, QStringLiteral("Notes")));
    m_notes->addButton(QStringLiteral("?Insert:3"), translated("&Insert"), Request::Insert);
    m_notes->addButton(QStringLiteral("?Change:3"), translated("&Change"), Request::Change);
    m_notes->addButton(QStringLiteral("?Delete:4"), translated("&Delete"), Request::Delete);
    list(m_notes, UpdateNotes);
    m_miscSheet->addTab(m_notes, translated("Notes"));

    // Unlike the notes list, the history list gets no fetcher and no buttons here.
    m_history = new FormList(
        QStringLiteral("?HistoryList"),
        {translated("Field"), translated("Old Contents"), translated("New Contents"), translated("Date"),
         translated("Time"), translated("Initials")},
        [this]() {
            return rowsOf(m_session, QStringLiteral("History"), QStringLiteral("KeyIDDateTime"),
                          {record().value(QStringLiteral("ID"))}, [](const data::Record &r) {
                              // Contents are shown in the picture they were written with.
                              const QString picture = Text::clip(r.text(QStringLiteral("FORMAT")));
                              auto contents = [&](const char *name) {
                                  const QString text = r.text(QString::fromLatin1(name));
                                  // An empty FORMAT or "S255" in any case, such as "s255", shows
                                  // the raw text cut to 255 characters. Any other picture formats
                                  // the text and trims it.
                                  if (picture.isEmpty() ||
                                      picture.compare(QStringLiteral("S255"), Qt::CaseInsensitive) == 0)
                                      return text.left(255);
                                  return Picture::format(text, picture).trimmed();
                              };
                              // The FIELD column is shown through issueFieldCaption rather than as
                              // stored.
                              return QStringList{issueFieldCaption(r.text(QStringLiteral("FIELD"))),
                                                 contents("Contents_Old"),
                                                 contents("Contents_New"),
                                                 shown(r.value(QStringLiteral("DATE")), kDate),
                                                 shown(r.value(QStringLiteral("TIME")), kTime),
                                                 Text::clip(r.text(QStringLiteral("INITIALS")))};
                          });
        });
    m_miscSheet->addTab(m_history, translated("History"));

    auto *mailPage = new QWidget;
    auto *mailLayout = new QVBoxLayout(mailPage);
    auto *split = new QSplitter(Qt::Vertical);
    m_mails = new FormList(
        QStringLiteral("?EMailList"),
        {QString(), translated("Date"), translated("Time"), translated("Send by"), translated("To..."),
         translated("CC..."), translated("Subject")},
        [this]() {
            // The range gives two key values: the issue's ID and 0. Only e-mail rows whose second
            // key part is 0 are listed.
            return rowsOf(m_session, QStringLiteral("EMails"), QStringLiteral("KeyIDTypeDateSendTimeSend"),
                          {record().value(QStringLiteral("ID")), 0}, [](const data::Record &r) {
                              const qint64 status = r.integer(QStringLiteral("Status"));
                              // Status 1 shows a check mark, status 2 a cross, and any other
                              // status leaves the unnamed first column blank.
                              return QStringList{status == 1   ? QStringLiteral("✔")
                                                 : status == 2 ? QStringLiteral("✘")
                                                               : QString(),
                                                 shown(r.value(QStringLiteral("DateSend")), kDate),
                                                 shown(r.value(QStringLiteral("TimeSend")), kTime),
                                                 Text::clip(r.text(QStringLiteral("SendBy"))),
                                                 Text::clip(r.text(QStringLiteral("ADDRESS"))),
                                                 Text::clip(r.text(QStringLiteral("CC"))),
                                                 Text::clip(r.text(QStringLiteral("SUBJECT")))};
                          });
        });
    // The key of the current mail is passed to showMail. This list has no fetcher and only a
    // Delete button.
    m_mails->onCurrent([this](qint64 key) { showMail(key); });
    m_mails->addButton(QStringLiteral("?Delete:2"), translated("&Delete"), Request::Delete);
    list(m_mails, UpdateEMails);
    split->addWidget(m_mails);
    m_mailText = new QTextBrowser;
    m_mailText->setObjectName(QStringLiteral("Browser"));
    // Links in the shown mail are not handed to the desktop's browser.
    m_mailText->setOpenExternalLinks(false);
    split->addWidget(m_mailText);
    mailLayout->addWidget(split);
    m_miscSheet->addTab(mailPage, translated("Sent EMails"));
    // Switching the inner tabs recomputes the marks as well.
    connect(m_miscSheet, &QTabWidget::currentChanged, this, [this]() { markTabs(); });
    return m_miscSheet;
}

} // namespace tarvo::issues::ui
