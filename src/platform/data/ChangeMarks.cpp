/*
 * Keeps the latest change number of each data file label in the _tarvo_changes table, one row per
 * label, all numbers drawn from one sequence. mark() takes the numbering lock, reads the highest
 * number so far and writes each given label under the next one, all in one transaction; last() and
 * since() only read. A reader keeps the highest number it has seen and asks since() for the rows
 * above it.
 */
#include "platform/data/ChangeMarks.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include <QSet>
#include <QVariant>

namespace tarvo::data {

namespace {

const QString Table = QStringLiteral("_tarvo_changes");

Result<qint64> highest(Connection &connection)
{
    // MAX over an empty table gives one row holding NULL, which toLongLong reads as 0, so the
    // first mark gets number 1.
    auto q = connection.exec(QStringLiteral("SELECT MAX(\"number\") FROM \"_tarvo_changes\""));
    if (!q)
        return q.error();
    return (*q)->next() ? (*q)->value(0).toLongLong() : 0;
}

} // namespace

Result<qint64> ChangeMarks::mark(Store &store, const QStringList &labels)
{
    auto conn = store.connection();
    if (!conn)
        return conn.error();
    // The set drops repeated labels, so each label is written once per mark.
    QSet<QString> files(labels.begin(), labels.end());
    // Not a null text: Qt binds that as NULL, which the table refuses.
    if (files.isEmpty())
        files.insert(QStringLiteral(""));
    qint64 number = 0;
    auto done = Transaction::run(**conn, [&]() -> Result<void> {
        // Numbers are taken one writer at a time, so a reader that saw a number has seen every
        // lower one.
        if (auto locked = store.lockNumbering(**conn, Table); !locked)
            return locked;
        auto top = highest(**conn);
        if (!top)
            return top.error();
        // Every label of this call shares one number: with 41 as the highest so far, each gets 42.
        number = *top + 1;
        for (const QString &label : std::as_const(files)) {
            // The conflict on "label" keeps one row per label and moves it to the newer number, so
            // since() reports a file once, under its latest change.
            auto q = (*conn)->exec(QStringLiteral("INSERT INTO \"_tarvo_changes\" (\"label\", \"number\") "
                                                  "VALUES (?, ?) ON CONFLICT (\"label\") DO UPDATE SET "
                                                  "\"number\" = excluded.\"number\""),
                                   {label, number});
            if (!q)
                return q.error();
        }
        return {};
    });
    if (!done)
        return done.error();
    return number;
}

Result<qint64> ChangeMarks::last(Store &store)
{
    auto conn = store.connection();
    if (!conn)
        return conn.error();
    return highest(**conn);
}

Result<ChangeMarkList> ChangeMarks::since(Store &store, qint64 number)
{
    auto conn = store.connection();
    if (!conn)
        return conn.error();
    // Strictly greater: passing the number last read returns only the marks made after it.
    auto q = (*conn)->exec(
        QStringLiteral("SELECT \"label\", \"number\" FROM \"_tarvo_changes\" WHERE \"number\" > ?"),
        {number});
    if (!q)
        return q.error();
    ChangeMarkList out;
    while ((*q)->next())
        out << ChangeMark{(*q)->value(0).toString(), (*q)->value(1).toLongLong()};
    return out;
}

} // namespace tarvo::data
