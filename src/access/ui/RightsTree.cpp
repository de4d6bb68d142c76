/*
 * Shows the user's granted and denied controls as a three-level tree of procedure, control type
 * and control, built by fill from the repository's procedure and resource lists. Each line keeps
 * its level and resource id in item data; headings carry id 0, which keeps the toggle button
 * disabled and toggle inert on them. Toggle, grant all, deny all and copy change the UserAccount
 * passed in, which the tree refers to and does not own. All of them except toggle rebuild the tree
 * by calling fill again.
 */
#include "access/ui/RightsTree.h"

#include "access/AccessMessages.h"
#include "access/AccessSession.h"
#include "access/UserAccount.h"
#include "access/ui/ResUserCopy.h"
#include "platform/runtime/Translator.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace tarvo::access {

RightsTree::RightsTree(UserAccount &account, QWidget *parent)
    : QWidget(parent), m_account(account), m_tree(new QTreeWidget(this)),
      m_toggle(new QPushButton(QStringLiteral("Zugriff erlauben / entziehen"), this))
{
    setObjectName(QStringLiteral("RightsTab"));
    m_tree->setObjectName(QStringLiteral("RightsTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_toggle->setObjectName(QStringLiteral("Toggle"));
    m_toggle->setEnabled(false);
    auto *all = new QPushButton(QStringLiteral("Jeden Zugriff erlauben"), this);
    all->setObjectName(QStringLiteral("GrantAll"));
    auto *none = new QPushButton(QStringLiteral("Jeden Zugriff entziehen"), this);
    none->setObjectName(QStringLiteral("DenyAll"));
    auto *copy = new QPushButton(QStringLiteral("Zugriffsrechte von anderem Benutzer übernehmen"), this);
    copy->setObjectName(QStringLiteral("CopyRights"));
    connect(m_toggle, &QPushButton::clicked, this, &RightsTree::toggle);
    connect(all, &QPushButton::clicked, this, &RightsTree::grantAll);
    connect(none, &QPushButton::clicked, this, &RightsTree::denyAll);
    connect(copy, &QPushButton::clicked, this, &RightsTree::copyFromUser);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &RightsTree::selectionChanged);
    // A double click toggles only where the button would, that is on a control line.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_toggle->isEnabled())
            toggle();
    });
    // Replaceable through setCopyChooser, so copyFromUser can run without the modal dialog.
    m_chooser = [this] { return ResUserCopy::choose(this); };
    // Two rows, so that the long German captions show whole at the form's usual width: the copy,
    // the longest, has the second row to itself.
    auto *buttons = new QGridLayout();
    buttons->addWidget(m_toggle, 0, 0);
    buttons->addWidget(all, 0, 1);
    buttons->addWidget(none, 0, 2);
    buttons->addWidget(copy, 1, 0, 1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);
}

QString RightsTree::groupName(const QString &type)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("BUTTON"), QStringLiteral("Schaltflächen")},
        {QStringLiteral("ITEM"), QStringLiteral("Menüeinträge")},
        {QStringLiteral("MENU"), QStringLiteral("Menüs")},
        {QStringLiteral("ENTRY"), QStringLiteral("Eingabefelder")},
        {QStringLiteral("CHECK"), QStringLiteral("Anwahl-Kästchen")},
        {QStringLiteral("RADIO"), QStringLiteral("Anwahl-Kästchen")},
        {QStringLiteral("GROUP"), QStringLiteral("Gruppen")},
        {QStringLiteral("TAB"), QStringLiteral("Karteikarten")},
        {QStringLiteral("PROMPT"), QStringLiteral("Eingabefeld-Beschriftungen")},
        {QStringLiteral("STRING"), QStringLiteral("Text-Darstellungen")},
        {QStringLiteral("RIGHTMOUSE"), QStringLiteral("Rechte Maustaste")}};
    // Case and surrounding blanks don't matter: " button " gives "Schaltflächen". CHECK and RADIO
    // share one heading, and an unknown type gives "".
    const auto found = names.find(type.trimmed().toUpper());
    return found == names.end() ? QString() : found->second;
}

QString RightsTree::hostText(const QString &description)
{
    // The host's security file describes its controls in English, a menu item after its menu
    // ("Browse: Customer"); the host's translator gives each part in the language it speaks.
    QStringList parts = description.split(QStringLiteral(": "));
    for (QString &part : parts)
        part = translated(part);
    return parts.join(QStringLiteral(": "));
}

void RightsTree::markLine(QTreeWidgetItem *line, bool granted) const
{
    line->setIcon(
        0, style()->standardIcon(granted ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical));
    // Keeps the state readable as text as well as by icon, for anything that reads item data
    // rather than pictures.
    line->setData(0, Qt::AccessibleDescriptionRole,
                  granted ? QStringLiteral("granted") : QStringLiteral("denied"));
}

