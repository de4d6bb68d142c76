/*
 * Shared helpers for the issue browse's source files: the settings section name, the column sets
 * of the notes and attachments lists, a key's sort order, small painted icons, a folder
 * comparison, a per-program permission test and hooks for the file dialogs. Everything is an
 * inline function or an inline variable, so each file that includes this header uses the same
 * single `Section` string, icon cache and dialog hooks. The icon cache and the hooks live in
 * function-local statics, which are made on first use.
 */
#pragma once

// What the parts of the issue browse share: its section in the settings, its list columns and
// small helpers.

#include "core/frame/FrameGlobals.h"
#include "core/frame/RecordButtons.h"
#include "core/lists/FillPriorityList.h"
#include "core/lists/FillStatusList.h"
#include "core/lists/ReadKeyOrder.h"
#include "core/lists/UserQueue.h"
#include "core/services/AccessServices.h"
#include "core/services/MailServices.h"
#include "core/services/ReportServices.h"
#include "core/services/Services.h"
#include "core/startup/SettingsRecord.h"
#include "core/ui/frame/FrameMdi.h"
#include "issues/BugTagQueue.h"
#include "issues/FieldRules.h"
#include "issues/IssueColumnFilters.h"
#include "issues/IssueFieldRules.h"
#include "issues/IssueFields.h"
#include "issues/IssueListColumns.h"
#include "issues/IssueMassUpdate.h"
#include "issues/IssueSave.h"
#include "issues/IssueStatusChange.h"
#include "issues/ui/BrowseBars.h"
#include "issues/ui/BrowseProgramTree.h"
#include "issues/ui/BrowseStatusMenu.h"
#include "issues/ui/BrowseWebLinks.h"
#include "issues/ui/IssueDetailPanel.h"
#include "issues/ui/VoidFilters.h"
#include "issues/ui/form/UpdateBugs.h"
#include "issues/ui/subforms/IssueSubForms.h"
#include "issues/ui/subforms/UpdateAttachments.h"
#include "listext/ui/RelationTree.h"
#include "listext/ui/RelationTreeView.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FileManager.h"
#include "platform/data/Session.h"
#include "platform/query/CsvExport.h"
#include "platform/query/TextSearch.h"
#include "platform/runtime/ContextRegistry.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <functional>

namespace tarvo::issues::ui::browse {

using listext::ColumnDefinition;
using listext::ColumnDefinitions;
using listext::SortKey;
using listext::ui::BrowseList;
using listext::ui::ListDeclaration;
using listext::ui::RelationTree;
using listext::ui::TreePath;

// Name of the user settings section that holds the browse's own keys, such as the sort options
// read in applySettings.
inline const QString Section = QStringLiteral("BrowseBugs");

// Every column built here can be sorted by clicking its header; the picture string is passed
// through unchanged as the display format.
inline ColumnDefinition column(const char *field, const char *header, const char *picture, int width)
{
    ColumnDefinition c =
        ColumnDefinition::of(QLatin1String(field), QLatin1String(header), QLatin1String(picture), width);
    c.sortable = true;
    return c;
}

inline ColumnDefinitions noteColumns()
{
    return {column("NOTE:CreatedDate", "Date", "@D017B", 70), column("NOTE:CreatedTime", "Time", "@T08B", 50),
            column("NOTE:Status", "Status", "@s35", 80), column("NOTE:Note", "Note", "@s255", 300)};
}

inline ColumnDefinitions attachmentColumns()
{
    return {column("ATT:Description", "Description", "@s250", 200), column("ATT:Date", "Date", "@D017B", 70),
            column("ATT:Notes", "Notes", "@s255", 200)};
}

// The result of open() is discarded, so the file is returned whether or not it opened. The session
// must know the label, since the pointer is dereferenced unchecked.
inline data::FileManager &openFile(data::Session &session, const QString &label)
{
    data::FileManager *file = session.file(label);
    (void)file->open();
    return *file;
}

// The components of a declared key as a list sorts by them.
inline std::vector<SortKey> keyOrder(const data::FileManager &file, const QString &keyName)
{
    std::vector<SortKey> keys;
    const data::RecordLayout &layout = file.layout();
    // An empty key name or a name the layout does not know gives an empty sort order instead of an
    // error.
    const int k = keyName.isEmpty() ? -1 : layout.keyIndex(keyName);
    if (k < 0)
        return keys;
    // Each component keeps its own direction, but case insensitivity belongs to the whole key and
    // is copied onto every component.
    for (const data::KeyComponent &c : layout.key(k).components)
        keys.push_back(SortKey{c.field, c.descending, layout.key(k).caseInsensitive});
    return keys;
}

// The list's small pictures by icon number: the tag mark, the categories and the priorities.
inline const QIcon &icon(int number)
{
    // Each icon number is painted only once and then served from this cache. The returned
    // reference stays valid because std::map never moves its nodes.
    static std::map<int, QIcon> icons;
    auto it = icons.find(number);
    if (it != icons.end())
        return it->second;
    static const std::map<int, std::pair<QColor, char>> looks{
        {1, {QColor(0, 128, 0), '*'}},  {2, {QColor(128, 0, 128), 'T'}}, {3, {QColor(200, 0, 0), '!'}},
        {4, {QColor(200, 60, 0), 'B'}}, {5, {QColor(0, 90, 200), 'F'}},  {6, {QColor(0, 140, 140), 'S'}},
        {7, {QColor(0, 0, 160), 'v'}}};
    // A number without a look still gets a cached, fully transparent 14×14 pixmap, so a caller
    // never receives a null icon.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    if (const auto look = looks.find(number); look != looks.end()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(look->second.first);
        painter.setPen(Qt::NoPen);
        // A filled circle inset by 1 px, with the letter drawn in white, bold, 10 px high and
        // centred on the full 14×14 square.
        painter.drawEllipse(1, 1, 12, 12);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString(QLatin1Char(look->second.second)));
    }
    return icons.emplace(number, QIcon(pixmap)).first->second;
}

// True when both strings name the same folder once symlinks and dot segments are resolved.
inline bool sameFolder(const QString &a, const QString &b)
{
    const auto canonical = [](const QString &folder) {
        const QString path = QFileInfo(folder).canonicalFilePath();
        // canonicalFilePath() is empty for a path that does not exist, so the lexically cleaned
        // path is compared instead. For example, "/a/b/../c" and "/a/c" then both compare as
        // "/a/c".
        return path.isEmpty() ? QDir::cleanPath(folder) : path;
    };
    return canonical(a) == canonical(b);
}

// A blank list allows every program. Otherwise the id must appear enclosed in pipes: "|3|17|"
// allows 17 and 3 but not 1 or 7.
inline bool secPAllows(const QString &secP, qint64 prgId)
{
    return secP.trimmed().isEmpty() ||
           secP.contains(QLatin1Char('|') + QString::number(prgId) + QLatin1Char('|'));
}

// Tests answer the export's and the import's file dialogs through these.
inline std::function<QString(QWidget *)> &exportPathAsker()
{
    // One hook shared by the whole program, left empty until a test assigns a function through the
    // returned reference.
    static std::function<QString(QWidget *)> asker;
    return asker;
}

inline std::function<QString(QWidget *)> &importPathAsker()
{
    static std::function<QString(QWidget *)> asker;
    return asker;
}

} // namespace tarvo::issues::ui::browse
