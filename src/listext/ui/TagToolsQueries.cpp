/*
 * Saved queries of a list's tag tools. chooseQuery offers the saved descriptions in a menu at the
 * cursor. makeQuery asks for a new query through a dialog or a test's asker, saves it, then
 * applies it. applyQuery looks a description up and keeps its filter in m_queryFilter, which the
 * declaration's applyFilter takes as the query's part of the list's filter. A filter the list
 * refuses is taken back, so the list keeps its previous query. Each change that succeeds ends with
 * showTitle.
 */
#include "listext/ViewRowSource.h"
#include "listext/ui/BrowseList.h"
#include "listext/ui/NewQueryDialog.h"
#include "listext/ui/TagTools.h"
#include "platform/query/SavedQueries.h"
#include "platform/runtime/Translator.h"
#include "platform/ui/WindowManager.h"

#include <QCursor>
#include <QMenu>

// The saved queries of a list's tools: chosen from a menu, made and saved, applied and voided.
namespace tarvo::listext::ui {

void TagTools::chooseQuery()
{
    // Read anew on each call, so the menu shows what the data folder holds now.
    const query::SavedQueries queries(m_declaration.dataFolder, m_declaration.queryKey);
    const std::vector<query::SavedQuery> saved = queries.list();
    // Without saved queries the user makes the first one; the menu offers a new one below the others.
    if (saved.empty()) {
        makeQuery();
        return;
    }
    QMenu menu;
    for (const query::SavedQuery &q : saved)
        menu.addAction(q.description);
    menu.addSeparator();
    QAction *newQuery = menu.addAction(translated("New Query..."));
    // Blocks until the user picks; a dismissed menu gives null and nothing happens.
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen == newQuery)
        makeQuery();
    else if (chosen)
        if (auto r = applyQuery(chosen->text()); !r)
            showError(r.error());
}

namespace {

std::function<std::optional<query::SavedQuery>(QWidget *)> &queryAsker()
{
    // A function-local static, so setQueryAsker and every askQuery share one asker; it is empty
    // until a test sets one.
    static std::function<std::optional<query::SavedQuery>(QWidget *)> asker;
    return asker;
}

std::optional<query::SavedQuery> askQuery(QWidget *parent, const QString &example,
                                          const data::expr::NameResolver &names)
{
    // A set asker takes the dialog's place entirely; the example and the names are not used then.
    if (queryAsker())
        return queryAsker()(parent);
    // The dialog checks each typed filter against the source's field names through filterFault.
    NewQueryDialog dialog(parent, example, [&names](const QString &filter) {
        return query::SavedQueries::filterFault(filter, names);
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.query();
}

} // namespace

void TagTools::setQueryAsker(std::function<std::optional<query::SavedQuery>(QWidget *parent)> asker)
{
    queryAsker() = std::move(asker);
}

QString TagTools::queryExample() const
{
    // A value the list shows now, so that the example finds something; without one, no example.
    if (m_declaration.queryExampleField.isEmpty())
        return {};
    // Example: field BUG:Status with the current value " O'Pen " gives BUG:Status = 'O''Pen'.
    const QString value = m_list.currentValue(m_declaration.queryExampleField).toString().trimmed();
    if (value.isEmpty())
        return {};
    QString quoted = value;
    // Doubling each quote keeps the value one quoted literal.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return m_declaration.queryExampleField + QStringLiteral(" = '") + quoted + QLatin1Char('\'');
}

void TagTools::makeQuery()
{
    const std::optional<query::SavedQuery> asked =
        askQuery(m_window.window(), queryExample(), m_declaration.source->names());
    if (!asked)
        return;
    query::SavedQueries queries(m_declaration.dataFolder, m_declaration.queryKey);
    // Nothing is applied when the save fails.
    if (auto saved = queries.save(*asked, m_declaration.source->names()); !saved) {
        showError(saved.error());
        return;
    }
    // Applied by its description, so choose finds the entry just saved.
    if (auto r = applyQuery(asked->description); !r)
        showError(r.error());
}

Result<void> TagTools::applyQuery(const QString &description)
{
    // A blank description changes nothing and counts as success.
    if (description.trimmed().isEmpty())
        return {};
    const query::SavedQueries queries(m_declaration.dataFolder, m_declaration.queryKey);
    auto chosen = queries.choose(description, m_declaration.source->names());
    if (!chosen)
        return chosen.error();
    // The previous filter is kept so that a refused one can be put back.
    const QString previous = std::exchange(m_queryFilter, chosen->filter.trimmed());
    if (auto r = m_declaration.applyFilter(); !r) {
        m_queryFilter = previous;
        (void)m_declaration.applyFilter();
        return r;
    }
    // The description changes only once the filter is accepted, so the title names only a query
    // that is applied.
    m_queryDescription = chosen->description;
    m_declaration.reload();
    showTitle();
    return {};
}

void TagTools::voidQuery()
{
    m_queryFilter.clear();
    m_queryDescription.clear();
    m_declaration.reload();
    showTitle();
}

} // namespace tarvo::listext::ui