void RightsTree::fill()
{
    // The cursor is restored on the error return as well as at the end, so the wait cursor never
    // outlives this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_tree->clear();
    auto repository = AccessSession::repository();
    auto procs = repository->procs();
    auto resources = repository->resources();
    // When either list fails, that list's error is shown (the procedures' error first) and the
    // tree stays empty.
    if (!procs || !resources) {
        QApplication::restoreOverrideCursor();
        AccessMessages::error(!procs ? procs.error() : resources.error());
        return;
    }
    std::map<QString, std::vector<ResourceRecord>> byProc;
    // Procedure names are matched trimmed and case-folded, so a resource filed under "Main " lands
    // under procedure "MAIN"; resources whose procedure is not in the procedure list are never
    // shown.
    for (const auto &r : *resources)
        byProc[r.proc.trimmed().toCaseFolded()].push_back(r);
    const QColor grey(0x80, 0x80, 0x80);
    for (const auto &proc : *procs) {
        auto *procLine = new QTreeWidgetItem(m_tree, {proc.proc});
        procLine->setData(0, LevelRole, ProcedureLine);
        // Id 0 marks a heading: selectionChanged and toggle treat it as nothing to switch.
        procLine->setData(0, ResourceRole, 0);
        procLine->setForeground(0, Qt::white);
        procLine->setBackground(0, QColor(0x00, 0x00, 0xFF));
        procLine->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
        auto controls = byProc[proc.proc.trimmed().toCaseFolded()];
        // Stable, so controls of one type keep the repository's order while the types are brought
        // together; a new group line starts each time the type differs from the previous
        // control's.
        std::stable_sort(controls.begin(), controls.end(),
                         [](const ResourceRecord &a, const ResourceRecord &b) { return a.typ < b.typ; });
        QTreeWidgetItem *group = nullptr;
        QString groupType;
        for (const auto &control : controls) {
            if (!group || control.typ != groupType) {
                // groupName's German heading goes through AccessSession::tr for the session's
                // language.
                group = new QTreeWidgetItem(procLine, {AccessSession::tr(groupName(control.typ))});
                group->setData(0, LevelRole, GroupLine);
                group->setData(0, ResourceRole, 0);
                group->setForeground(0, grey);
                group->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
                groupType = control.typ;
            }
            auto *line =
                new QTreeWidgetItem(group, {hostText(control.description), hostText(control.description2)});
            line->setData(0, LevelRole, ControlLine);
            line->setData(0, ResourceRole, control.resourceId);
            // The tooltip shows the raw resource name behind the translated description.
            line->setData(0, Qt::ToolTipRole, control.resource);
            line->setForeground(0, grey);
            markLine(line, m_account.isGranted(control.resourceId));
        }
    }
    m_tree->expandAll();
    m_tree->resizeColumnToContents(0);
    // The tree was cleared, so the toggle button is set again against whatever line is current
    // now.
    selectionChanged();
    QApplication::restoreOverrideCursor();
}

void RightsTree::selectionChanged()
{
    auto *line = m_tree->currentItem();
    m_toggle->setEnabled(line && line->data(0, ResourceRole).toInt() != 0);
}

void RightsTree::toggle()
{
    auto *line = m_tree->currentItem();
    // No current line, or a heading, gives 0 and the click does nothing.
    const qint32 id = line ? line->data(0, ResourceRole).toInt() : 0;
    if (id == 0)
        return;
    // Reads the account's state rather than the icon, so the account alone decides the new mark.
    const bool granted = !m_account.isGranted(id);
    m_account.setGranted(id, granted);
    markLine(line, granted);
}

void RightsTree::grantAll()
{
    if (!AccessMessages::ask(
            {QStringLiteral("Sind Sie sicher, dass Sie den Zugriff auf alle Bestandteile erlauben möchten?")},
            false))
        return;
    auto resources = AccessSession::repository()->resources();
    if (!resources) {
        AccessMessages::error(resources.error());
        return;
    }
    // Granting needs the whole catalogue, since every resource id gets a grant; denying below
    // needs none.
    m_account.grantAll(*resources);
    fill();
}

void RightsTree::denyAll()
{
    if (!AccessMessages::ask(
            {QStringLiteral(
                "Sind Sie sicher, dass Sie den Zugriff auf alle Bestandteile entziehen möchten?")},
            false))
        return;
    m_account.denyAll();
    fill();
}

void RightsTree::copyFromUser()
{
    // Without a chooser the code is blank and the copy is skipped, as on cancel.
    const QString code = m_chooser ? m_chooser() : QString();
    if (code.trimmed().isEmpty())
        return;
    // On failure the error is shown and the tree is not refilled.
    if (auto copied = m_account.copyRightsFrom(*AccessSession::repository(), code); !copied) {
        AccessMessages::error(copied.error());
        return;
    }
    fill();
}

} // namespace tarvo::access
