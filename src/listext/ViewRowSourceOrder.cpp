#include "listext/ViewFilter.h"
#include "listext/ViewRowSource.h"
#include "platform/data/OrderIndex.h"
#include "platform/data/Session.h"
#include "platform/data/Store.h"
#include "platform/data/expr/Expression.h"

#include <algorithm>
#include <utility>

// The order and the filters of a view's rows, and a copy of them that reads fewer fields.

namespace tarvo::listext {

Result<std::pair<std::vector<data::KeyComponent>, bool>>
ViewRowSource::orderOf(const std::vector<SortKey> &keys) const
{
    const data::RecordLayout &l = m_file.layout();
    std::vector<data::KeyComponent> order;
    bool caseInsensitive = false;
    for (const SortKey &key : keys) {
        QString name = m_orderFields.value(key.field.toUpper(), key.field);
        if (const int colon = name.indexOf(QLatin1Char(':')); colon >= 0)
            name = name.mid(colon + 1);
        if (l.fieldIndex(name) < 0)
            return makeError(1, QStringLiteral("The list cannot be ordered by %1.").arg(key.field));
        order.push_back(data::KeyComponent{name, key.descending});
        caseInsensitive = caseInsensitive || key.caseInsensitive;
    }
    // Rows with equal sort values follow in the list's own key order: its components end the
    // order (the view breaks any remaining ties by row, so no row is lost between pages).
    if (const int k = l.keyIndex(m_keyName); k >= 0 && l.key(k).unique)
        for (const data::KeyComponent &c : l.key(k).components)
            if (std::none_of(order.begin(), order.end(), [&](const data::KeyComponent &o) {
                    return o.field.compare(c.field, Qt::CaseInsensitive) == 0;
                }))
                order.push_back(c);
    return std::pair{order, caseInsensitive};
}

Result<void> ViewRowSource::setOrder(const std::vector<SortKey> &keys)
{
    const data::RecordLayout &l = m_file.layout();
    m_keepSorted = false;
    if (keys.empty()) {
        const int k = l.keyIndex(m_keyName);
        if (k >= 0)
            m_view->setOrder(l.key(k).components, l.key(k).caseInsensitive);
        return {};
    }
    auto order = orderOf(keys);
    if (!order)
        return order.error();
    m_view->setOrder(order->first, order->second);
    m_keepSorted = !keyServes(order->first, order->second);
    return {};
}

RowSource::SortJob ViewRowSource::sortJob(const std::vector<SortKey> &keys)
{
    if (keys.empty() || m_inMemory || !m_view->readsElsewhere())
        return {};
    auto order = orderOf(keys);
    if (!order || keyServes(order->first, order->second))
        return {};
    data::View view = *m_view;
    view.setOrder(order->first, order->second);
    return jobOf(view);
}

RowSource::SortJob ViewRowSource::idsJob()
{
    if (!idsReadElsewhere())
        return {};
    return jobOf(*m_view);
}

bool ViewRowSource::listIndexServes(const data::View &view) const
{
    // Under a filter too large for this thread the ids are the list: its ends are read by them.
    if (m_largeSets)
        return false;
    const data::RecordLayout &l = m_file.layout();
    std::vector<std::pair<int, bool>> terms;
    for (const data::KeyComponent &c : view.order())
        terms.push_back({l.fieldIndex(c.field), c.descending});
    return !data::OrderIndex::listIndexFor(l, terms, view.caseInsensitive()).isEmpty();
}

RowSource::SortJob ViewRowSource::jobOf(const data::View &view)
{
    // A list index in the order gives the first page at once.
    if (listIndexServes(view))
        return {};
    // The job takes the mark its ids stand for on its own connection: nothing is read here.
    auto begun = m_view->beginWriteMark();
    if (!begun)
        return {};
    data::View::IdsJob job = view.rowIdsJob();
    SortJob sort;
    sort.run = std::move(job.run);
    sort.selection = view.selectionKey();
    sort.before = begun->mark;
    sort.commits = std::move(job.commits);
    return sort;
}

std::function<void()> ViewRowSource::readyJob() const
{
    if (m_inMemory || !m_view->readsElsewhere())
        return {};
    return m_view->warmJob();
}

bool ViewRowSource::keyServes(const std::vector<data::KeyComponent> &order, bool caseInsensitive) const
{
    // The key's components must start with the order's, all in the key's direction or all
    // reversed (an index reads either way), under the same letter case for texts.
    const data::RecordLayout &l = m_file.layout();
    const bool text = std::any_of(order.begin(), order.end(), [&](const data::KeyComponent &c) {
        return l.fieldIndex(c.field) >= 0 && l.isText(l.fieldIndex(c.field));
    });
    for (int k = 0; k < l.keyCount(); ++k) {
        const data::KeyDecl &key = l.key(k);
        if (key.dynamic || key.components.size() < order.size() ||
            (text && key.caseInsensitive != caseInsensitive))
            continue;
        bool same = true;
        bool flipped = true;
        for (size_t i = 0; i < order.size(); ++i) {
            const data::KeyComponent &c = key.components[i];
            const bool field = l.fieldIndex(c.field) == l.fieldIndex(order[i].field);
            same = same && field && c.descending == order[i].descending;
            flipped = flipped && field && c.descending != order[i].descending;
        }
        if (same || flipped)
            return true;
    }
    return false;
}

Result<void> ViewRowSource::setBaseFilter(const QString &expression)
{
    m_baseFilter = expression.trimmed();
    return applyFilters();
}

Result<void> ViewRowSource::setFilter(const QString &expression)
{
    const QString previous = m_filter;
    m_filter = expression.trimmed();
    auto r = applyFilters();
    if (!r) {
        m_filter = previous;
        (void)applyFilters();
    }
    return r;
}

QString ViewRowSource::joinedFilter() const
{
    QStringList parts;
    for (const QString &p : {m_baseFilter, m_filter})
        if (!p.isEmpty())
            parts << QLatin1Char('(') + p + QLatin1Char(')');
    return parts.join(QStringLiteral(" AND "));
}

Result<void> ViewRowSource::applyFilters()
{
    m_inMemory = false;
    auto inMemory = setViewFilter(*m_view, joinedFilter(), m_names);
    if (!inMemory)
        return inMemory.error();
    m_inMemory = *inMemory;
    qint64 values = 0;
    for (const data::ValueSet &set : m_view->filter().sets)
        values += set.numbers ? qint64(set.numbers->size()) : set.json.size() / 2;
    m_largeSets = values >= kLargeSet;
    return {};
}

core::ReportRows ViewRowSource::reportRows() const
{
    core::ReportRows rows;
    rows.file = m_file.layout().label();
    rows.order = m_view->order();
    rows.caseInsensitive = m_view->caseInsensitive();
    rows.filter = joinedFilter();
    rows.names = m_names;
    return rows;
}

std::unique_ptr<RowSource> ViewRowSource::narrowed(const QStringList &fields) const
{
    const data::RecordLayout &l = m_file.layout();
    auto copy = std::make_unique<ViewRowSource>(m_file, m_keyName);
    copy->m_task = m_task;
    copy->m_fields.clear();
    for (const QString &name : fields) {
        const int f = l.fieldIndex(name);
        if (f < 0)
            return nullptr;
        copy->m_fields << l.fullFieldName(f);
        copy->m_fieldIndexes.push_back(f);
    }
    if (copy->m_fieldIndexes.empty())
        return nullptr;
    // The view's order and range as they are; the filters again, so that a predicate reads the
    // copy's own names.
    copy->m_view = std::make_unique<data::View>(*m_view);
    copy->m_names = m_names;
    copy->m_orderFields = m_orderFields;
    copy->m_baseFilter = m_baseFilter;
    copy->m_filter = m_filter;
    if (!copy->applyFilters())
        return nullptr;
    copy->m_keepSorted = m_keepSorted;
    if (!copy->m_inMemory)
        copy->m_view->setColumns(copy->m_fields);
    return copy;
}

std::shared_ptr<RowSource> ViewRowSource::pageReader() const
{
    if (!m_view->isValid() || (!m_inMemory && !m_view->readsElsewhere()))
        return nullptr;
    // The copy reads through a session of its own, which it holds: the list's goes with the
    // window's context, also while the copy still reads. The view is copied as it is (its filter's
    // value sets are made again on the reader's connection as it reads).
    const data::TaskSession task(m_file);
    data::FileManager &file = task.file(m_file);
    auto copy = std::make_shared<ViewRowSource>(file, m_keyName);
    copy->m_task = task;
    copy->m_view = std::make_unique<data::View>(*m_view, file);
    copy->m_fields = m_fields;
    copy->m_fieldIndexes = m_fieldIndexes;
    copy->m_names = m_names;
    copy->m_orderFields = m_orderFields;
    copy->m_baseFilter = m_baseFilter;
    copy->m_filter = m_filter;
    copy->m_keepSorted = m_keepSorted;
    copy->m_largeSets = m_largeSets;
    // A filter that runs in memory tests the records the copy reads with names of its own.
    if (m_inMemory && !copy->applyFilters())
        return nullptr;
    return copy;
}

std::unique_ptr<data::StatementStop> ViewRowSource::statementStop(WorkerStop &stop)
{
    auto conn = m_file.connection();
    if (!conn)
        return nullptr;
    return std::make_unique<data::StatementStop>(stop, **conn);
}

Result<RowSource::BegunMark> ViewRowSource::beginMark()
{
    auto begun = m_view->beginWriteMark();
    if (!begun)
        return begun.error();
    return BegunMark{begun->mark, begun->commitsThere};
}

Result<WriteMark> ViewRowSource::finishMark(const BegunMark &begun)
{
    return m_view->finishWriteMark({begun.mark, begun.finishedThere});
}

} // namespace tarvo::listext
