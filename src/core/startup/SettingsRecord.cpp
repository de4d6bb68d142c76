/*
 * Keeps the run's single settings record behind a mutex. Readers get copies or single fields.
 * Writers change it in place under the lock, or replace it through publish once the write has
 * succeeded. While no valid record is loaded, text gives empty, integer gives 0, and update and
 * updateValues do nothing.
 */
#include "core/startup/SettingsRecord.h"

#include "platform/runtime/Text.h"

namespace tarvo::core {

SettingsRecord &SettingsRecord::instance()
{
    // Created on the first call; C++ makes this initialisation thread-safe.
    static SettingsRecord record;
    return record;
}

bool SettingsRecord::isLoaded() const
{
    std::lock_guard lock(m_lock);
    return m_record.isValid();
}

void SettingsRecord::set(const data::Record &record)
{
    std::lock_guard lock(m_lock);
    m_record = record;
}

void SettingsRecord::clear()
{
    std::lock_guard lock(m_lock);
    m_record = data::Record();
}

data::Record SettingsRecord::record() const
{
    std::lock_guard lock(m_lock);
    return m_record;
}

QString SettingsRecord::text(const QString &field) const
{
    std::lock_guard lock(m_lock);
    if (!m_record.isValid() || !m_record.has(field))
        return {};
    // The clipped text, so trailing blanks never reach comparisons.
    return Text::clip(m_record.text(field));
}

qint64 SettingsRecord::integer(const QString &field) const
{
    std::lock_guard lock(m_lock);
    if (!m_record.isValid() || !m_record.has(field))
        return 0;
    return m_record.integer(field);
}

void SettingsRecord::update(const std::function<void(data::Record &)> &change)
{
    std::lock_guard lock(m_lock);
    // A change before the record is loaded is dropped rather than applied to an empty record.
    if (m_record.isValid())
        change(m_record);
}

void SettingsRecord::updateValues(const std::function<void(SettingsValues &)> &change)
{
    std::lock_guard lock(m_lock);
    if (!m_record.isValid())
        return;
    // Works on a copy and writes it back as a whole, still under the lock, so readers see either
    // the old values or all of the new ones.
    SettingsValues values(m_record);
    change(values);
    m_record = values.record();
}

Result<void> SettingsRecord::publish(data::Record record,
                                     const std::function<Result<void>(data::Record &)> &write)
{
    // The lock is held across write, file work included, so readers wait rather than see a record
    // the file has refused. The record comes in by value, so write may change it to what the file
    // holds.
    std::lock_guard lock(m_lock);
    if (auto written = write(record); !written)
        return written;
    m_record = std::move(record);
    return {};
}

} // namespace tarvo::core
