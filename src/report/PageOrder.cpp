#include "report/PageOrder.h"

#include <QHash>

#include <algorithm>

namespace tarvo::report {

namespace {

// Where a block starts on the page.
QPointF blockCorner(const PageBlock &block)
{
    if (block.item != nullptr) {
        return block.item->rect.topLeft();
    }
    QPointF corner = block.cells.front()->rect.topLeft();
    for (const PageItem *cell : block.cells) {
        corner.setX(std::min(corner.x(), cell->rect.left()));
        corner.setY(std::min(corner.y(), cell->rect.top()));
    }
    return corner;
}

} // namespace

std::vector<PageBlock> readingOrder(const ReportPage &page)
{
    std::vector<PageBlock> blocks;
    QHash<QString, std::size_t> tableBlock;
    for (const PageItem &item : page.items) {
        if (item.kind != PageItem::Kind::Cell) {
            blocks.push_back({&item, {}});
            continue;
        }
        // The rows of two tables filled together alternate among the items; each table is one block.
        auto found = tableBlock.constFind(item.table);
        if (found == tableBlock.constEnd()) {
            found = tableBlock.insert(item.table, blocks.size());
            blocks.push_back({nullptr, {}});
        }
        blocks[*found].cells.push_back(&item);
    }
    // Positions in thousandths of a millimetre: what lies closer than that is at the same place.
    struct Corner {
        qint64 y;
        qint64 x;
        std::size_t index;
    };
    std::vector<Corner> corners;
    corners.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const QPointF corner = blockCorner(blocks[i]);
        corners.push_back({qRound64(corner.y() * 1000), qRound64(corner.x() * 1000), i});
    }
    std::stable_sort(corners.begin(), corners.end(),
                     [](const Corner &a, const Corner &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<PageBlock> ordered;
    ordered.reserve(blocks.size());
    for (const Corner &corner : corners) {
        ordered.push_back(std::move(blocks[corner.index]));
    }
    return ordered;
}

} // namespace tarvo::report
