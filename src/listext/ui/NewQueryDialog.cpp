/*
 * A dialog that takes a description and a filter for a new saved query. Accept refuses to close
 * while the description is blank or while the optional check reports a fault in the filter. Refuse
 * shows the message and puts the cursor where the fault is. Query returns both texts trimmed and
 * is meant to be read after the dialog was accepted.
 */
#include "listext/ui/NewQueryDialog.h"

#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarvo::listext::ui {

NewQueryDialog::NewQueryDialog(QWidget *parent, const QString &example, Check check)
    : QDialog(parent), m_description(new QLineEdit(this)), m_filter(new QLineEdit(this)),
      m_check(std::move(check))
{
    setObjectName(QStringLiteral("NewQuery"));
    setWindowTitle(translated("New Query..."));
    m_description->setObjectName(QStringLiteral("Description"));
    m_filter->setObjectName(QStringLiteral("Filter"));
    // Room for a filter of a few conditions.
    m_filter->setMinimumWidth(m_filter->fontMetrics().averageCharWidth() * 60);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    fields->addRow(translated("Description:"), m_description);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(example.isEmpty() ? translated("Filter:")
                                                   : translated("Filter (for example %1):").arg(example),
                                 this));
    layout->addWidget(m_filter);
    const auto buttons = tarvo::ui::FormFrame::makeButtons(this, tarvo::ui::FormFrame::Help::None, layout,
                                                           {translated("&OK"), translated("&Cancel"), {}});
    connect(buttons.box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons.box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_frame.watchButtons(this, buttons.ok, buttons.cancel);
}

query::SavedQuery NewQueryDialog::query() const
{
    return {m_description->text().trimmed(), m_filter->text().trimmed()};
}

void NewQueryDialog::accept()
{
    if (m_description->text().trimmed().isEmpty()) {
        refuse(m_description, translated("The query needs a description."), 1);
        return;
    }
    // Without a check, any filter is accepted. The check sees the filter untrimmed, so its fault
    // position counts from the text as typed.
    if (m_check)
        if (const auto fault = m_check(m_filter->text())) {
            refuse(m_filter, fault->error.message, fault->position);
            return;
        }
    QDialog::accept();
}

void NewQueryDialog::refuse(QLineEdit *field, const QString &text, int position)
{
    Messages::show(text, windowTitle(), MessageIcon::Exclamation);
    // The text stays as typed; the keys go on where the fault is.
    field->setFocus(Qt::OtherFocusReason);
    // Positions count from 1, so a fault at position 5 puts the cursor before the fifth character,
    // at index 4. A position of 0 or less goes to the start, and one past the end goes to the end.
    field->setCursorPosition(qBound(0, position - 1, int(field->text().size())));
}

} // namespace tarvo::listext::ui
