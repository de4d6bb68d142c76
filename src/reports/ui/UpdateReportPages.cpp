/*
 * Builds the widgets of the report definition form: a main sheet of four pages (general, e-mail,
 * sent e-mails, notes), plus an option sheet inside the general page. Each builder stores the
 * controls it creates in UpdateReport's members and gives each bound control the record field's
 * name as its object name, because bindFields binds by those names. build() creates the pages in a
 * fixed order, hands the window to the base form and only then calls bindFields, since that call
 * looks up controls in the window. The page and tab orders set here are the indexes that
 * applyOutputRule shows, hides and disables.
 */
#include "core/lists/ReadKeyOrder.h"
#include "core/services/MailServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/MailFieldPicks.h"
#include "core/ui/StampTextControl.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormFrame.h"
#include "platform/ui/FormList.h"
#include "reports/ui/UpdateReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarvo::reports::ui {

namespace {

template <class T> T *named(QWidget *parent, const char *name)
{
    // The widget is owned by its parent; the object name is how bindFields and window lookups find
    // it.
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const char *caption)
{
    auto *box = named<QCheckBox>(parent, name);
    box->setText(translated(caption));
    return box;
}

QToolButton *lookupButton(QWidget *parent, const char *name)
{
    auto *button = named<QToolButton>(parent, name);
    // A text is set beside the themed icon, so the button still reads "..." where the theme has no
    // such icon.
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
    return button;
}

// A fixed choice list whose entries follow the interface language.
QComboBox *choices(QWidget *parent, const char *name, const char *list)
{
    auto *combo = named<QComboBox>(parent, name);
    // The translated list must keep the English order, since showChoicesInUsersLanguage matches
    // words by their place in it.
    combo->addItems(translated(list).split(QLatin1Char('|')));
    return combo;
}

QSpinBox *qualityBox(QWidget *parent, const char *name)
{
    auto *spin = named<QSpinBox>(parent, name);
    // A quality is a percentage from 0 to 100.
    spin->setRange(0, 100);
    return spin;
}

QHBoxLayout *withButton(QWidget *field, QAbstractButton *button)
{
    // After the button is used, focus goes back to the field; the field takes the row's spare
    // width.
    tarvo::ui::FormFrame::returnFocusAfter(button, field);
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
}

} // namespace

QWidget *UpdateReport::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB1"));
    auto *layout = new QVBoxLayout(page);

    auto *types = named<QGroupBox>(page, "GROUP1");
    types->setTitle(translated("Report Type"));
    auto *typeRow = new QHBoxLayout(types);
    // The group makes the three buttons exclusive, with ids 1 to 3 matching the print type values.
    auto *group = new QButtonGroup(types);
    const char *typeNames[] = {"List", "Card", "Label"};
    for (int i = 0; i < 3; ++i) {
        m_types[i] = named<QRadioButton>(types, typeNames[i]);
        // The name given by named() is replaced: PRN:PRINTTYPE:1 to :3 are the names the buttons
        // are known by.
        m_types[i]->setObjectName(QStringLiteral("PRN:PRINTTYPE:%1").arg(i + 1));
        m_types[i]->setText(translated(typeNames[i]));
        group->addButton(m_types[i], i + 1);
        typeRow->addWidget(m_types[i]);
    }
    typeRow->addStretch(1);
    layout->addWidget(types);

    auto *form = new QFormLayout;
    m_description = named<QLineEdit>(page, "PRN:DESCRIPTION");
    form->addRow(translated("Description:"), m_description);
    m_fileName = named<QLineEdit>(page, "PRN:FILENAME");
    m_layoutLookup = lookupButton(page, "LookupFile");
    form->addRow(translated("Filename:"), withButton(m_fileName, m_layoutLookup));
    layout->addLayout(form);
    m_printerSetup = checkBox(page, "PRN:PRINTERSETUP", "Printer Setup Dialog before printing");
    layout->addWidget(m_printerSetup);

    auto *output = named<QGroupBox>(page, "GROUP2");
    output->setTitle(translated("Output"));
    auto *outputLayout = new QVBoxLayout(output);
    auto *outputForm = new QFormLayout;
    // Order matters: showChoicesInUsersLanguage uses the same list, word for word, to map a stored
    // word to its row.
    m_output = choices(output, "PRN:OUTPUT", "Printer|Preview|File|HTML|MHTML|RTF|JPEG|BMP|EMF|PDF");
    outputForm->addRow(translated("Output to:"), m_output);
    outputLayout->addLayout(outputForm);
    outputLayout->addWidget(buildOptionSheet(output));
    layout->addWidget(output);

    m_designer = named<QPushButton>(page, "Layout");
    m_designer->setText(translated("Report Designer"));
    m_designer->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    // Not an auto-default button, so Enter in a field does not open the designer.
    m_designer->setAutoDefault(false);
    auto *designRow = new QHBoxLayout;
    designRow->addStretch(1);
    designRow->addWidget(m_designer);
    layout->addLayout(designRow);
    layout->addStretch(1);
    return page;
}

