/*
 * Implements the SubFormFolder fixture. SetUp builds an issue folder for the store kind, installs
 * the fake access services and fills the test user; TearDown drains events and removes the access
 * services. drain, pointAt and count support the tests.
 */
#include "SubFormFolder.h"

#include "core/services/Services.h"
#include "platform/data/FileManager.h"

#include <QApplication>

namespace tarvo::issues::test {

void SubFormFolder::SetUp()
{
    folder = listext::test::IssueFolder::forTest(dir, GetParam());
    if (!folder)
        return;
    // Installed only when a folder exists; TearDown always resets it to null.
    core::Services::setAccess(&access);
    user.mak = QStringLiteral("JDOE");
    user.userIniPath = dir.file(QStringLiteral("User.ini"));
    user.dataFolder = dir.file(QStringLiteral("data"));
}

void SubFormFolder::TearDown()
{
    drain();
    core::Services::setAccess(nullptr);
}

void SubFormFolder::drain()
{
    // Several rounds, since handling one event can post further events or deletions.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        // processEvents does not run deferred deletions on its own, so closed forms are deleted
        // here explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void SubFormFolder::pointAt(const QString &label, const QString &field, const QVariant &value)
{
    data::FileManager &f = file(label);
    const QVariantList rows = folder->column(
        QStringLiteral("SELECT \"_rid\" FROM \"%1\" WHERE \"%2\" = ?").arg(label, field), {value});
    // Exactly one row must match; otherwise the buffer could point at the wrong record.
    ASSERT_EQ(rows.size(), 1) << label.toStdString();
    data::Record record = f.newRecord();
    record.setRowId(rows.first().toLongLong());
    // The buffer holds a fresh record that carries only the row id, and the form reads the stored
    // row from it.
    f.buffer() = record;
}

qint64 SubFormFolder::count(const QString &table, const QString &where)
{
    (void)folder->file(table);
    const QVariantList n =
        folder->column(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE %2").arg(table, where));
    // -1 marks a query that returned no row, which a real count of zero cannot be confused with.
    return n.isEmpty() ? -1 : n.first().toLongLong();
}

} // namespace tarvo::issues::test
