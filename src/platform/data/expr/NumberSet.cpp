/*
 * Builds the "|a|b|" text of a NumberSet once and caches it in the shared Text state.
 */
#include "platform/data/expr/NumberSet.h"

namespace tarvo::data::expr {

QString NumberSet::text() const
{
    std::call_once(m_text->written, [this] {
        QString out = QStringLiteral("|");
        if (numbers && width > 0)
            write(out);
        m_text->text = std::move(out);
    });
    return m_text->text;
}

void NumberSet::write(QString &out) const
{
    out.reserve(qsizetype(numbers->size()) * 8 + 1);
    // A trailing partial tuple is skipped: five numbers of width 2 give "|1,2|3,4|".
    for (size_t at = 0; at + size_t(width) <= numbers->size(); at += size_t(width)) {
        for (int c = 0; c < width; ++c) {
            if (c > 0)
                out += u',';
            out += QString::number((*numbers)[at + size_t(c)]);
        }
        out += u'|';
    }
}

} // namespace tarvo::data::expr
