#pragma once

#include "core/services/MailPickers.h"

#include <QString>

#include <vector>

namespace tarvo::mail {

// The names the field picker offers for a caller's kind of text: group rows and the field names
// beneath them, in the order the picker shows them. The placeholder filling knows the same names.
class FieldVocabulary final {
  public:
    struct Row final {
        QString name;  // the group's name, or the field's name as offered and returned
        int level = 0; // 0 a group row, 1 a field row (only those can be chosen)
        int group = 0; // the group's number, which orders the groups
    };

    // The rows of a set; none for a number that names no set.
    static std::vector<Row> rows(core::FieldSet fields);
    // What the picker hands back for a chosen name, trailing blanks removed first.
    static QString result(const QString &name, core::FieldWrap wrap);
};

} // namespace tarvo::mail
