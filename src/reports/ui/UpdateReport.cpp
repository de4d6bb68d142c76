/*
 * Backs the form of one report definition by wiring its controls to the record's fields and to the
 * rules that follow each entry. The constructor builds the widgets and then binds them, so every
 * control exists before any rule touches it. Record hooks set the defaults of a new definition,
 * place it in the sorted list when it is inserted, and close the gap a deleted one leaves; after a
 * completed delete, the form offers to remove the layout file. open() computes the design right
 * before the base form opens, then runs each rule once so the controls match the loaded record.
 */
#include "reports/ui/UpdateReport.h"

#include "core/helpers/MailTextLimit.h"
#include "core/services/AccessServices.h"
#include "core/services/MailServices.h"
#include "core/services/Services.h"
#include "core/ui/MailFieldPicks.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "reports/PrintReportCall.h"
#include "reports/ReportDefinitions.h"
#include "reports/ReportFiles.h"
#include "reports/ReportGlobals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace tarvo::reports::ui {

namespace {

UpdateReport::FileChooser &reportFileChooser()
{
    // One chooser is shared by every form; an empty std::function means the real dialog is used.
    static UpdateReport::FileChooser chooser;
    return chooser;
}

QString chooseReportFile(QWidget *parent, const QString &current, const QString &filters)
{
    // A chooser set through setFileChooser answers in place of the dialog, which is also skipped.
    if (reportFileChooser())
        return reportFileChooser()(parent, current, filters);
    // The dialog leaves the current folder as it found it.
    const QString folder = QDir::currentPath();
    const QString chosen =
        QFileDialog::getOpenFileName(parent, translated("Choose file..."), current, filters);
    QDir::setCurrent(folder);
    return chosen;
}

// The outputs whose file the export options describe, and the tabs of the option sheet they show.
struct OutputLook {
    bool exports = false;
    bool html = false;
    bool jpeg = false;
    bool pdf = false;
    bool pageFiles = false;
    bool allInOne = false;
};

OutputLook outputLook(const QString &output)
{
    // Clipped and upper-cased, so "pdf" and "PDF" give the same look; the translated words such as
    // "Printer", "Preview" and "File" match none of the seven names and leave every flag false.
    const QString o = Text::clip(output).toUpper();
    OutputLook look;
    // Example: "JPEG" sets exports, jpeg and pageFiles; "MHTML" sets exports and html but not
    // allInOne, which only plain "HTML" sets.
    look.exports = o == QLatin1String("HTML") || o == QLatin1String("MHTML") || o == QLatin1String("RTF") ||
                   o == QLatin1String("JPEG") || o == QLatin1String("BMP") || o == QLatin1String("EMF") ||
                   o == QLatin1String("PDF");
    look.html = o == QLatin1String("HTML") || o == QLatin1String("MHTML");
    look.allInOne = o == QLatin1String("HTML");
    look.jpeg = o == QLatin1String("JPEG");
    look.pdf = o == QLatin1String("PDF");
    look.pageFiles = o == QLatin1String("JPEG") || o == QLatin1String("BMP") || o == QLatin1String("EMF");
    return look;
}

} // namespace

