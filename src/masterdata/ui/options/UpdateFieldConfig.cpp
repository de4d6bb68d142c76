/*
 * Edits one "FieldConfig" rule for a single field: whether it is required, whether only a
 * selection is allowed, its default, and whether mass update skips it. The rule also lists that
 * field's conditions, which are read by the field value and opened through procedure 1 in
 * UpdateFieldConditions. The field and the default are chosen through SelectFields. A new rule may
 * get conditions only after its field is chosen, and cancelling such a rule removes the conditions
 * stored for a field that has no stored rule. open decides whether the field can still be changed,
 * and fieldChosen refreshes what depends on it.
 */
#include "masterdata/ui/options/UpdateFieldConfig.h"

#include "core/lists/ReadKeyOrder.h"
#include "masterdata/options/FieldRuleStore.h"
#include "masterdata/ui/options/FieldRuleFormKit.h"
#include "masterdata/ui/options/SelectFields.h"
#include "masterdata/ui/options/UpdateFieldConditions.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvo::masterdata::ui {

namespace {
constexpr int UpdateFieldConditionsProcedure = 1;
// Serves as both the record's column name and the object name of the label that shows it.
const QString Field = QStringLiteral("FIE:FIELD");
} // namespace

UpdateFieldConfig::UpdateFieldConfig(Context &context, data::Session &session, QObject *parent)
    : UpdateForm(context, QStringLiteral("UpdateFieldConfig"), session, QStringLiteral("FieldConfig"), parent)
{
    using Kit = FieldRuleFormKit;
    QGridLayout *general = Kit::generalTab(*this, QStringLiteral("UpdateFieldConfig"));
    m_field = Kit::fieldLabel(Field);
    m_pickField = Kit::selectFieldButton(QStringLiteral("SelectField"));
    m_required = new QCheckBox(translated("Required"));
    m_force = new QCheckBox(translated("Force selection (no manual entry)"));
    m_default = new QLineEdit;
    m_default->setMaxLength(255);
    m_pickDefault = Kit::selectFieldButton(QStringLiteral("SelectDefault"));
    m_noMassUpdate = new QCheckBox(translated("Exclude from Mass Update"));
    m_header = new QLabel;
    m_header->setObjectName(QStringLiteral("ConditionHeader"));
    m_conditions = Kit::rowList(
        session, QStringLiteral("ConditionList"), {translated("Condition")},
        QStringLiteral("FieldConditions"), QStringLiteral("KeyFieldCondition"),
        [this]() -> std::optional<QVariantList> {
            // Without a chosen field there is no key value, so no conditions are read.
            if (ruledField().isEmpty())
                return std::nullopt;
            return QVariantList{record().value(Field)};
        },
        [](const data::Record &r) { return QStringList{Text::clip(r.text(QStringLiteral("CONDITION")))}; });
    list(m_conditions, UpdateFieldConditionsProcedure);
    setProcedure(UpdateFieldConditionsProcedure, [this](std::function<void()> finished) {
        // A condition belongs to a field: none is added before the rule has one.
        if (this->context().threadRequest() == Request::Insert && ruledField().isEmpty()) {
            Messages::beep(MessageIcon::Exclamation);
            this->context().setThreadResponse(Response::Cancelled);
            finished();
            return;
        }
        // The clipped field is handed over, so a new condition primes its FIC:FIELD with it.
        auto *form = new UpdateFieldConditions(this->context(), this->session(), ruledField());
        form->openModal(window(), [finished = std::move(finished)](int) { finished(); });
    });

    general->addWidget(new QLabel(translated("Field:")), 0, 0);
    general->addWidget(m_field, 0, 1);
    general->addWidget(m_pickField, 0, 2);
    general->addWidget(m_required, 1, 1, 1, 2);
    general->addWidget(m_force, 2, 1, 1, 2);
    general->addWidget(new QLabel(translated("Default value:")), 3, 0);
    general->addWidget(m_default, 3, 1);
    general->addWidget(m_pickDefault, 3, 2);
    general->addWidget(m_noMassUpdate, 4, 1, 1, 2);
    auto *explained = new QGroupBox(translated("Conditionally..."));
    auto *texts = new QVBoxLayout(explained);
    texts->addWidget(new QLabel(translated("...fill in other fields")));
    texts->addWidget(new QLabel(translated("...setup fields as required")));
    general->addWidget(explained, 5, 0, 1, 3);
    general->addWidget(m_header, 6, 0, 1, 3);
    general->addWidget(m_conditions, 7, 0, 1, 3);
    general->setRowStretch(7, 1);
    general->setColumnStretch(1, 1);
    m_field->setObjectName(Field);
    field(Field, m_field);
    m_required->setObjectName(QStringLiteral("FIE:REQUIRED"));
    field(QStringLiteral("FIE:REQUIRED"), m_required);
    m_force->setObjectName(QStringLiteral("FIE:READONLY"));
    field(QStringLiteral("FIE:READONLY"), m_force);
    m_default->setObjectName(QStringLiteral("FIE:DEFAULT"));
    field(QStringLiteral("FIE:DEFAULT"), m_default);
    m_noMassUpdate->setObjectName(QStringLiteral("FIE:NOMASSUPDATE"));
    field(QStringLiteral("FIE:NOMASSUPDATE"), m_noMassUpdate);
    addButtonRow(QString(), tarvo::ui::FormFrame::Help::None);
    setCaptions(QStringLiteral("Add field config..."), QStringLiteral("Change field config..."));
    // A rule whose field is blank after clipping is refused with a beep only, with no message.
    onCheck([this](data::Record &rule) {
        if (!Text::clip(rule.text(Field)).isEmpty())
            return true;
        Messages::beep(MessageIcon::Exclamation);
        return false;
    });
    // Runs when an insert is cancelled, so conditions added while the rule was unsaved do not stay
    // behind without a rule.
    onCancel([this](const data::Record &, const data::Record &) { return dropNewConditions(); });
    connect(m_pickField, &QPushButton::clicked, this, &UpdateFieldConfig::pickField);
    connect(m_pickDefault, &QPushButton::clicked, this, &UpdateFieldConfig::pickDefault);
}

