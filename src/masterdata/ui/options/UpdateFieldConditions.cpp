/*
 * Edits one record of the "FieldConditions" file: a condition text for a field, plus a list of the
 * "FieldSetValue" rows that belong to it. The rows are read by the condition's FIC:ID, and adding
 * or changing one runs procedure 1, which opens UpdateFieldSetValue for that ID. A new condition
 * is primed with the field passed in, and open shows that field in the header.
 */
#include "masterdata/ui/options/UpdateFieldConditions.h"

#include "masterdata/ui/options/FieldRuleFormKit.h"
#include "masterdata/ui/options/UpdateFieldSetValue.h"
#include "platform/data/Session.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvo::masterdata::ui {

namespace {
constexpr int UpdateFieldSetValueProcedure = 1;
} // namespace

UpdateFieldConditions::UpdateFieldConditions(Context &context, data::Session &session,
                                             const QString &ruledField, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateFieldConditions"), session, QStringLiteral("FieldConditions"),
                 parent)
{
    using Kit = FieldRuleFormKit;
    QGridLayout *general = Kit::generalTab(*this, QStringLiteral("UpdateFieldConditions"));
    m_header = Kit::fieldLabel(QStringLiteral("FieldHeader"));
    m_condition = new QLineEdit;
    m_condition->setMaxLength(255);
    m_rows = Kit::rowList(
        session, QStringLiteral("SetValueList"), {translated("Field"), QString(), translated("Value")},
        QStringLiteral("FieldSetValue"), QStringLiteral("KeyIDRequiredField"),
        [this]() {
            // The rows are keyed by the condition's own FIC:ID, read when the list loads, so they
            // follow whichever record the form holds.
            return std::optional<QVariantList>(QVariantList{record().value(QStringLiteral("FIC:ID"))});
        },
        [](const data::Record &r) {
            // Each row reads as field, "=", value, for example "Status", "=", "Closed".
            return QStringList{Text::clip(r.text(QStringLiteral("FIELD"))), QStringLiteral("="),
                               Text::clip(r.text(QStringLiteral("VALUE")))};
        });
    list(m_rows, UpdateFieldSetValueProcedure);
    // finished runs whatever the set-value form answers, so the caller always learns that the
    // procedure ended.
    setProcedure(UpdateFieldSetValueProcedure, [this](std::function<void()> finished) {
        auto *form = new UpdateFieldSetValue(this->context(), this->session(),
                                             record().integer(QStringLiteral("FIC:ID")));
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });
    general->addWidget(m_header, 0, 0, 1, 2);
    general->addWidget(new QLabel(translated("Condition:")), 1, 0);
    general->addWidget(m_condition, 1, 1);
    general->addWidget(new QLabel(translated(
                           "These fields are setup as required or will be filled with the specified value:")),
                       2, 0, 1, 2);
    general->addWidget(m_rows, 3, 0, 1, 2);
    general->setRowStretch(3, 1);
    m_condition->setObjectName(QStringLiteral("FIC:CONDITION"));
    field(QStringLiteral("FIC:CONDITION"), m_condition);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add field config..."), QStringLiteral("Change field config..."));
    // ruledField is captured by value at construction, so every condition this form adds is stored
    // under that field.
    onPrime([ruledField](data::Record &condition) {
        condition.setValue(QStringLiteral("FIC:FIELD"), ruledField);
    });
}

bool UpdateFieldConditions::open()
{
    // A form already open keeps its header; it is set only on the first open.
    if (isOpen())
        return true;
    if (!UpdateForm::open())
        return false;
    // Set after the base open has loaded the record, so the header shows the stored FIC:FIELD.
    m_header->setText(FieldRuleFormKit::equalsTo(record().text(QStringLiteral("FIC:FIELD"))));
    return true;
}

} // namespace tarvo::masterdata::ui
