#pragma once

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

    // The rows of a mode: 1 issue, 2 customer and customer program, 3 program, 4 notification
    // rule, 5 mass e-mail, 99 the special values of the field rules; no rows for any other.
    static std::vector<Row> rows(int mode);
    // What the picker hands back for a chosen name: caret-wrapped when wrap is 1, trailing blanks
    // removed first.
    static QString result(const QString &name, int wrap);
};

} // namespace tarvo::mail
