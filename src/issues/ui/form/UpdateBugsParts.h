#pragma once

// What the parts of the issue form share: its file, pictures and small builders.

#include "core/lists/DataStatusSource.h"
#include "core/lists/FillPriorityList.h"
#include "core/lists/FillReleaseList.h"
#include "core/lists/FillStatusList.h"
#include "core/lists/PriorityQueue.h"
#include "core/lists/ReadKeyOrder.h"
#include "core/lists/UserQueue.h"
#include "core/services/AccessServices.h"
#include "core/services/MailServices.h"
#include "core/services/MasterDataServices.h"
#include "core/services/RefreshNotices.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "issues/CustomFieldLayout.h"
#include "issues/IssueFieldCaption.h"
#include "issues/IssueFormTexts.h"
#include "issues/IssueLookups.h"
#include "issues/IssueStatus.h"
#include "issues/IssueStatusChange.h"
#include "issues/IssueTabMarks.h"
#include "issues/IssueWorkflow.h"
#include "issues/UsedTime.h"
#include "issues/ui/subforms/UpdateAttachments.h"
#include "issues/ui/subforms/UpdateBugsResponsible.h"
#include "issues/ui/subforms/UpdateNotes.h"
#include "listext/ui/ListWindow.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/desktop/Desktop.h"
#include "platform/runtime/DayDate.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Picture.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/FormList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tarvo::issues::ui::bugform {

using tarvo::ui::FormList;

inline const QString kBugs = QStringLiteral("Bugs");
inline const QString kDate = QStringLiteral("@D017B");
inline const QString kTime = QStringLiteral("@T08B");

inline QString shown(const QVariant &value, const QString &picture)
{
    return Picture::format(value, picture).trimmed();
}

inline QPushButton *button(const char *name, const char *caption)
{
    auto *b = new QPushButton(translated(caption));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

inline QString initials()
{
    core::AccessServices *access = core::Services::access();
    return access ? Text::clip(access->mak()) : QString();
}

// The rows of a file that belong to the issue, in a key's order, as a list shows them.
inline Result<std::vector<FormList::Row>>
rowsOf(data::Session &session, const QString &label, const QString &key, const QVariantList &range,
       const std::function<QStringList(const data::Record &)> &cells)
{
    std::vector<FormList::Row> rows;
    const auto failed = core::readKeyOrder(session, label, key, range, [&](const data::Record &r) {
        rows.push_back({r.rowId(), cells(r)});
    });
    if (failed)
        return *failed;
    return rows;
}

// Makes a list's row the current record of its file, for the sub-form to change or delete.
inline FormList::Fetcher fetchInto(data::Session &session, const QString &label)
{
    return [&session, label](qint64 key) -> Result<void> {
        data::FileManager *file = session.file(label);
        if (!file)
            return makeError(0, QStringLiteral("The file %1 is not declared").arg(label));
        return file->fetchRow(key, file->buffer());
    };
}

// A prompt and its control in a grid: the prompt at (row, column), the control beside it over
// `span` columns. A row without a prompt holds the control alone at (row, column).
struct Prompted final {
    const char *prompt;
    QWidget *control;
    int row;
    int column;
    int span = 1;
};

// The rows of a grid in the order they are given (the order the focus goes through them).
inline void addRows(QGridLayout *grid, std::initializer_list<Prompted> rows)
{
    for (const Prompted &r : rows) {
        const int at = r.prompt ? r.column + 1 : r.column;
        if (r.prompt)
            grid->addWidget(new QLabel(translated(r.prompt)), r.row, r.column);
        grid->addWidget(r.control, r.row, at, 1, r.span);
    }
}

// A list reads its rows again; what stops it is said.
inline void reload(FormList *list)
{
    if (auto loaded = list->reload(); !loaded)
        Messages::show(loaded.error().message, QStringLiteral("Tarvo"), MessageIcon::Exclamation);
}

} // namespace tarvo::issues::ui::bugform