QWidget *UpdateReport::buildOptionSheet(QWidget *parent)
{
    // Tabs are added as General, HTML, JPEG, PDF, which are indexes 0 to 3 in applyOutputRule.
    m_options = named<QTabWidget>(parent, "SHEET2");

    auto *general = new QWidget;
    general->setObjectName(QStringLiteral("OPTIONS1"));
    auto *generalLayout = new QVBoxLayout(general);
    // A plain widget so applyOutputRule can enable or disable the file name and both check boxes
    // together.
    m_exportGroup = new QWidget(general);
    m_exportGroup->setObjectName(QStringLiteral("EXPORTGROUP"));
    auto *exportForm = new QFormLayout(m_exportGroup);
    exportForm->setContentsMargins(0, 0, 0, 0);
    m_exportFile = named<QLineEdit>(m_exportGroup, "PRN:EXPORTFILE");
    m_exportLookup = lookupButton(m_exportGroup, "LookupExportFile");
    exportForm->addRow(translated("Filename:"), withButton(m_exportFile, m_exportLookup));
    m_quiet = checkBox(m_exportGroup, "PRN:EXPORTQUIET", "Silent output");
    m_showResult = checkBox(m_exportGroup, "PRN:EXPORTSHOWRESULT", "Open output file with attached program");
    exportForm->addRow(QString(), m_quiet);
    exportForm->addRow(QString(), m_showResult);
    generalLayout->addWidget(m_exportGroup);
    // Shown only for outputs that write one file per page, as JPEG, BMP and EMF do.
    m_pageNote = new QWidget(general);
    m_pageNote->setObjectName(QStringLiteral("PAGENOTE"));
    auto *noteLayout = new QHBoxLayout(m_pageNote);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    auto *noteTitle = new QLabel(translated("Note:"), m_pageNote);
    noteTitle->setAlignment(Qt::AlignTop);
    auto *noteText =
        new QLabel(translated("For each page one export file will be generated. Therefore the filename "
                              "will only be used for the 1st page. All other pages will be named using "
                              "the filename plus a unique number at the end."),
                   m_pageNote);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteTitle);
    noteLayout->addWidget(noteText, 1);
    generalLayout->addWidget(m_pageNote);
    generalLayout->addStretch(1);
    m_options->addTab(general, translated("General"));

    auto *html = new QWidget;
    html->setObjectName(QStringLiteral("OPTIONS2"));
    auto *htmlForm = new QFormLayout(html);
    m_htmlTitle = named<QLineEdit>(html, "PRN:HTMLTITLE");
    htmlForm->addRow(translated("HTML-Title:"), m_htmlTitle);
    // Each format's tab has its own quality box; the loop at the end keeps all three equal.
    m_quality[0] = qualityBox(html, "HTMLQUALITY");
    htmlForm->addRow(translated("JPEG-Quality:"), m_quality[0]);
    m_allInOne = checkBox(html, "PRN:EXPORTALLINONEFILE", "Output all pages to one file");
    htmlForm->addRow(QString(), m_allInOne);
    m_options->addTab(html, QStringLiteral("HTML"));

    auto *jpeg = new QWidget;
    jpeg->setObjectName(QStringLiteral("OPTIONS3"));
    auto *jpegForm = new QFormLayout(jpeg);
    m_quality[1] = qualityBox(jpeg, "PRN:JPEGQUALITY");
    jpegForm->addRow(translated("JPEG-Quality:"), m_quality[1]);
    m_options->addTab(jpeg, QStringLiteral("JPEG"));

    auto *pdf = new QWidget;
    pdf->setObjectName(QStringLiteral("OPTIONS4"));
    auto *pdfForm = new QFormLayout(pdf);
    m_quality[2] = qualityBox(pdf, "PDFQUALITY");
    pdfForm->addRow(translated("JPEG-Quality:"), m_quality[2]);
    m_resolution = named<QComboBox>(pdf, "PRN:RESOLUTION");
    // Editable, so a resolution outside the five offered values can be typed; the values are not
    // translated.
    m_resolution->setEditable(true);
    m_resolution->addItems(QStringLiteral("96|150|200|250|300").split(QLatin1Char('|')));
    pdfForm->addRow(translatedIn("PDF", "Resolution:"), m_resolution);
    m_colorDepth = choices(pdf, "PRN:COLORDEPTH", "b/w|256 Colors|24bit|32bit");
    pdfForm->addRow(translated("Color Depth:"), m_colorDepth);
    m_fontEmbedding = choices(pdf, "PRN:PDFFONTEMBEDDING",
                              "Use True Types|Embed True Types|Only embed Symbols|Use Post Script|Only embed "
                              "character set|Only embed used subset");
    pdfForm->addRow(translated("Font Embedding:"), m_fontEmbedding);
    m_options->addTab(pdf, QStringLiteral("PDF"));

    // The three quality fields are one field of the definition.
    for (QSpinBox *spin : m_quality)
        for (QSpinBox *other : m_quality)
            if (spin != other)
                connect(spin, &QSpinBox::valueChanged, other, [other](int v) {
                    if (other->value() != v)
                        other->setValue(v);
                });
    return m_options;
}

