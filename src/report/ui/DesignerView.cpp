/*
 * Scales the page into the view in three zoom modes, waits for a click that places a new object,
 * and finds free places on a 1 mm grid. setPage and setZoom store their value and call apply,
 * which sets an equal horizontal and vertical scale; resizeEvent calls apply again in the two
 * fitting modes. placeNext holds two callbacks until a left click or Escape, and stopPlacing
 * resets the cursor and runs the done callback once. freePlace tries the visible part first, then
 * the whole area, and halves the size between rounds.
 */
#include "report/ui/DesignerView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarvo::report::ui {

namespace {

// The grey border around the sheet when it is fitted (mm), as much as the scene shows beside it.
constexpr double FitBorder = 10;
// The smallest object a free place is looked for (mm).
constexpr double SmallestWidth = 5;
constexpr double SmallestHeight = 3;
// What keeps objects placed apart (mm).
constexpr double Gap = 1;

// Scans whole millimetres, row by row from the top and left to right in each row, starting at the
// area's corner rounded up. It returns the first candidate that, widened by Gap on every side,
// meets none of `taken`.
std::optional<QRectF> placeIn(QSizeF size, const QRectF &area, const std::vector<QRectF> &taken)
{
    const double left = std::ceil(area.left());
    const double top = std::ceil(area.top());
    // The 1e-9 tolerance lets a size that exactly fills the area still fit when floating-point
    // rounding makes it a little larger.
    for (double y = top; y + size.height() <= area.bottom() + 1e-9; y += 1) {
        for (double x = left; x + size.width() <= area.right() + 1e-9; x += 1) {
            const QRectF candidate(QPointF(x, y), size);
            const QRectF spaced = candidate.adjusted(-Gap, -Gap, Gap, Gap);
            const auto blocked = std::find_if(taken.begin(), taken.end(), [&spaced](const QRectF &other) {
                // A line has no height, and its place still counts.
                return spaced.intersects(other.normalized().adjusted(0, 0, 1e-3, 1e-3));
            });
            if (blocked == taken.end())
                return candidate;
            // Past the object in the way at once.
            x = std::max(x, std::ceil(blocked->normalized().right() + Gap) - 1);
        }
    }
    return std::nullopt;
}

} // namespace

DesignerView::DesignerView(QGraphicsScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void DesignerView::setPage(const QRectF &page)
{
    m_page = page;
    apply();
}

void DesignerView::setZoom(DesignerZoom zoom)
{
    m_zoom = zoom;
    apply();
}

double DesignerView::pixelsPerMm() const
{
    // m11 is the horizontal scale; apply always sets equal scales, so it serves for both
    // directions.
    return transform().m11();
}

QRectF DesignerView::visibleRect() const
{
    return mapToScene(viewport()->rect()).boundingRect();
}

void DesignerView::placeNext(std::function<void(QPointF)> place, std::function<void()> done)
{
    // A wait that is still running is ended first, and its done callback runs before the new wait
    // begins.
    stopPlacing();
    m_place = std::move(place);
    m_placed = std::move(done);
    viewport()->setCursor(Qt::CrossCursor);
    // Focus lets keyPressEvent receive Escape.
    setFocus(Qt::OtherFocusReason);
}

void DesignerView::stopPlacing()
{
    if (!m_place)
        return;
    m_place = nullptr;
    viewport()->unsetCursor();
    // m_placed is cleared before done runs, so a done that calls stopPlacing again does not run
    // twice.
    if (const auto done = std::exchange(m_placed, nullptr))
        done();
}

void DesignerView::mousePressEvent(QMouseEvent *event)
{
    // The click that places a new object selects or drags nothing under it.
    if (m_place && event->button() == Qt::LeftButton) {
        // The callback is copied because stopPlacing clears m_place; done therefore runs before
        // place gets the point.
        const auto place = m_place;
        const QPointF at = mapToScene(event->position().toPoint());
        stopPlacing();
        place(at);
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    if (m_place && event->key() == Qt::Key_Escape) {
        stopPlacing();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // The Actual scale depends only on the screen's resolution, not on the view's size.
    if (m_zoom != DesignerZoom::Actual)
        apply();
}

void DesignerView::apply()
{
    // Before any page is set there is nothing to fit, and the transform stays as it is.
    if (m_page.isEmpty())
        return;
    const QRectF bordered = m_page.adjusted(-FitBorder, -FitBorder, FitBorder, FitBorder);
    const QSizeF room = viewport()->size();
    double scale = 1;
    switch (m_zoom) {
    case DesignerZoom::FitPage:
        // Example: a 800×600 px viewport and an A4 sheet bordered to 230×317 mm give min(3.48,
        // 1.89), so 1.89 px per mm.
        scale = std::min(room.width() / bordered.width(), room.height() / bordered.height());
        break;
    case DesignerZoom::FitWidth:
        // The vertical scroll bar takes its room once the page is taller than the view.
        scale = (room.width() -
                 (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width())) /
                bordered.width();
        break;
    case DesignerZoom::Actual: {
        const QScreen *shown = screen();
        const double dpi = shown ? shown->logicalDotsPerInchX() : 96;
        // Example: 96 dpi gives 96 / 25.4 ≈ 3.78 px per mm.
        scale = dpi / 25.4;
        break;
    }
    }
    // The lower bound keeps the scale positive, even for a very small viewport.
    scale = std::max(0.05, scale);
    setTransform(QTransform::fromScale(scale, scale));
    if (m_zoom == DesignerZoom::FitPage)
        centerOn(m_page.center());
}

std::optional<QRectF> freePlace(QSizeF size, const QRectF &area, const QRectF &preferred,
                                const std::vector<QRectF> &taken)
{
    const QRectF inView = preferred.intersected(area);
    for (;;) {
        if (!inView.isEmpty())
            if (auto place = placeIn(size, inView, taken))
                return place;
        if (auto place = placeIn(size, area, taken))
            return place;
        // The loop ends after the smallest size, 5×3 mm, has been tried and has failed.
        if (size.width() <= SmallestWidth && size.height() <= SmallestHeight)
            return std::nullopt;
        // Example: 80×8 becomes 40×4, then 20×3 (round(2) is raised to the 3 mm minimum), then
        // 10×3, then 5×3.
        size = QSizeF(std::max(SmallestWidth, std::round(size.width() / 2)),
                      std::max(SmallestHeight, std::round(size.height() / 2)));
    }
}

} // namespace tarvo::report::ui