UpdateReport::UpdateReport(Context &context, data::Session &session, QString newFileName, data::Record issue,
                           QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateReport"), session, ReportDefinitions::Label, parent),
      m_newFileName(std::move(newFileName)), m_issue(std::move(issue))
{
    // The widgets must exist before the base form loads any record into them; build() ends by
    // binding them.
    build();
}

UpdateReport::~UpdateReport() = default;

void UpdateReport::setFileChooser(FileChooser chooser)
{
    reportFileChooser() = std::move(chooser);
}

QRadioButton *UpdateReport::typeButton(int printType) const
{
    // Print types run from 1 to 3; any other value gives nullptr, never an out-of-range index.
    return printType >= 1 && printType <= 3 ? m_types[printType - 1] : nullptr;
}

void UpdateReport::bindFields()
{
    // The three radio buttons are one field: the setter checks the button whose number equals the
    // value, so a value outside 1..3 leaves none checked, and the getter answers 1 when none is
    // checked.
    field(
        QStringLiteral("PRN:PRINTTYPE"), m_types[0],
        [this](QWidget *, const QVariant &value) {
            const qint64 type = value.toLongLong();
            for (int i = 0; i < 3; ++i)
                m_types[i]->setChecked(type == i + 1);
        },
        [this](const QWidget *) -> QVariant {
            for (int i = 0; i < 3; ++i)
                if (m_types[i]->isChecked())
                    return i + 1;
            return 1;
        });
    // These controls are bound under their object names, so the names set by the page builders are
    // the field names; of the three quality boxes only the JPEG one is bound, and the other two
    // follow it.
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_description, m_fileName, m_printerSetup, m_output, m_exportFile, m_quiet, m_showResult,
             m_htmlTitle, m_quality[1], m_allInOne, m_resolution, m_colorDepth, m_fontEmbedding, m_email})
        field(control->objectName(), control);
    // The notes editor is not kept as a member, so these fields are found by name in the window;
    // setWindow must already have run.
    for (const char *name :
         {"PRN:EMAILADDRESS", "PRN:EMAILCC", "PRN:EMAILSUBJECT", "PRN:EMAILTEXT", "PRN:NOTES"})
        field(QLatin1String(name), window()->findChild<QWidget *>(QLatin1String(name)));
    field(m_priority->objectName(), m_priority);

    // Defaults of a new definition: the type comes from the report list, and the layout name from
    // the caller.
    onPrime([this](data::Record &record) {
        record.setValue(QStringLiteral("PRN:TYPE"), ReportGlobals::instance().typeLoc);
        // A sort no definition holds: the new one takes its place in the list when it is written.
        record.setValue(QStringLiteral("PRN:SORT"), ReportDefinitions::ParkingSort);
        record.setValue(QStringLiteral("PRN:FILENAME"), m_newFileName);
        record.setValue(QStringLiteral("PRN:OUTPUT"), translated("Printer"));
    });
    onHistory([this](const data::Record &, const data::Record &) -> Result<void> {
        // Only an inserted definition is placed; a failed placement returns its error so the write
        // does not succeed quietly.
        if (request() != Request::Insert)
            return {};
        auto placed = ReportDefinitions(session()).placeNew(record(), ReportGlobals::instance().selectedSort);
        if (!placed)
            return placed.error();
        return {};
    });
    onRemoved([this](const data::Record &, const data::Record &removed) -> Result<void> {
        // Kept for offerLayoutRemoval, which runs after the window closes, when the removed record
        // is no longer at hand.
        m_deletedLayout = Text::clip(removed.text(QStringLiteral("PRN:FILENAME")));
        return ReportDefinitions(session()).closeGap(qint32(removed.integer(QStringLiteral("PRN:TYPE"))));
    });
    // Removal is offered only after a delete the user completed; a cancelled delete keeps the
    // file.
    connect(this, &WindowManager::closed, this, [this](int response) {
        if (request() == Request::Delete && response == Response::Completed)
            offerLayoutRemoval();
    });

    // A false result from checkText stops the OK, so an overlong mail text is never written.
    onCheck([this](data::Record &) { return checkText(); });
    connect(m_fileName, &QLineEdit::textChanged, this, &UpdateReport::applyDesignerRule);
    connect(m_output, &QComboBox::currentTextChanged, this, &UpdateReport::applyOutputRule);
    connect(m_email, &QCheckBox::toggled, this, &UpdateReport::applyEMailRule);
    connect(m_priority, &QComboBox::currentTextChanged, this, &UpdateReport::colourPriority);
    connect(m_layoutLookup, &QToolButton::clicked, this, &UpdateReport::lookupLayout);
    connect(m_exportLookup, &QToolButton::clicked, this, &UpdateReport::lookupExportFile);
    connect(m_designer, &QPushButton::clicked, this, &UpdateReport::openDesigner);
}

bool UpdateReport::open()
{
    // A second open is a no-op, so the rules and the language pass do not run twice.
    if (isOpen())
        return true;
    core::AccessServices *access = core::Services::access();
    // Read before the base open so that applyDesignerRule below sees the right permission.
    m_mayDesign = access && access->checkControl(QStringLiteral("BrowseReports:?Layout"));
    if (!UpdateForm::open())
        return false;
    // A delete form shows the record as it is and needs none of the entry rules.
    if (request() == Request::Delete)
        return true;
    showChoicesInUsersLanguage();
    applyDesignerRule();
    applyOutputRule();
    applyEMailRule();
    colourPriority();
    return true;
}

