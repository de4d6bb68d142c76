#include "core/startup/LeftClaims.h"

#include "core/conversions/BlankClaims.h"
#include "core/startup/ErrorWithCode.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/data/Transaction.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/ProgramInfo.h"

namespace tarvo::core {

namespace {

// Opens a file and every file its deletions reach through the relations. A table made (or
// converted) inside a transaction that is then refused would be gone again while its manager
// still took it as open, so the clearing opens them all before its transaction.
Result<void> openWithReached(data::Session &session, const QString &label, QStringList &opened)
{
    if (opened.contains(label, Qt::CaseInsensitive))
        return {};
    opened << label;
    data::FileManager *file = session.file(label);
    if (!file)
        return makeError(2, QStringLiteral("No file %1").arg(label));
    // A file that does not open has said why.
    if (auto open = file->open(); !open)
        return open.error();
    for (const data::RelationDecl &relation : session.dictionary().decl().relations)
        if (relation.remove != data::RelationMode::None &&
            relation.parent.compare(label, Qt::CaseInsensitive) == 0)
            if (auto reached = openWithReached(session, relation.child, opened); !reached)
                return reached;
    return {};
}

} // namespace

Result<int> clearLeftClaims(data::Session &session)
{
    data::FileManager *bugs = session.file(QStringLiteral("Bugs"));
    if (!bugs)
        return makeError(2, QStringLiteral("No file Bugs"));
    if (auto open = bugs->open(); !open)
        return open.error();
    if (bugs->isReadOnly())
        return 0;
    QStringList opened;
    if (auto open = openWithReached(session, bugs->layout().label(), opened); !open)
        return open.error();
    auto connection = session.connection();
    if (!connection)
        return connection.error();
    int removed = 0;
    // One transaction: another copy's writes wait for it, or it for them, instead of failing it
    // halfway; and what is refused leaves every claim as it was.
    const Result<void> cleared = data::Transaction::run(**connection, [&]() -> Result<void> {
        auto gone = removeBlankClaims(session);
        if (!gone)
            return gone.error();
        removed = *gone;
        return {};
    });
    if (!cleared) {
        Messages::show(
            QStringLiteral("The new issues that were being added when their program ended could not "
                           "be removed.|Error: ") +
                withCode(cleared.error()) +
                QStringLiteral("||They show in no list; the next start tries again."),
            ProgramInfo::productName(), MessageIcon::Exclamation);
        return cleared.error();
    }
    return removed;
}

} // namespace tarvo::core