QWidget *UpdateReport::buildEMailPage()
{
    using core::ui::MailFieldPicks;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB2"));
    auto *layout = new QVBoxLayout(page);
    m_email = checkBox(page, "PRN:EMAIL", "Send this report as an EMail");
    layout->addWidget(m_email);
    m_emailGroup = named<QGroupBox>(page, "GROUP3");
    m_emailGroup->setTitle(translated("EMail"));
    auto *form = new QFormLayout(m_emailGroup);
    auto *to = MailFieldPicks::button("To...", "To", m_emailGroup);
    m_to = named<QLineEdit>(m_emailGroup, "PRN:EMAILADDRESS");
    form->addRow(to, m_to);
    auto *cc = MailFieldPicks::button("Cc...", "Cc", m_emailGroup);
    m_cc = named<QLineEdit>(m_emailGroup, "PRN:EMAILCC");
    form->addRow(cc, m_cc);
    m_subject = named<QLineEdit>(m_emailGroup, "PRN:EMAILSUBJECT");
    auto *subjectField = MailFieldPicks::button("Select field...", "SelectSubjectField", m_emailGroup);
    form->addRow(translated("Subject:"), withButton(m_subject, subjectField));
    auto *choices = new QHBoxLayout;
    auto *templates = MailFieldPicks::button("Select Template...", "SelectTemplate", m_emailGroup);
    auto *textField = MailFieldPicks::button("Select field...", "SelectTextField", m_emailGroup);
    m_priority = named<QComboBox>(m_emailGroup, "PRN:EMAILPRIORITY");
    // Priority words are translated here, and colourPriority compares against the same translated
    // words.
    for (const char *p : {"Low", "Normal", "High"})
        m_priority->addItem(translated(p));
    choices->addWidget(templates);
    choices->addWidget(textField);
    choices->addStretch(1);
    choices->addWidget(new QLabel(translated("Priority:"), m_emailGroup));
    choices->addWidget(m_priority);
    form->addRow(choices);
    // Added as a full-width row, so the text uses the form's full width.
    m_text = named<QPlainTextEdit>(m_emailGroup, "PRN:EMAILTEXT");
    form->addRow(m_text);
    layout->addWidget(m_emailGroup, 1);
    // To and Cc share one picker; the field passed in decides where the chosen address is
    // appended.
    connect(to, &QPushButton::clicked, this, [this] { pickAddress(m_to); });
    connect(cc, &QPushButton::clicked, this, [this] { pickAddress(m_cc); });
    // The boolean picks the target: false inserts into the subject, true into the text.
    connect(subjectField, &QPushButton::clicked, this, [this] { selectField(false); });
    connect(textField, &QPushButton::clicked, this, [this] { selectField(true); });
    connect(templates, &QPushButton::clicked, this, &UpdateReport::selectTemplate);
    return page;
}

QWidget *UpdateReport::buildNotesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB4"));
    auto *layout = new QVBoxLayout(page);
    // Not kept as a member: bindFields finds this editor in the window by its name.
    auto *notes = named<QPlainTextEdit>(page, "PRN:NOTES");
    layout->addWidget(notes, 1);
    auto *stamp = named<QPushButton>(page, "Stamp");
    stamp->setText(translated("Date & Time Stamp"));
    stamp->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(stamp);
    row->addStretch(1);
    layout->addLayout(row);
    // Settings are read at each click, so a changed stamp setting applies without reopening the
    // form.
    connect(stamp, &QPushButton::clicked, this, [notes] {
        const core::SettingsValues settings = core::SettingsRecord::instance().values();
        core::ui::insertDateTimeStamp(
            notes, core::StampSettings{settings.dateTimeStamp(), settings.dateTimeStampInsertPosition()},
            *core::Services::access(), 2048);
    });
    return page;
}