void UpdateReport::showChoicesInUsersLanguage()
{
    // The lists offer the user's words; a word stored in the other language is the same choice.
    const std::pair<QComboBox *, const char *> lists[] = {
        {m_output, "Printer|Preview|File|HTML|MHTML|RTF|JPEG|BMP|EMF|PDF"},
        {m_colorDepth, "b/w|256 Colors|24bit|32bit"},
        {m_fontEmbedding, "Use True Types|Embed True Types|Only embed Symbols|Use Post Script|Only embed "
                          "character set|Only embed used subset"},
    };
    for (const auto &[box, choices] : lists) {
        // Counted before the selection changes so the last row can be recognised below.
        const int offered = box->count();
        // The stored word may be in either language; choiceWord gives its English form, whose
        // place in the English list is the same as in the translated one.
        const QString english = ReportDefinitions::choiceWord(box->currentText(), QLatin1String(choices));
        const qsizetype choice = QString::fromLatin1(choices).split(QLatin1Char('|')).indexOf(english);
        if (choice < 0)
            continue;
        // Example: a stored "Printer" is at place 0, so the row of the translated first word is
        // chosen; a word found in neither list leaves the box as it was.
        const int row = box->findText(translated(choices).split(QLatin1Char('|')).value(choice));
        if (row < 0 || row == box->currentIndex())
            continue;
        const int stored = box->currentIndex();
        box->setCurrentIndex(row);
        // When the stored text sat in the box's last row, after the matched row, that row is
        // dropped so the same choice is not offered twice.
        if (stored == offered - 1 && stored > row)
            box->removeItem(stored);
    }
}

void UpdateReport::applyDesignerRule()
{
    // The designer needs the permission, a form that can be changed and a layout name that is not
    // blank.
    m_designer->setEnabled(m_mayDesign && !isViewOnly() && !Text::clip(m_fileName->text()).isEmpty());
}

void UpdateReport::applyOutputRule()
{
    const OutputLook look = outputLook(m_output->currentText());
    const bool editable = !isViewOnly();
    // Option tab 0 stays visible; tabs 1 to 3 are HTML, JPEG and PDF in the order buildOptionSheet
    // adds them.
    m_exportGroup->setEnabled(look.exports);
    m_options->setTabVisible(1, look.html);
    m_options->setTabVisible(2, look.jpeg);
    m_options->setTabVisible(3, look.pdf);
    m_pageNote->setVisible(look.pageFiles);
    m_allInOne->setEnabled(look.allInOne && editable);
    // Page 1 of the main sheet is the e-mail page: a mail can only carry an exported report, so it
    // is off for Printer, Preview and File.
    m_sheet->widget(1)->setEnabled(look.exports);
    m_sheet->setTabEnabled(1, look.exports);
}

void UpdateReport::applyEMailRule()
{
    m_emailGroup->setEnabled(m_email->isChecked());
}

void UpdateReport::colourPriority()
{
    const QString priority = Text::clip(m_priority->currentText());
    // Starting from the style's standard palette resets an earlier colour: after "High", a switch
    // to "Normal" drops the red.
    QPalette palette = m_priority->style() ? m_priority->style()->standardPalette() : QPalette();
    if (priority == translated("Low"))
        palette.setColor(QPalette::ButtonText, QColor(0xC0, 0xC0, 0xC0));
    else if (priority == translated("High"))
        palette.setColor(QPalette::ButtonText, QColor(0xFF, 0, 0));
    m_priority->setPalette(palette);
}

void UpdateReport::lookupLayout()
{
    const QString previous = m_fileName->text();
    const QString chosen =
        chooseReportFile(window(), previous, translated("Reports") + QStringLiteral(" (*.rpt)"));
    // Only the name is kept: layouts live in the one folder that every user shares.
    m_fileName->setText(chosen.isEmpty() ? previous : ReportFiles::plainName(chosen));
    // The name may have become blank or non-blank, which decides the designer button.
    applyDesignerRule();
}

