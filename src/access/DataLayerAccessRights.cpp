/*
 * Reads and writes the procedure, resource, user-grant and program-limit tables of the access
 * store. Each reader loads a whole table, or the rows for one code, through a named index, and
 * maps the rows to records or plain values. Saves, inserts, grants and limits run inside
 * transaction() and write through the table's file manager. Where an existing row matters, they
 * look it up first by the same index and key fields. Deletes go through removeFound with those
 * same index and key fields.
 */
#include "access/AccessTables.h"
#include "access/DataLayerAccessRepository.h"
#include "access/RecordMapping.h"
#include "platform/data/ErrorCode.h"
#include "platform/data/FileManager.h"

// The rights kept in the access tables: procedures and their resources, the resources granted to
// users, and the programs a user is limited to.

namespace tarvo::access {

Result<std::vector<ProcRecord>> DataLayerAccessRepository::procs()
{
    // A read error is passed back as is; otherwise every row is mapped through the procedure field
    // list.
    auto all = readAll(table::Proc, "KeyProc");
    if (!all)
        return all.error();
    return readRecords(*all, procFields());
}

Result<void> DataLayerAccessRepository::saveProc(const ProcRecord &proc)
{
    return transaction([&]() -> Result<void> {
        auto fm = file(table::Proc);
        if (!fm)
            return fm.error();
        // The lookup is by name: an existing row has only its description replaced, and a missing
        // one is filled from every procedure field.
        auto found = find(table::Proc, "KeyProc", {{"PROC", proc.proc}});
        if (!found)
            return found.error();
        if (found->has_value()) {
            // The name stays as stored, so the procedure's controls stay linked to it.
            data::Record stored = **found;
            stored.setValue(QStringLiteral("DESCRIPTION"), proc.description);
            return (*fm)->update(stored);
        }
        data::Record fresh = (*fm)->newRecord();
        fillRecord(fresh, procFields(), proc);
        return (*fm)->insert(fresh);
    });
}

Result<void> DataLayerAccessRepository::deleteProc(const QString &proc)
{
    return removeFound(table::Proc, "KeyProc", {{"PROC", proc}});
}

Result<std::vector<ResourceRecord>> DataLayerAccessRepository::resources()
{
    auto all = readAll(table::Resource, "KeyResourceID");
    if (!all)
        return all.error();
    return readRecords(*all, resourceFields());
}

Result<qint32> DataLayerAccessRepository::insertResource(const ResourceRecord &resource)
{
    // Captured by reference and set only after a successful insert, so it is read only when the
    // transaction succeeded.
    qint32 number = 0;
    auto inserted = transaction([&]() -> Result<void> {
        auto fm = file(table::Resource);
        if (!fm)
            return fm.error();
        ResourceRecord numbered = resource;
        numbered.resourceId = 0; // the file manager numbers it
        data::Record fresh = (*fm)->newRecord();
        fillRecord(fresh, resourceFields(), numbered);
        if (auto r = (*fm)->insert(fresh); !r)
            return r;
        // Read back from the record after the insert, since that is where the number given by the
        // file manager appears.
        number = qint32(fresh.integer(QStringLiteral("RESOURCEID")));
        return {};
    });
    // On a failed transaction the number, still 0 or set by an insert that was not committed, is
    // dropped and only the error returned.
    if (!inserted)
        return inserted.error();
    return number;
}

Result<void> DataLayerAccessRepository::updateResource(const ResourceRecord &resource)
{
    return transaction([&]() -> Result<void> {
        auto found = find(table::Resource, "KeyResourceID", {{"RESOURCEID", resource.resourceId}});
        if (!found)
            return found.error();
        // An unknown resource ID is an error here, never a silent insert.
        if (!found->has_value())
            return makeError(data::ErrorCode::RecordNotFound,
                             data::errorCodeText(data::ErrorCode::RecordNotFound));
        auto fm = file(table::Resource);
        if (!fm)
            return fm.error();
        data::Record record = **found;
        // Every resource field is overwritten from the argument, keeping only the stored row's
        // identity.
        fillRecord(record, resourceFields(), resource);
        return (*fm)->update(record);
    });
}

Result<void> DataLayerAccessRepository::deleteResource(qint32 resourceId)
{
    return removeFound(table::Resource, "KeyResourceID", {{"RESOURCEID", resourceId}});
}

Result<std::vector<qint32>> DataLayerAccessRepository::grants(const QString &code)
{
    // Only the rows whose first key part is this code are read; the result is just their resource
    // IDs, empty when none are granted.
    auto all = readAll(table::ResUser, "KeyMAKResourceID", {code});
    if (!all)
        return all.error();
    std::vector<qint32> ids;
    for (const auto &r : *all)
        ids.push_back(qint32(r.integer(QStringLiteral("RESOURCEID"))));
    return ids;
}

Result<void> DataLayerAccessRepository::grant(const QString &code, qint32 resourceId)
{
    auto granted = transaction([&]() -> Result<void> {
        auto found = find(table::ResUser, "KeyMAKResourceID", {{"MAK", code}, {"RESOURCEID", resourceId}});
        if (!found)
            return found.error();
        // An existing grant counts as success without writing, so granting twice leaves one row.
        if (found->has_value())
            return {};
        // The MAK written is the value storedCode gives for the code, not the code as passed; a
        // failure there ends the grant.
        auto stored = storedCode(code);
        if (!stored)
            return stored.error();
        auto fm = file(table::ResUser);
        if (!fm)
            return fm.error();
        data::Record fresh = (*fm)->newRecord();
        fresh.setValue(QStringLiteral("MAK"), *stored);
        fresh.setValue(QStringLiteral("RESOURCEID"), resourceId);
        return (*fm)->insert(fresh);
    });
    // Another thread or copy granted the same right in between: it is granted once, as asked.
    if (!granted && granted.error().code == data::ErrorCode::DuplicateKey)
        return {};
    return granted;
}

Result<void> DataLayerAccessRepository::revoke(const QString &code, qint32 resourceId)
{
    return removeFound(table::ResUser, "KeyMAKResourceID", {{"MAK", code}, {"RESOURCEID", resourceId}});
}

Result<std::vector<QString>> DataLayerAccessRepository::programLimits(const QString &code)
{
    // Only the program names are returned, in index order for this code.
    auto all = readAll(table::ProgramLimit, "KeyMAKPrgname", {code});
    if (!all)
        return all.error();
    std::vector<QString> names;
    for (const auto &r : *all)
        names.push_back(r.text(QStringLiteral("PrgName")));
    return names;
}

Result<void> DataLayerAccessRepository::addProgramLimit(const QString &code, const QString &prgName)
{
    // Unlike grant, no lookup comes before the insert, and a DuplicateKey error from it is passed
    // back to the caller.
    return transaction([&]() -> Result<void> {
        auto stored = storedCode(code);
        if (!stored)
            return stored.error();
        auto fm = file(table::ProgramLimit);
        if (!fm)
            return fm.error();
        data::Record fresh = (*fm)->newRecord();
        fresh.setValue(QStringLiteral("MAK"), *stored);
        fresh.setValue(QStringLiteral("PrgName"), prgName);
        return (*fm)->insert(fresh);
    });
}

Result<void> DataLayerAccessRepository::removeProgramLimit(const QString &code, const QString &prgName)
{
    return removeFound(table::ProgramLimit, "KeyMAKPrgname", {{"MAK", code}, {"PrgName", prgName}});
}

} // namespace tarvo::access
