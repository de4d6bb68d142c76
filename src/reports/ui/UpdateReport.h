#pragma once

#include "core/services/ReportServices.h"
#include "platform/ui/UpdateForm.h"

#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tarvo::ui {
class FormList;
}

namespace tarvo::reports::ui {

// The form of one report definition: the kind of layout and its file, where the output goes with
// its export options, the e-mail that carries an exported report, and notes. A new definition is
// placed right after the one selected in the report list; a deleted one leaves no gap, and its
// layout file goes too when the user asks for that and no other definition uses it.
class UpdateReport final : public tarvo::ui::UpdateForm {
    Q_OBJECT
  public:
    static constexpr int UpdateEMailsProcedure = 1;
    // What the mail fields hold.
    static constexpr int AddressCapacity = 255;
    static constexpr int SubjectCapacity = 255;
    static constexpr int TextCapacity = 16384;
    // Asks for a file (title, current name, filters); empty when cancelled.
    using FileChooser =
        std::function<QString(QWidget *parent, const QString &current, const QString &filters)>;

    // newFileName: the layout of a new definition (empty from the report list). issue: the one the
    // report list was opened over, whose customer the address book offers; empty when none was.
    UpdateReport(Context &context, data::Session &session, QString newFileName, data::Record issue = {},
                 QObject *parent = nullptr);
    ~UpdateReport() override;

    bool open() override;

    // Tests answer the file dialogs; an empty chooser restores the real ones.
    static void setFileChooser(FileChooser chooser);

    QTabWidget *sheet() const { return m_sheet; }
    QTabWidget *optionSheet() const { return m_options; }
    QComboBox *outputBox() const { return m_output; }
    QComboBox *fontEmbeddingBox() const { return m_fontEmbedding; }
    QLineEdit *fileNameEdit() const { return m_fileName; }
    QToolButton *layoutLookup() const { return m_layoutLookup; }
    QPushButton *designerButton() const { return m_designer; }
    QCheckBox *allInOneBox() const { return m_allInOne; }
    QCheckBox *emailBox() const { return m_email; }
    QGroupBox *emailGroup() const { return m_emailGroup; }
    QWidget *exportGroup() const { return m_exportGroup; }
    QWidget *pageFileNote() const { return m_pageNote; }
    QComboBox *priorityBox() const { return m_priority; }
    QLineEdit *toEdit() const { return m_to; }
    QLineEdit *ccEdit() const { return m_cc; }
    QLineEdit *subjectEdit() const { return m_subject; }
    QPlainTextEdit *textEdit() const { return m_text; }
    tarvo::ui::FormList *sentMails() const { return m_sent; }
    QRadioButton *typeButton(int printType) const;

    // The rules that follow an accepted entry.
    void showChoicesInUsersLanguage();
    void applyDesignerRule();
    void applyOutputRule();
    void applyEMailRule();
    void colourPriority();
    void lookupLayout();
    void lookupExportFile();
    void openDesigner();
    // The mail's pickers, through the e-mail subsystem: "To..." and "Cc..." add a recipient of the
    // address book, "Select field..." puts a field name at the cursor of the subject or the text,
    // "Select Template..." puts a template's text in place of the text.
    void pickAddress(QLineEdit *into);
    void selectField(bool intoText);
    void selectTemplate();

  private:
    void build();
    QWidget *buildGeneralPage();
    QWidget *buildOptionSheet(QWidget *parent);
    QWidget *buildEMailPage();
    QWidget *buildNotesPage();
    QWidget *buildSentPage();
    void showSentMail(qint64 key);
    core::ReportType reportType();
    bool checkText();
    void bindFields();
    // The delete went through: offer to remove the layout file that no other definition uses.
    void offerLayoutRemoval();

    QString m_newFileName;
    data::Record m_issue;
    QString m_deletedLayout;
    bool m_mayDesign = false;
    QTabWidget *m_sheet = nullptr;
    QTabWidget *m_options = nullptr;
    QRadioButton *m_types[3] = {nullptr, nullptr, nullptr};
    QLineEdit *m_description = nullptr;
    QLineEdit *m_fileName = nullptr;
    QToolButton *m_layoutLookup = nullptr;
    QCheckBox *m_printerSetup = nullptr;
    QComboBox *m_output = nullptr;
    QWidget *m_exportGroup = nullptr;
    QLineEdit *m_exportFile = nullptr;
    QToolButton *m_exportLookup = nullptr;
    QCheckBox *m_quiet = nullptr;
    QCheckBox *m_showResult = nullptr;
    QWidget *m_pageNote = nullptr;
    QLineEdit *m_htmlTitle = nullptr;
    QSpinBox *m_quality[3] = {nullptr, nullptr, nullptr};
    QCheckBox *m_allInOne = nullptr;
    QComboBox *m_resolution = nullptr;
    QComboBox *m_colorDepth = nullptr;
    QComboBox *m_fontEmbedding = nullptr;
    QPushButton *m_designer = nullptr;
    QCheckBox *m_email = nullptr;
    QGroupBox *m_emailGroup = nullptr;
    QComboBox *m_priority = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_cc = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_text = nullptr;
    tarvo::ui::FormList *m_sent = nullptr;
    QLabel *m_sentSubject = nullptr;
    QPlainTextEdit *m_sentText = nullptr;
};

} // namespace tarvo::reports::ui
