/*
 * Maps stored status text to the fixed workflow positions 1 to 8, accepting the English word, its
 * translation through the given or the program's translator, or the German word taken from the
 * translation table.
 */
#include "core/lists/WorkflowStatuses.h"

#include "platform/runtime/TranslationTable.h"

#include <array>

namespace tarvo::core {

namespace {

// Index k holds position k + 1, the same order as the Wf enumeration of the status fill.
constexpr std::array<const char *, WorkflowStatuses::Count> kWords{
    "New", "Assigned", "Postponed", "Investigated", "Resolved", "Verified", "Failed", "Closed"};

// The German words of the interface table (its first row of each word), whichever language the
// run shows.
const std::array<QString, WorkflowStatuses::Count> &germanWords()
{
    // Built once, on first use: for each English word, the German side of the first table pair
    // with that English text; a word the table lacks stays empty.
    static const std::array<QString, WorkflowStatuses::Count> words = [] {
        std::array<QString, WorkflowStatuses::Count> found;
        for (size_t k = 0; k < kWords.size(); ++k)
            for (const TranslationPair &pair : translationTable())
                if (qstrcmp(pair.english, kWords[k]) == 0) {
                    found[k] = QString::fromUtf8(pair.german);
                    break;
                }
        return found;
    }();
    return words;
}

} // namespace

QString WorkflowStatuses::word(int position)
{
    if (position < 1 || position > Count)
        return QString();
    return QString::fromLatin1(kWords[size_t(position - 1)]);
}

int WorkflowStatuses::position(const QString &status, const TranslateFn &translate)
{
    const QString text = clipped(status);
    // Blank text returns 0 early, which also keeps an empty German word from ever matching.
    if (text.isEmpty())
        return 0;
    // Positions are tried from 1 upward and the first match wins.
    for (int k = 1; k <= Count; ++k) {
        const QString english = word(k);
        if (text == english || text == translatedBy(translate, english) ||
            text == germanWords()[size_t(k - 1)])
            return k;
    }
    return 0;
}

} // namespace tarvo::core
