#pragma once

#include "platform/ui/UpdateForm.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace tarvo::mail::ui {

class MailTextArea;

// The form of one notification rule: on which event of an issue of which category a mail goes
// out, to whom, with which subject, text, format and priority.
class UpdateEMailEvents final : public tarvo::ui::UpdateForm {
    Q_OBJECT
  public:
    // What the pickers beside the fields offer; tests answer them. An empty answer is no choice.
    using AddressPicker = std::function<QString(QWidget *button)>;
    using FieldPicker = std::function<QString(QWidget *button, const QStringList &placeholders)>;

    // The capacity of the To and Cc fields.
    static constexpr int AddressCapacity = 255;

    UpdateEMailEvents(Context &context, data::Session &session, QObject *parent = nullptr);
    ~UpdateEMailEvents() override;

    bool open() override;

    static void setAddressPicker(AddressPicker picker);
    static void setFieldPicker(FieldPicker picker);

    QTabWidget *sheet() const { return m_sheet; }
    QButtonGroup *categories() const { return m_categories; }
    QLabel *categoryIcon() const { return m_icon; }
    QComboBox *eventBox() const { return m_event; }
    QComboBox *valueBox() const { return m_value; }
    QCheckBox *onInsertBox() const { return m_onInsert; }
    QLineEdit *toEdit() const { return m_to; }
    QLineEdit *ccEdit() const { return m_cc; }
    QLineEdit *subjectEdit() const { return m_subject; }
    QComboBox *formatBox() const { return m_format; }
    QComboBox *priorityBox() const { return m_priority; }
    MailTextArea *textArea() const { return m_text; }

    // "To..." and "Cc...": the address book's choice appended to the field.
    void pickAddress(QLineEdit *into, QWidget *button);
    void selectField(bool intoText, QWidget *button);
    // "Select Template...": the template list opened to select; the chosen one's subject and text.
    void selectTemplate();

  private:
    void build();
    QWidget *buildGeneral();
    QWidget *buildMail();
    void eventChosen();
    void showCategoryIcon();
    void colourPriority();
    void appendAddress(QLineEdit *into, const QString &chosen);
    void insertField(bool intoText, const QString &chosen);
    void takeTemplate(const data::Record &chosen);
    bool check(data::Record &record);

    QTabWidget *m_sheet = nullptr;
    QButtonGroup *m_categories = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_valuePrompt = nullptr;
    QComboBox *m_event = nullptr;
    QComboBox *m_value = nullptr;
    QCheckBox *m_onInsert = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_cc = nullptr;
    QLineEdit *m_subject = nullptr;
    QComboBox *m_format = nullptr;
    QLabel *m_formatPrompt = nullptr;
    QComboBox *m_priority = nullptr;
    MailTextArea *m_text = nullptr;
};

} // namespace tarvo::mail::ui
