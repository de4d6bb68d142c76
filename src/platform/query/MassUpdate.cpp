/*
 * Collects values to write into records of a registered file during a mass update, and then
 * applies them. editor decides how each field is edited. setValue checks the typed text against
 * that editor, converts it through the file's read, and keeps it normalised under the field's
 * layout index. apply writes the kept values into a record and returns one change entry for each
 * field whose value actually differed.
 */
#include "platform/query/MassUpdate.h"

#include "platform/runtime/Translator.h"

namespace tarvo::query {

namespace {

// Drops everything up to the first colon and upper-cases the rest, so "BUG:Status" becomes
// "STATUS"; a label without a colon is only upper-cased.
QString nameWithoutPrefix(const QString &label)
{
    const qsizetype colon = label.indexOf(u':');
    return (colon < 0 ? label : label.mid(colon + 1)).toUpper();
}

} // namespace

MassUpdate::MassUpdate(const RegisteredFile &file, FieldChoices choices)
    : m_file(file), m_choices(std::move(choices))
{
}

FieldEditor MassUpdate::editor(const QueryField &field) const
{
    FieldEditor e;
    e.field = &field;
    // The caller's choices for a field take precedence over the field's own. Only the caller's
    // choices can give a combo box, which accepts other text; the field's own choices always give
    // a drop list.
    if (const FieldChoices::Entry *entry = m_choices.find(field.name)) {
        e.kind = entry->dropList ? FieldEditor::Kind::DropList : FieldEditor::Kind::ComboBox;
        e.choices = entry->choices;
    } else if (!field.choices.isEmpty()) {
        e.kind = FieldEditor::Kind::DropList;
        e.choices = field.choices;
    }
    return e;
}

std::vector<FieldEditor> MassUpdate::editors() const
{
    std::vector<FieldEditor> all;
    for (const QueryField &f : m_file.fields())
        all.push_back(editor(f));
    return all;
}

Result<void> MassUpdate::setValue(const QString &field, const QString &text)
{
    const QueryField *f = m_file.field(field);
    if (!f)
        return makeError(1, QStringLiteral("%1 is not a field the mass update offers").arg(field));
    const FieldEditor e = editor(*f);
    // A drop-list text must match one choice exactly, case included.
    if (e.kind == FieldEditor::Kind::DropList && !e.choices.contains(text))
        return makeError(1, translated("\"%1\" is not one of the values of %2").arg(text, f->shownName()));
    auto value = m_file.read(*f, text);
    if (!value)
        return value.error();
    // Values are keyed by layout index, so setting the same field again replaces its earlier
    // value.
    m_values[f->index] = data::Record::normalised(m_file.layout().field(f->index), *value);
    return {};
}

void MassUpdate::clearValue(const QString &field)
{
    if (const QueryField *f = m_file.field(field))
        m_values.erase(f->index);
}

std::vector<FieldChange> MassUpdate::apply(data::Record &record) const
{
    std::vector<FieldChange> changes;
    for (const auto &[index, value] : m_values) {
        const QVariant old = record.value(index);
        // A field that already holds the value is neither written nor reported as changed.
        if (old == value)
            continue;
        // A field no longer offered by the file is skipped, and the record keeps its value.
        const QueryField *f = m_file.field(m_file.layout().fullFieldName(index));
        if (!f)
            continue;
        changes.push_back({nameWithoutPrefix(f->name), f->name, f->picture, m_file.shown(*f, old),
                           m_file.shown(*f, value)});
        record.setValue(index, value);
    }
    return changes;
}

} // namespace tarvo::query