QWidget *UpdateReport::buildSentPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TAB3"));
    auto *layout = new QVBoxLayout(page);
    const QStringList headers = {translated("Date"), translated("Time"), translated("Send by"),
                                 translated("To..."), translated("Cc...")};
    // The loader reads from the record each time the list refreshes, so it always follows the
    // definition on show.
    m_sent = new tarvo::ui::FormList(
        QStringLiteral("?SentList"), headers, [this]() -> Result<std::vector<tarvo::ui::FormList::Row>> {
            // The mails of this definition, newest first.
            std::vector<tarvo::ui::FormList::Row> rows;
            // Type and sort key the mails that belong to this definition.
            const QVariantList range = {record().value(QStringLiteral("PRN:TYPE")),
                                        record().value(QStringLiteral("PRN:SORT"))};
            if (auto failed = core::readKeyOrder(
                    session(), QStringLiteral("EMails"), QStringLiteral("EMA:KEYTYPESORTDATESENDTIMESEND"),
                    range, [&rows](const data::Record &r) {
                        // Each row keeps the mail's row id as its key, which onCurrent and the
                        // mail procedure receive.
                        rows.push_back({r.rowId(),
                                        {Picture::format(r.value(QStringLiteral("EMA:DateSend")),
                                                         QStringLiteral("@D017B")),
                                         Picture::format(r.value(QStringLiteral("EMA:TimeSend")),
                                                         QStringLiteral("@T07B")),
                                         Text::clip(r.text(QStringLiteral("EMA:SendBy"))),
                                         Text::clip(r.text(QStringLiteral("EMA:ADDRESS"))),
                                         Text::clip(r.text(QStringLiteral("EMA:CC")))}});
                    }))
                return *failed;
            return rows;
        });
    m_sent->onCurrent([this](qint64 key) { showSentMail(key); });
    const core::SettingsValues settings = core::SettingsRecord::instance().values();
    // The settings can replace the delete button's caption with their own text.
    m_sent->addButton(QStringLiteral("?Delete:2"),
                      settings.overrideDelete() ? Text::clip(settings.deleteText()) : translated("&Delete"),
                      Request::Delete);
    // Ties the list to procedure 1, which setProcedure defines next.
    list(m_sent, UpdateEMailsProcedure);
    setProcedure(UpdateEMailsProcedure, [this](std::function<void()> finished) {
        // The mail form is the e-mail subsystem's: it opens the list's current mail.
        core::Services::mail()->updateEMails(context().number(), m_sent->currentKey(),
                                             [finished = std::move(finished)](int) { finished(); });
    });
    layout->addWidget(m_sent, 2);
    m_sentSubject = new QLabel(page);
    m_sentSubject->setObjectName(QStringLiteral("SentSubject"));
    layout->addWidget(m_sentSubject);
    m_sentText = named<QPlainTextEdit>(page, "SentText");
    m_sentText->setReadOnly(true);
    layout->addWidget(m_sentText, 1);
    return page;
}

void UpdateReport::showSentMail(qint64 key)
{
    QString subject;
    QString text;
    data::FileManager *mails = session().file(QStringLiteral("EMails"));
    data::Record mail = mails->newRecord();
    // A key of zero or less, or a failed fetch, leaves subject and text blank, while the label
    // still shows "Subject:".
    if (key > 0 && mails->fetchRow(key, mail)) {
        subject = Text::clip(mail.text(QStringLiteral("EMA:SUBJECT")));
        // The subject is clipped for the one-line label; the body is shown as it is stored.
        text = mail.text(QStringLiteral("EMA:Text"));
    }
    m_sentSubject->setText(translated("Subject:") + QLatin1Char(' ') + subject);
    m_sentText->setPlainText(text);
}

void UpdateReport::build()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("UpdateReport"));
    auto *layout = new QVBoxLayout(window);
    m_sheet = named<QTabWidget>(window, "SHEET1");
    // The page order sets the sheet's indexes; page 1, the e-mail page, is the one applyOutputRule
    // disables.
    m_sheet->addTab(buildGeneralPage(), translated("General"));
    m_sheet->addTab(buildEMailPage(), translated("EMail"));
    m_sheet->addTab(buildSentPage(), translated("Sent EMails"));
    m_sheet->addTab(buildNotesPage(), translated("Notes"));
    layout->addWidget(m_sheet, 1);
    window->resize(560, 600);
    // The window must belong to the form before bindFields, which searches it for the mail and
    // notes fields.
    setWindow(window);
    addButtonRow(QStringLiteral("NewTopic6.htm"));
    setCaptions(QStringLiteral("Add Report..."), QStringLiteral("Change Report..."));
    // Called last, once every control it binds has been created and named.
    bindFields();
}

} // namespace tarvo::reports::ui
