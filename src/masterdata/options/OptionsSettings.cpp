/*
 * Holds the Options window's edited settings together with m_read, the row they were copied from.
 * It writes them through the shared SettingsRecord's publish, whose callback calls writeSettings
 * to store them in the first row of the Parameter file. The write measures the user's edits
 * against m_read over the stored row, so a clash with another user comes back as RecordChanged.
 * Publish then lets ChangeCheck::reread ask the user and leaves the outcome in values(). The SMTP
 * password is kept only in the form the SecretStore seals.
 */
#include "masterdata/options/OptionsSettings.h"

#include "core/startup/SettingsRecord.h"
#include "platform/data/ChangeCheck.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/data/View.h"

namespace tarvo::masterdata {

namespace {

constexpr int SmtpType = 2;

// Copies of `row` holding the values of `values` (as many fields as both have).
data::Record withValues(const data::Record &row, const data::Record &values)
{
    data::Record copy = row;
    const int fields = std::min(row.layout().fieldCount(), values.layout().fieldCount());
    for (int i = 0; i < fields; ++i)
        copy.setValue(i, values.value(i));
    return copy;
}

// Writes the fields in which `values` differ from `read`; `values` then holds the stored row. When
// another user changed one of them too, nothing is written and both are put on the settings' row
// for ChangeCheck::reread.
Result<void> writeSettings(data::Session &session, data::Record &read, data::Record &values)
{
    data::FileManager *file = session.file(QStringLiteral("Parameter"));
    if (!file)
        return makeError(2, QStringLiteral("The settings file is not declared"));
    if (auto opened = file->open(); !opened)
        return opened;
    auto conn = file->connection();
    if (!conn)
        return conn.error();
    data::Record mine, was;
    {
        // The transaction lives only in this block, so it is gone before values and read are reset
        // for the RecordChanged answer below.
        data::Transaction transaction(**conn);
        if (!transaction.started())
            return transaction.started();
        // The settings are the first record in file order, whatever row the copy came from.
        data::View view(*file, std::vector<data::KeyComponent>{});
        auto first = view.first();
        if (!first)
            return first.error();
        // An empty file gets a new row built from the user's values, and both read and values
        // become that row.
        if (!first->has_value()) {
            data::Record added = withValues(file->newRecord(), values);
            if (auto written = file->insert(added); !written)
                return written;
            values = added;
            read = added;
            return transaction.commit();
        }
        const data::Record &stored = **first;
        // Both read and values are laid over the same stored row, so the old and new state given
        // to the update differ only in the user's edits.
        was = withValues(stored, read);
        mine = withValues(stored, values);
        auto written = file->update(mine, was);
        if (written)
            written = transaction.commit();
        if (written) {
            // read follows values, so the next publish compares against what was just stored.
            values = data::ChangeCheck::merged(mine, was, file->replaced());
            read = values;
            return {};
        }
        if (written.error().code != data::ErrorCode::RecordChanged)
            return written;
    }
    // values then holds the stored row with the user's edits, and read holds the stored row with
    // the old copy: the pair publish hands to ChangeCheck::reread.
    values = mine;
    read = was;
    return makeError(data::ErrorCode::RecordChanged, data::errorCodeText(data::ErrorCode::RecordChanged));
}

} // namespace

// m_read is initialised from m_values, which works because m_values is declared first and so is
// already constructed.
OptionsSettings::OptionsSettings(core::SettingsValues values, SecretStore secrets)
    : m_values(std::move(values)), m_read(m_values.record()), m_secrets(std::move(secrets))
{
}

Result<void> OptionsSettings::setSmtpPassword(const QString &plain, bool remember)
{
    if (!remember || plain.isEmpty()) {
        m_values.setEmailAuthPassword(QString());
        return {};
    }
    auto sealed = m_secrets.seal(plain);
    if (!sealed)
        return sealed.error();
    m_values.setEmailAuthPassword(*sealed);
    // Reading the password back catches a sealed text that the settings field does not keep as
    // given; the field is then cleared rather than left holding part of it.
    if (m_values.emailAuthPassword() != *sealed) {
        m_values.setEmailAuthPassword(QString());
        return makeError(1, QStringLiteral("The encrypted password does not fit into the settings."));
    }
    return {};
}

Result<QString> OptionsSettings::smtpPassword(const core::SettingsValues &values, const SecretStore &secrets)
{
    const QString stored = values.emailAuthPassword();
    if (stored.isEmpty())
        return QString();
    // Opening the sealed text is left to the SecretStore; its error is returned as is.
    return secrets.open(stored);
}

OptionsSettings::Missing OptionsSettings::missing() const
{
    // A server and port are only needed for this email type. With both missing, SmtpServer is
    // reported, because the server is checked first.
    if (m_values.emailType() != SmtpType)
        return Missing::Nothing;
    if (m_values.emailServer().isEmpty())
        return Missing::SmtpServer;
    if (m_values.emailServerPort() == 0)
        return Missing::SmtpPort;
    return Missing::Nothing;
}

Result<void> OptionsSettings::publish(data::Session &session)
{
    data::Record values = m_values.record();
    auto published = core::SettingsRecord::instance().publish(values, [&](data::Record &record) {
        auto written = writeSettings(session, m_read, record);
        // values takes the record whatever writeSettings returned, so after RecordChanged it holds
        // the pair writeSettings left for reread.
        values = record;
        return written;
    });
    if (published) {
        m_values = core::SettingsValues(values);
        return {};
    }
    // On any other error, m_values keeps the user's edits untouched.
    if (published.error().code != data::ErrorCode::RecordChanged)
        return published;
    // Another administrator changed one of the same settings; asked with the shared record free.
    if (auto again = data::ChangeCheck::reread(*session.file(QStringLiteral("Parameter")), values, m_read);
        !again)
        return again;
    m_values = core::SettingsValues(values);
    return published;
}

} // namespace tarvo::masterdata
