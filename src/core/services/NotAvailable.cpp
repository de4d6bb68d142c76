/*
 * Builds the translated not-available notice and shows it as an information message under the
 * product's name.
 */
#include "core/services/NotAvailable.h"

#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"
#include "platform/runtime/Translator.h"

namespace tarvo::core {

QString NotAvailable::text()
{
    return translated(QStringLiteral("This function is not available yet."));
}

void NotAvailable::say()
{
    Messages::show(text(), ProgramInfo::productName(), MessageIcon::Information);
}

} // namespace tarvo::core