// Clipped, so a field of only spaces counts as not chosen.
QString UpdateFieldConfig::ruledField()
{
    return Text::clip(record().text(Field));
}

bool UpdateFieldConfig::open()
{
    if (isOpen())
        return true;
    if (!UpdateForm::open())
        return false;
    // Any other request, including Insert and Delete, takes the else branch.
    if (request() == Request::Change || request() == Request::View) {
        // The field of a stored rule stays; a rule for another field is a new rule.
        m_pickField->setEnabled(false);
        fieldChosen();
    } else {
        // Until its field is chosen, a new rule offers neither option.
        FieldRuleFormKit::applyOptionRule(QString(), m_force, m_pickDefault);
    }
    return true;
}

void UpdateFieldConfig::fieldChosen()
{
    // Uses the unclipped text, while ruledField and the list key work from the clipped one.
    FieldRuleFormKit::applyOptionRule(record().text(Field), m_force, m_pickDefault);
    m_header->setText(FieldRuleFormKit::equalsTo(record().text(Field)));
}

void UpdateFieldConfig::pickField()
{
    // Nothing is changed when takeControls answers false.
    if (!takeControls())
        return;
    // Mode 1 offers the issue field names, returned without carets.
    record().setValue(Field, SelectFields::pick(0, 1, window()));
    showRecord();
    fieldChosen();
    // The conditions list is keyed by the field, so it is read again for the new one.
    reloadLists();
}

void UpdateFieldConfig::pickDefault()
{
    if (!takeControls())
        return;
    // Wrap 1 with mode 99 stores a caret-wrapped name, for example "^Date^".
    record().setValue(QStringLiteral("FIE:DEFAULT"), SelectFields::pick(1, 99, window()));
    showRecord();
}

// Success when nothing is to be removed: a change or view, a rule without a field, or a field
// whose rule is already stored. Otherwise every condition under the field is deleted, and the
// first failure is returned.
Result<void> UpdateFieldConfig::dropNewConditions()
{
    const QString ruled = ruledField();
    if (request() != Request::Insert || ruled.isEmpty())
        return {};
    data::FileManager *rules = session().file(QStringLiteral("FieldConfig"));
    data::Record stored = rules->newRecord();
    stored.setValue(QStringLiteral("FIELD"), record().value(Field));
    // A stored rule for this field means its conditions belong to that rule and stay.
    auto found = rules->fetch(QStringLiteral("FIE:KeyField"), stored);
    if (found)
        return {};
    // Only RecordNotFound leads on to removal; any other read error is passed back unchanged.
    if (found.error().code != data::ErrorCode::RecordNotFound)
        return found.error();
    // All IDs are gathered before the first removal, so no row is deleted while readKeyOrder is
    // still walking the key.
    std::vector<qint64> numbers;
    if (const auto failed = core::readKeyOrder(
            session(), QStringLiteral("FieldConditions"), QStringLiteral("KeyFieldCondition"),
            {record().value(Field)},
            [&numbers](const data::Record &r) { numbers.push_back(r.integer(QStringLiteral("ID"))); }))
        return *failed;
    FieldRuleStore store(session());
    // Stops at the first removal that fails; conditions already removed stay removed.
    for (const qint64 number : numbers)
        if (auto removed = store.removeCondition(number); !removed)
            return removed;
    return {};
}

} // namespace tarvo::masterdata::ui
