/*
 * Keeps the tagged rows in one vector sorted by (id, second, third) with no repeats, and every
 * member relies on that. Lookups use binary search, single changes insert where lower_bound
 * points, and bulk additions sort once and then merge. ids and members walk that order to list
 * each ID, or each key prefix, once without sorting again. tagAll rebuilds the queue from the
 * pages handed over, and countText puts its size into words.
 */
#include "listext/TagQueue.h"

#include <algorithm>
#include <iterator>

namespace tarvo::listext {

bool TagQueue::contains(const Tag &tag) const
{
    return std::binary_search(m_tags.begin(), m_tags.end(), tag);
}

void TagQueue::add(const Tag &tag)
{
    // Inserting at the lower bound keeps the order, and a tag already there is not added a second
    // time.
    const auto at = std::lower_bound(m_tags.begin(), m_tags.end(), tag);
    if (at == m_tags.end() || *at != tag)
        m_tags.insert(at, tag);
}

void TagQueue::addAll(const std::vector<qint64> &ids)
{
    // Sorted as plain numbers, then joined to the tags there are: a search hands over tens of
    // thousands of hits, most often to an empty queue.
    std::vector<qint64> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Repeated IDs are dropped first, so both sides of the union are sorted and unique and
    // set_union yields each tag once.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<Tag> tags;
    tags.reserve(sorted.size());
    // Tag{id} leaves the further values 0, so a row already tagged with further values is a
    // different tag and stays beside these.
    for (qint64 id : sorted)
        tags.push_back(Tag{id});
    if (m_tags.empty()) {
        m_tags = std::move(tags);
        return;
    }
    std::vector<Tag> joined;
    joined.reserve(m_tags.size() + tags.size());
    std::set_union(m_tags.begin(), m_tags.end(), tags.begin(), tags.end(), std::back_inserter(joined));
    m_tags = std::move(joined);
}

void TagQueue::addAll(const std::vector<Tag> &tags)
{
    // A search's hits come sorted, each once, most often to an empty queue: they are the queue.
    if (m_tags.empty() && std::adjacent_find(tags.begin(), tags.end(), [](const Tag &a, const Tag &b) {
                              return !(a < b);
                          }) == tags.end()) {
        m_tags = tags;
        return;
    }
    m_tags.insert(m_tags.end(), tags.begin(), tags.end());
    std::sort(m_tags.begin(), m_tags.end());
    m_tags.erase(std::unique(m_tags.begin(), m_tags.end()), m_tags.end());
}

bool TagQueue::toggle(const Tag &tag)
{
    const auto at = std::lower_bound(m_tags.begin(), m_tags.end(), tag);
    if (at != m_tags.end() && *at == tag) {
        m_tags.erase(at);
        return false;
    }
    m_tags.insert(at, tag);
    return true;
}

std::vector<qint64> TagQueue::ids() const
{
    std::vector<qint64> ids;
    ids.reserve(m_tags.size());
    // Tags of one ID lie side by side because they sort by id first, so checking the last ID
    // pushed is enough: (4,1,0), (4,2,0), (7,0,0) give 4 and 7.
    for (const Tag &tag : m_tags)
        if (ids.empty() || ids.back() != tag.id)
            ids.push_back(tag.id);
    return ids;
}

Result<void> TagQueue::tagAll(const std::function<Result<std::vector<Tag>>()> &nextPage)
{
    // Cleared before the first page, so a failure on that page leaves the queue empty.
    m_tags.clear();
    Result<void> outcome;
    for (;;) {
        auto page = nextPage();
        if (!page) {
            outcome = page.error();
            break;
        }
        if (page->empty())
            break;
        m_tags.insert(m_tags.end(), page->begin(), page->end());
    }
    // Sorting runs on the error path too, so the pages already read still leave the queue ordered
    // and unique.
    std::sort(m_tags.begin(), m_tags.end());
    m_tags.erase(std::unique(m_tags.begin(), m_tags.end()), m_tags.end());
    return outcome;
}

Result<void> TagQueue::tagAll(const std::function<Result<std::vector<qint64>>()> &nextPage)
{
    return tagAll([&]() -> Result<std::vector<Tag>> {
        auto page = nextPage();
        if (!page)
            return page.error();
        std::vector<Tag> tags;
        tags.reserve(page->size());
        for (qint64 id : *page)
            tags.push_back(Tag{id});
        return tags;
    });
}

std::shared_ptr<const std::vector<qint64>> TagQueue::members(int width) const
{
    if (width <= 1)
        return std::make_shared<const std::vector<qint64>>(ids());
    // The tags are sorted by their values: a member repeats only where a value beyond the width
    // differs, which the queue's rows never have.
    auto out = std::make_shared<std::vector<qint64>>();
    out->reserve(m_tags.size() * size_t(width));
    for (const Tag &t : m_tags) {
        const qint64 values[3] = {t.id, t.second, t.third};
        // Only the member just written can match, because equal prefixes are adjacent in sorted
        // order: with width 2, (5,1,7) and (5,1,9) both give the member 5,1, and it is written
        // once.
        if (!out->empty() && std::equal(values, values + width, out->end() - width))
            continue;
        out->insert(out->end(), values, values + width);
    }
    return out;
}

QString TagQueue::countText(const std::function<QString(const QString &)> &translate) const
{
    return countText(size(), translate);
}

QString TagQueue::countText(int n, const std::function<QString(const QString &)> &translate)
{
    // With no tags the text is empty rather than "0 records marked."; one tag takes the singular
    // word.
    if (n == 0)
        return QString();
    return QString::number(n) + u' ' +
           translate(n == 1 ? QStringLiteral("record") : QStringLiteral("records")) + u' ' +
           translate(QStringLiteral("marked."));
}

} // namespace tarvo::listext
