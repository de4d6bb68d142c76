/*
 * Turns a customer-program command line into a program and its arguments. The line is split into
 * words the way QProcess parses commands, each word has its placeholders filled from the customer
 * and purchase records and the given date and time, and the first word becomes the program. start
 * launches it detached and reports error 1 when there is no program and error 2 when it cannot be
 * started.
 */
#include "masterdata/customers/CustomerProgramCommand.h"

#include "core/placeholders/TemplateVariables.h"
#include "platform/data/Record.h"
#include "platform/runtime/Translator.h"

#include <QProcess>

namespace tarvo::masterdata {

CustomerProgramCommand::CustomerProgramCommand(const QString &commandLine, const data::Record &customer,
                                               const data::Record &purchase, qint32 date, qint32 time)
    : m_date(date), m_time(time)
{
    // Placeholders are filled after splitting, so a filled value that contains spaces still stays
    // a single argument.
    const QStringList words = QProcess::splitCommand(commandLine.trimmed());
    for (const QString &word : words)
        m_arguments << fill(word, customer, purchase);
    // An empty or blank command line leaves m_program empty, which start refuses.
    if (!m_arguments.isEmpty())
        m_program = m_arguments.takeFirst();
}

QString CustomerProgramCommand::fill(const QString &text, const data::Record &customer,
                                     const data::Record &purchase) const
{
    core::PlaceholderSources sources;
    sources.customer = customer;
    sources.customerProgram = purchase;
    sources.today = m_date;
    sources.clock = m_time;
    return core::TemplateVariables::fill(core::TemplateVariables::CustomerProgram, text, sources);
}

Result<void> CustomerProgramCommand::start() const
{
    const Translator &tr = Translator::instance();
    if (m_program.isEmpty())
        return makeError(1, tr.translate(QStringLiteral("No program is set for customer programs.")));
    if (!QProcess::startDetached(m_program, m_arguments))
        return makeError(2, tr.translate(QStringLiteral("The program %1 cannot be started.")).arg(m_program));
    return {};
}

} // namespace tarvo::masterdata
