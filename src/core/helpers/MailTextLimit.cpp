/*
 * Refuses a text that is longer than its field can hold; a text of exactly the capacity still
 * fits.
 */
#include "core/helpers/MailTextLimit.h"

#include "platform/runtime/Translator.h"

namespace tarvo::core {

QString MailTextLimit::refusal(qsizetype length, qsizetype capacity)
{
    if (length <= capacity)
        return {};
    return translated("The text is too long: it holds %1 characters, but only %2 can be stored. Please "
                      "shorten it.")
        .arg(length)
        .arg(capacity);
}

} // namespace tarvo::core
