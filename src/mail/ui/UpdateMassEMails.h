#pragma once

#include "core/lists/ProgramTreeQueue.h"
#include "mail/MassMailCandidates.h"
#include "platform/ui/UpdateForm.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace tarvo::mail::ui {

class MailTextArea;
class SentMassMails;

// The form of one mass e-mail: its description and program, whether it goes to all related
// customers or to the customers and contact persons chosen on "Recipients", the mail with its
// placeholders, and the mails already sent for it.
class UpdateMassEMails final : public tarvo::ui::UpdateForm {
    Q_OBJECT
  public:
    // Offers the placeholders beside a button; the one chosen, or empty.
    using FieldPicker = std::function<QString(QWidget *button, const QStringList &placeholders)>;

    UpdateMassEMails(Context &context, data::Session &session, QObject *parent = nullptr);
    ~UpdateMassEMails() override;

    bool open() override;
    void takeAccepted(const QString &controlName) override;
    bool takeEvent(int event, const QVariant &data) override;

    static void setFieldPicker(FieldPicker picker);

    QTabWidget *sheet() const { return m_sheet; }
    QComboBox *programBox() const { return m_program; }
    QCheckBox *sendToAllBox() const { return m_sendToAll; }
    QComboBox *formatBox() const { return m_format; }
    QComboBox *priorityBox() const { return m_priority; }
    QLineEdit *subjectEdit() const { return m_subject; }
    MailTextArea *textArea() const { return m_text; }
    QTreeWidget *candidateList() const { return m_candidates; }
    QLabel *countText() const { return m_count; }
    SentMassMails *sentMails() const { return m_sent; }

    // Chooses the program of that row of the program list (0 is the root "Programs").
    void chooseProgram(int row);
    // Toggles the mark of a candidate row.
    void toggle(int row);
    void markAll(bool marked);
    // "Select fields..." beside the subject (or the text).
    void selectField(bool intoText, QWidget *button);

  private:
    void build();
    QWidget *buildGeneral();
    QWidget *buildRecipients();
    QWidget *buildMail();
    void applyEnabling();
    void buildCandidates();
    void showCandidates();
    void updateCount();
    void colourPriority();
    void insertField(bool intoText, const QString &chosen);
    bool check(data::Record &record);

    std::vector<core::ProgramTreeQueueEntry> m_programs;
    std::vector<MassMailCandidate> m_rows;
    QTabWidget *m_sheet = nullptr;
    QComboBox *m_program = nullptr;
    QCheckBox *m_sendToAll = nullptr;
    QComboBox *m_format = nullptr;
    QComboBox *m_priority = nullptr;
    QLineEdit *m_subject = nullptr;
    MailTextArea *m_text = nullptr;
    QTreeWidget *m_candidates = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_recipientsPage = nullptr;
    SentMassMails *m_sent = nullptr;
    // Since when refresh notices count.
    qint32 m_refreshDate = 0;
    qint32 m_refreshTime = 0;
};

} // namespace tarvo::mail::ui
