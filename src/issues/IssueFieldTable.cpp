/*
 * Builds lookup tables from the dictionary's issue field catalog on first use and keeps them in
 * function-local statics. They map form labels to field names without regard to case and rule
 * labels to field names with case. They also hold the memo names and the compared fields, each
 * with how its value is written as text.
 */
#include "issues/IssueFieldTable.h"

#include "core/dictionary/IssueFieldCatalog.h"
#include "platform/runtime/Text.h"

#include <QHash>

namespace tarvo::issues {

namespace {

using core::IssueField;

// Numbers and flags split by storage type: a byte gives Digits, any other type SignedThousands. A
// kind outside the switch falls back to Text.
ValueText comparedText(const IssueField &field)
{
    switch (field.value) {
    case IssueField::Value::Text:
        return ValueText::Text;
    case IssueField::Value::Memo:
        return ValueText::Memo;
    case IssueField::Value::Serial:
        return ValueText::Digits;
    case IssueField::Value::Number:
    case IssueField::Value::Flag:
        // A byte's few digits; a long with its sign.
        return field.decl.type == data::FieldType::Byte ? ValueText::Digits : ValueText::SignedThousands;
    case IssueField::Value::Date:
        return ValueText::Date;
    case IssueField::Value::Time:
        return ValueText::Time;
    }
    return ValueText::Text;
}

} // namespace

QString IssueFieldTable::formField(const QString &label)
{
    // Keys are upper-cased here and the lookup upper-cases too; a later field with the same label
    // replaces an earlier one in the hash.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> byLabel;
        for (const IssueField *field : core::issueFields(IssueField::Form))
            byLabel.insert(field->label().toUpper(), field->decl.name);
        return byLabel;
    }();
    return table.value(Text::clip(label).toUpper());
}

QString IssueFieldTable::ruleField(const QString &label)
{
    // Keys stay as the catalog spells them; only the looked-up label is clipped.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> byLabel;
        for (const IssueField &field : core::issueFields())
            byLabel.insert(field.label(), field.decl.name);
        return byLabel;
    }();
    return table.value(Text::clip(label));
}

const QStringList &IssueFieldTable::memos()
{
    static const QStringList names = [] {
        QStringList memos;
        for (const IssueField &field : core::issueFields())
            if (field.value == IssueField::Value::Memo)
                memos << field.decl.name;
        return memos;
    }();
    return names;
}

const std::vector<ComparedField> &IssueFieldTable::compared()
{
    static const std::vector<ComparedField> fields = [] {
        std::vector<ComparedField> list;
        for (const IssueField *field : core::issueFields(IssueField::Compared))
            list.push_back({field->label(), comparedText(*field)});
        return list;
    }();
    return fields;
}

} // namespace tarvo::issues