void UpdateReport::lookupExportFile()
{
    const QString filters = QStringLiteral("HTML (*.htm*);;RTF (*.rtf);;JPG (*.jpg *.jpeg);;BMP (*.bmp);;EMF "
                                           "(*.emf);;") +
                            translated("All files") + QStringLiteral(" (*.*)");
    // Unlike the layout, the export file keeps its full path, and a cancel leaves the entry
    // untouched.
    const QString chosen = chooseReportFile(window(), m_exportFile->text(), filters);
    if (!chosen.isEmpty())
        m_exportFile->setText(chosen);
}

void UpdateReport::openDesigner()
{
    // When takeControls refuses, the designer is not started.
    if (!takeControls())
        return;
    // A designer that did not open changed nothing to show: the job said why.
    if (!PrintReportCall::run(context(), session(), PrintReportCall::Mode::Design,
                              core::ReportRequest(reportType())))
        return;
    // The design can change the definition, so the record is shown again and the designer rule
    // rechecked.
    showRecord();
    applyDesignerRule();
}

core::ReportType UpdateReport::reportType()
{
    // Uses the type stored in the record, not the radio buttons.
    return core::reportTypeOf(qint32(record().integer(QStringLiteral("PRN:TYPE"))));
}

void UpdateReport::pickAddress(QLineEdit *into)
{
    // The address book answers later; the guarded pointers make the answer a no-op once the form
    // or the field is gone.
    QPointer<UpdateReport> self(this);
    QPointer<QLineEdit> field(into);
    // The issue the report list was opened over offers its customer.
    core::Services::mail()->addressbook(context().number(), core::addressbookModeFor(reportType()), m_issue,
                                        window(), [self, field](const QString &chosen) {
                                            if (self && field)
                                                core::ui::MailFieldPicks::appendAddress(field, chosen,
                                                                                        AddressCapacity, {});
                                        });
}

void UpdateReport::selectField(bool intoText)
{
    QPointer<UpdateReport> self(this);
    core::Services::mail()->selectFields(
        context().number(), core::FieldWrap::Caret, core::fieldSetFor(reportType()), window(),
        [self, intoText](const QString &chosen) {
            if (!self)
                return;
            // Each target has its own capacity: 16384 characters for the text, 255 for the
            // subject.
            if (intoText)
                core::ui::MailFieldPicks::insertAtCursor(self->m_text, chosen, TextCapacity);
            else
                core::ui::MailFieldPicks::insertAtCursor(self->m_subject, chosen, SubjectCapacity);
        });
}

void UpdateReport::selectTemplate()
{
    // The template's text takes the place of the text; subject and priority stay.
    QPointer<UpdateReport> self(this);
    core::Services::mail()->selectTemplate(context().number(), window(), [self](const QString &text) {
        // An empty answer, as from a cancel, keeps the current text.
        if (self && !text.isEmpty()) {
            self->m_text->setPlainText(text);
            self->m_text->setFocus();
        }
    });
}

bool UpdateReport::checkText()
{
    // A text that does not fit is refused whole at OK, never cut by the record.
    const QString refusal = core::MailTextLimit::refusal(m_text->toPlainText().size(), TextCapacity);
    // An empty refusal means the text fits.
    if (refusal.isEmpty())
        return true;
    Messages::beep(MessageIcon::Exclamation);
    Messages::show(refusal, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
    // Focus moves to the text so the user can shorten it before trying OK again.
    selectControl(m_text);
    return false;
}

void UpdateReport::offerLayoutRemoval()
{
    // A layout that another definition still prints with is not offered; nor one that is not there.
    const QString name = m_deletedLayout;
    const QString path = ReportFiles::layoutPath(name);
    // A blank name gives an empty path, so a definition without a layout asks nothing.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    auto users = ReportDefinitions(session()).layoutUsers(name);
    // A failed count is treated like a used layout: nothing is offered.
    if (!users || *users > 0)
        return;
    const QString question = translated("Should the report file") + QStringLiteral(" \"") + name +
                             QStringLiteral("\" ") + translated("also be deleted?");
    // No is the default answer, and the outcome of the removal is not reported.
    if (Messages::show(question, translated("Confirm Delete"), MessageIcon::Exclamation,
                       Button::Yes | Button::No, Button::No) == Button::Yes)
        (void)ReportFiles::removeLayout(name);
}

} // namespace tarvo::reports::ui
