/*
 * Gives the three translated priority words in the order Low, Normal, High, and maps a clipped
 * word to its colour: -1 for Normal, 0 for an unknown word.
 */
#include "mail/MailPriorityWords.h"

#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"

namespace tarvo::mail {

QStringList MailPriorityWords::words()
{
    return {translated("Low"), translated("Normal"), translated("High")};
}

int MailPriorityWords::colourOf(const QString &word)
{
    const QString clipped = Text::clip(word);
    if (clipped == translated("Low"))
        return LowColour;
    if (clipped == translated("High"))
        return HighColour;
    if (clipped == translated("Normal"))
        return -1;
    return 0;
}

} // namespace tarvo::mail
