/*
 * Edits one "FieldSetValue" row of a condition: the field it concerns, whether it is required or
 * selection-only, and the value it is filled with. The constructor ties a new row to its condition
 * through FIS:ID. open applies the field's option rule and shows or hides the value controls.
 * pickField and pickValue fill the record through SelectFields. Ticking Required hides the value
 * controls and sets the value to requiredRuleValue(); clearing it empties the value.
 */
#include "masterdata/ui/options/UpdateFieldSetValue.h"

#include "masterdata/options/FieldRuleStore.h"
#include "masterdata/ui/options/FieldRuleFormKit.h"
#include "masterdata/ui/options/SelectFields.h"
#include "platform/runtime/Translator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvo::masterdata::ui {

namespace {
// Column name of the row's field, and also the object name of its label.
const QString kSetValueField = QStringLiteral("FIS:FIELD");
const QString Value = QStringLiteral("FIS:VALUE");
} // namespace

UpdateFieldSetValue::UpdateFieldSetValue(Context &context, data::Session &session, qint64 condition,
                                         QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateFieldSetValue"), session, QStringLiteral("FieldSetValue"),
                 parent)
{
    using Kit = FieldRuleFormKit;
    QGridLayout *general = Kit::generalTab(*this, QStringLiteral("UpdateFieldSetValue"));
    m_field = Kit::fieldLabel(kSetValueField);
    m_pickField = Kit::selectFieldButton(QStringLiteral("SelectField"));
    m_required = new QCheckBox(translated("Required"));
    m_force = new QCheckBox(translated("Force selection (no manual entry)"));
    m_valuePrompt = new QLabel(translated("Value:"));
    m_value = new QLineEdit;
    m_value->setMaxLength(255);
    m_pickValue = Kit::selectFieldButton(QStringLiteral("SelectValue"));
    general->addWidget(new QLabel(translated("Field:")), 0, 0);
    general->addWidget(m_field, 0, 1);
    general->addWidget(m_pickField, 0, 2);
    general->addWidget(m_required, 1, 1, 1, 2);
    general->addWidget(m_force, 2, 1, 1, 2);
    general->addWidget(m_valuePrompt, 3, 0);
    general->addWidget(m_value, 3, 1);
    general->addWidget(m_pickValue, 3, 2);
    general->setRowStretch(4, 1);
    general->setColumnStretch(1, 1);
    m_field->setObjectName(kSetValueField);
    field(kSetValueField, m_field);
    m_required->setObjectName(QStringLiteral("FIS:REQUIRED"));
    field(QStringLiteral("FIS:REQUIRED"), m_required);
    m_force->setObjectName(QStringLiteral("FIS:READONLY"));
    field(QStringLiteral("FIS:READONLY"), m_force);
    m_value->setObjectName(Value);
    field(Value, m_value);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add field config..."), QStringLiteral("Change field config..."));
    // Every row added here gets the condition's number, which is the key UpdateFieldConditions
    // lists its rows by.
    onPrime([condition](data::Record &row) { row.setValue(QStringLiteral("FIS:ID"), condition); });
    connect(m_pickField, &QPushButton::clicked, this, &UpdateFieldSetValue::pickField);
    connect(m_pickValue, &QPushButton::clicked, this, &UpdateFieldSetValue::pickValue);
    // clicked fires on user clicks, not when showing a record sets the box, so loading a row does
    // not rewrite its value.
    connect(m_required, &QCheckBox::clicked, this, &UpdateFieldSetValue::requiredChanged);
}

bool UpdateFieldSetValue::open()
{
    if (isOpen())
        return true;
    if (!UpdateForm::open())
        return false;
    // Done after the base open so that the stored field and Required state decide what is offered.
    FieldRuleFormKit::applyOptionRule(record().text(kSetValueField), m_force, m_pickValue);
    showValueControls();
    return true;
}

// Required and a fixed value exclude each other: a checked box hides the prompt, the edit and its
// picker button.
void UpdateFieldSetValue::showValueControls()
{
    const bool required = m_required->isChecked();
    m_valuePrompt->setVisible(!required);
    m_value->setVisible(!required);
    m_pickValue->setVisible(!required);
}

void UpdateFieldSetValue::pickField()
{
    // A false answer from takeControls leaves the record as it was.
    if (!takeControls())
        return;
    record().setValue(kSetValueField, SelectFields::pick(0, 1, window()));
    showRecord();
    // The option rule follows the newly chosen field, as in open.
    FieldRuleFormKit::applyOptionRule(record().text(kSetValueField), m_force, m_pickValue);
}

void UpdateFieldSetValue::pickValue()
{
    if (!takeControls())
        return;
    // Mode 99 with wrap 1 stores, for example, "^Newest_Version^".
    record().setValue(Value, SelectFields::pick(1, 99, window()));
    showRecord();
}

void UpdateFieldSetValue::requiredChanged()
{
    // Visibility follows the box before takeControls, so it changes even when the record is not
    // updated.
    showValueControls();
    if (!takeControls())
        return;
    // Unticking stores an empty value rather than restoring the earlier one.
    record().setValue(Value, m_required->isChecked() ? requiredRuleValue() : QString());
    showRecord();
}

} // namespace tarvo::masterdata::ui
