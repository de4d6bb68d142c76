/*
 * Implements the library's exported entry points by forwarding to the rights check, the user value
 * lookup, the network key store and the session. The variable getters read a fresh copy of the
 * session state each time, and the setters change it through the session's change call. Three host
 * callbacks live in file-local globals behind one mutex. Each caller copies the function under the
 * lock and runs it after the lock is released, so a callback never runs with the mutex held.
 */
#include "access/Vuvuzu.h"

#include "access/AccessSession.h"
#include "access/NetKeysStore.h"
#include "access/RightsCheck.h"
#include "access/UserValueLookup.h"

#include <QMutex>

namespace tarvo::access {

namespace {

QMutex g_pickerMutex;
ProgramSelectFunction g_picker;
ArchiveFolderLookupFunction g_archiveLookup;
WorkflowInUseFunction g_workflowInUse;

} // namespace

quint8 VUVUZU_CHECKCONTROL(const QString &rightsKey)
{
    return RightsCheck::check(rightsKey) ? 1 : 0;
}

net::NetKeys VUVUZU_NETKEYS()
{
    const SessionState state = AccessSession::state();
    // There are no keys without a logged-in user code or a master login, or without a data folder.
    if ((state.mak.isEmpty() && !state.masterLogin) || state.pfad.isEmpty())
        return {};
    auto keys = NetKeysStore::read(state.pfad);
    return keys ? *keys : net::NetKeys();
}

QString VUVUZU_GETVALUE(const QString &key, const QString &userCode)
{
    return UserValueLookup::value(key, userCode);
}

void VUVUZU_USEFILES(int mode)
{
    // Only mode 1 opens; every other value closes the rights tables.
    if (mode != 1) {
        RightsCheck::close();
        return;
    }
    const SessionState s = AccessSession::state();
    RightsCheck::open(*AccessSession::repository(), s.mak);
}

void VUVUZU_UNLOAD()
{
    // The rights tables are closed before the session is unloaded.
    RightsCheck::close();
    AccessSession::unload();
}

QString MAK()
{
    return AccessSession::state().mak;
}
QString MAKORDNER()
{
    return AccessSession::state().makOrdner;
}
qint32 FARBE()
{
    return AccessSession::state().farbe;
}
void setFARBE(qint32 colour)
{
    AccessSession::change([colour](SessionState &s) { s.farbe = colour; });
}
QString PFAD()
{
    return AccessSession::state().pfad;
}
void setPFAD(const QString &dataFolder)
{
    AccessSession::change([&](SessionState &s) { s.pfad = dataFolder; });
}
QString ComputerName()
{
    return AccessSession::state().computerName;
}

void setVuvuzu_ProgramSelect(ProgramSelectFunction picker)
{
    QMutexLocker lock(&g_pickerMutex);
    g_picker = std::move(picker);
}

QString Vuvuzu_ProgramSelect(int request, const QString &prgName)
{
    ProgramSelectFunction picker;
    {
        QMutexLocker lock(&g_pickerMutex);
        picker = g_picker;
    }
    // An unregistered picker answers an empty text.
    return picker ? picker(request, prgName) : QString();
}

void setVuvuzuLookUp_BrowseArchivOrdner(ArchiveFolderLookupFunction lookup)
{
    QMutexLocker lock(&g_pickerMutex);
    g_archiveLookup = std::move(lookup);
}

QString VuvuzuLookUp_BrowseArchivOrdner(int category)
{
    ArchiveFolderLookupFunction lookup;
    {
        QMutexLocker lock(&g_pickerMutex);
        lookup = g_archiveLookup;
    }
    return lookup ? lookup(category) : QString();
}

void setVuvuzu_WorkflowInUse(WorkflowInUseFunction inUse)
{
    QMutexLocker lock(&g_pickerMutex);
    g_workflowInUse = std::move(inUse);
}

bool Vuvuzu_WorkflowInUse()
{
    WorkflowInUseFunction inUse;
    {
        QMutexLocker lock(&g_pickerMutex);
        inUse = g_workflowInUse;
    }
    // The result is false both when nothing is registered and when the function answers false.
    return inUse && inUse();
}

QString translateVuvuzu(const QString &german)
{
    return AccessSession::tr(german);
}

} // namespace tarvo::access
