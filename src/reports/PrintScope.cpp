/*
 * Keeps one record per data file label for a print job, each made on first use. They are held in a
 * map, so a reference given out stays valid.
 */
#include "reports/PrintScope.h"

#include "platform/data/FileManager.h"
#include "platform/data/Session.h"

namespace tarvo::reports {

PrintScope::PrintScope(data::Session &session) : m_session(session) {}

data::Record &PrintScope::slot(const QString &label)
{
    auto it = m_records.find(label);
    if (it == m_records.end()) {
        data::FileManager *file = m_session.file(label);
        // An unknown label gets a blank record with no fields.
        it = m_records.emplace(label, file != nullptr ? file->newRecord() : data::Record()).first;
    }
    return it->second;
}

const data::Record &PrintScope::record(const QString &label)
{
    return slot(label);
}

void PrintScope::set(const QString &label, const data::Record &record)
{
    slot(label) = record;
}

void PrintScope::clear(const QString &label)
{
    slot(label).clear();
}

} // namespace tarvo::reports
