#pragma once

#include <QMetaType>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

namespace tarvo::data::expr {

// A set of whole numbers, or of tuples of them, bound to a name as the tags a list shows only:
// read as a text, it is "|1|2|" ("|1,5|2,7|" for pairs); where a filter tests a row's columns
// against it (INSTRING('|' & ID & '|', Tagged, 1, 1) > 0), it becomes the store's value set as it
// is, without that text being written or read back.
struct NumberSet final {
    // The members' values one after another, `width` to a member, each member once.
    std::shared_ptr<const std::vector<qint64>> numbers;
    int width = 1;

    qsizetype members() const { return numbers && width > 0 ? qsizetype(numbers->size()) / width : 0; }
    // Written once per set, and shared by its copies: a filter evaluated row by row reads it for each.
    QString text() const;

  private:
    void write(QString &out) const;
    struct Text {
        std::once_flag written;
        QString text;
    };
    std::shared_ptr<Text> m_text = std::make_shared<Text>();
};

} // namespace tarvo::data::expr

Q_DECLARE_METATYPE(tarvo::data::expr::NumberSet)
