#pragma once

#include "platform/data/FileDecl.h"

#include <QString>

#include <vector>

namespace tarvo::core {

// One field of an issue: its place in the Bugs record and where else it is used.
struct IssueField final {
    // Where the field is used besides the record; every field may be named by a field rule.
    enum Use : unsigned {
        Form = 1,        // the issue form edits it
        Compared = 2,    // notification rules watch it for changes
        Picked = 4,      // offered by the field picker of mail texts and rules
        Placeholder = 8, // "^BUG:NAME^" fills in its value
        Report = 16,     // report layouts place it as "Bugs.Name"
        MassUpdate = 32, // the mass update may set it
    };
    // What the value is, which gives its picture wherever it is shown as text.
    enum class Value {
        Text,   // a string, "@s" of its size
        Memo,   // a memo, shown as its first 255 characters
        Serial, // the issue's number, "@n_7"
        Number, // "@n3" in a byte, "@n-14" in a long
        Flag,   // a byte that is set or not, "@n3"
        Date,   // a day number, "@D017B"
        Time,   // hundredths since midnight plus one, "@T08B"
    };
    // The part of the record the field lies in. The record holds them in this order; the form,
    // the pickers, the notifications and the reports show the texts first, then the closing
    // fields, the custom fields and last who created and changed the issue.
    enum class Group { Main, Closing, Audit, Texts, Custom };

    data::FieldDecl decl;
    Value value = Value::Text;
    unsigned uses = 0;
    Group group = Group::Main;
    // The caption of a field that the issue list shows no column of; empty for the others.
    QString caption;
    // What the query and export wizards tell about the field besides its name; mostly empty.
    QString note;

    bool usedBy(Use use) const { return (uses & use) != 0; }
    // "BUG:Name".
    QString label() const;
    // The picture the field is shown with ("@n_7", "@s35", "@D017B" ...).
    QString picture() const;
};

using IssueFieldRefs = std::vector<const IssueField *>;

// Every field of an issue, in record order: the one list that the Bugs file's layout, the issue
// form, the field rules, the notifications and their rules' events, the placeholders, the reports,
// the history's captions, the wizards and the mass update read.
const std::vector<IssueField> &issueFields();
// The fields used by `use`, in the order the form and the lists show them.
IssueFieldRefs issueFields(IssueField::Use use);
// The field of that name without prefix, in any case; null when an issue has none.
const IssueField *issueField(const QString &name);

} // namespace tarvo::core
