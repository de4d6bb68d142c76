/*
 * Shows one layout object in the designer's scene, where one unit is a millimetre. The item's rect
 * starts at (0,0) with the object's size, and its position is the object's corner plus the offset.
 * itemChange snaps each move to whole millimetres in the object's own coordinates. A left press
 * near the lower right corner switches the item to resizing, so that move events set its size
 * instead of moving it. On release, the changed callback receives the new rectangle only if it
 * differs from the object last shown. paint draws a preview of the object's kind, then a frame
 * that marks selection.
 */
#include "report/ui/DesignerItem.h"

#include "report/PageRenderer.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTextDocument>

#include <cmath>

namespace tarvo::report::ui {

namespace {

// Where a drag at the corner resizes instead of moving (mm).
constexpr double CornerSize = 2.5;
// Texts are drawn at a tenth of a millimetre, so that fonts keep their size on the mm scale.
constexpr double TextScale = 10;
// Millimetres per typographic point, which is 1/72 inch.
constexpr double MmPerPoint = 25.4 / 72;

double snap(double mm)
{
    // Rounds to the nearest whole millimetre, halves away from zero: 12.4 gives 12 and 12.5 gives
    // 13.
    return std::round(mm);
}

QFont fontOf(const TextFont &face)
{
    QFont font(face.family);
    // The size is in pixels of the painter's scaled-down space, i.e. tenths of a mm, with at least
    // 1. For example, 10 pt gives 10 × 0.3528 × 10 = 35.3, which rounds to 35 (3.5 mm).
    font.setPixelSize(std::max(1, int(face.pointSize * MmPerPoint * TextScale + 0.5)));
    font.setBold(face.bold);
    font.setItalic(face.italic);
    return font;
}

void drawText(QPainter *painter, const QRectF &rect, const QString &text, const TextFont &font, HAlign align)
{
    // save/restore keeps the scale, font and pen from reaching the frame drawn after it in paint.
    painter->save();
    painter->scale(1 / TextScale, 1 / TextScale);
    painter->setFont(fontOf(font));
    painter->setPen(Qt::black);
    // The rect is scaled up by the same factor the painter scaled down, so the text lands on the
    // object's millimetres.
    const QRectF scaled(rect.topLeft() * TextScale, rect.size() * TextScale);
    painter->drawText(scaled, int(alignmentOf(align) | Qt::AlignTop | Qt::TextWordWrap), text);
    painter->restore();
}

// HTML laid out as the print lays it out: in the object's width, cut at its bottom.
void drawHtml(QPainter *painter, const QRectF &rect, const QString &html, const TextFont &font)
{
    painter->save();
    painter->scale(1 / TextScale, 1 / TextScale);
    QTextDocument document;
    document.setDefaultFont(fontOf(font));
    document.setHtml(html);
    // The width is set before drawing so lines wrap at the object's width. The clip rect given to
    // drawContents cuts the text at the object's bottom.
    document.setTextWidth(rect.width() * TextScale);
    painter->translate(rect.topLeft() * TextScale);
    document.drawContents(painter, QRectF(QPointF(0, 0), rect.size() * TextScale));
    painter->restore();
}

} // namespace

DesignerItem::DesignerItem(const LayoutObject &object, QPointF offset, Changed changed)
    : m_offset(offset), m_changed(std::move(changed))
{
    // ItemSendsGeometryChanges is what routes position changes through itemChange for the snap.
    // Hover events let the cursor change near the corner.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    show(object);
}

void DesignerItem::show(const LayoutObject &object)
{
    m_object = object;
    // The bounding rect may change, and QGraphicsItem requires this call before it does.
    prepareGeometryChange();
    setRect(QRectF(QPointF(0, 0), object.rect.size()));
    // The position passes through itemChange, so a stored corner of 10.4 mm shows at 10 mm.
    setPos(object.rect.topLeft() + m_offset);
    update();
}

QRectF DesignerItem::objectRect() const
{
    return QRectF(pos() - m_offset, rect().size());
}

QVariant DesignerItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Snapped relative to the offset, so the grid lines up with the label's corner. For example,
    // with offset 5.5 a move to 17.3 gives 11.8, which snaps to 12 and is placed at 17.5.
    if (change == ItemPositionChange) {
        const QPointF p = value.toPointF() - m_offset;
        return QPointF(snap(p.x()), snap(p.y())) + m_offset;
    }
    return QGraphicsRectItem::itemChange(change, value);
}

bool DesignerItem::nearCorner(QPointF local) const
{
    const QPointF corner = rect().bottomRight();
    // A square 2.5 mm either side of the lower right corner, in item coordinates.
    return std::abs(local.x() - corner.x()) <= CornerSize && std::abs(local.y() - corner.y()) <= CornerSize;
}

void DesignerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(nearCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void DesignerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class still gets the press so that selection works during a resize too.
    m_resizing = event->button() == Qt::LeftButton && nearCorner(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    prepareGeometryChange();
    // The mouse position in item coordinates becomes the new lower right corner while the top left
    // stays put. Each side is snapped and kept at least 1 mm; for example, (23.6, 7.2) gives 24 ×
    // 7.
    setRect(QRectF(0, 0, std::max(1.0, snap(event->pos().x())), std::max(1.0, snap(event->pos().y()))));
}

void DesignerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    // The flag is cleared after the base release so that the next press decides afresh.
    m_resizing = false;
    // A click without a drag reports nothing. m_object keeps its old rect until show is called
    // again.
    if (objectRect() != m_object.rect && m_changed)
        m_changed(this, objectRect());
}

void DesignerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    const QRectF r = rect();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (m_object.kind) {
    case ObjectKind::Line:
        // Pen widths are in scene millimetres.
        painter->setPen(QPen(Qt::black, m_object.penWidth));
        painter->drawLine(r.topLeft(), r.bottomRight());
        break;
    case ObjectKind::Rect:
        painter->setPen(QPen(Qt::black, m_object.penWidth));
        painter->drawRect(r);
        break;
    case ObjectKind::Picture:
        // A picture is previewed as a grey cross with its text centred over it.
        painter->setPen(QPen(Qt::gray, 0.2));
        painter->drawLine(r.topLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomLeft());
        drawText(painter, r, m_object.text, m_object.font, HAlign::Center);
        break;
    case ObjectKind::Table: {
        double x = 0;
        // With no widths there is one column as wide as the object; otherwise there is one column
        // per width.
        const qsizetype columns = std::max<qsizetype>(m_object.widths.size(), 1);
        for (qsizetype c = 0; c < columns; ++c) {
            const double w = c < m_object.widths.size() ? m_object.widths[c] : r.width();
            const QRectF header(x, 0, w, m_object.rowHeight);
            const QRectF cell(x, m_object.rowHeight, w, m_object.rowHeight);
            TextFont bold = m_object.font;
            bold.bold = true;
            // value(c) gives an empty caption for a column with no header or cell text.
            drawText(painter, header, m_object.header.value(c), bold, HAlign::Left);
            drawText(painter, cell, m_object.cells.value(c), m_object.font, HAlign::Left);
            painter->setPen(QPen(Qt::lightGray, 0.2));
            painter->drawLine(QPointF(x, 0), QPointF(x, r.height()));
            x += w;
        }
        // The separator runs under the header row, across the full width.
        painter->drawLine(QPointF(0, m_object.rowHeight), QPointF(r.width(), m_object.rowHeight));
        break;
    }
    case ObjectKind::Text:
        drawText(painter, r, m_object.text, m_object.font, m_object.align);
        break;
    case ObjectKind::Html:
        drawHtml(painter, r, m_object.text, m_object.font);
        break;
    }
    // Selected: solid blue 0.4 mm. Otherwise: dashed grey 0.2 mm.
    QPen frame(isSelected() ? QColor(0, 90, 200) : QColor(160, 160, 160), isSelected() ? 0.4 : 0.2);
    frame.setStyle(isSelected() ? Qt::SolidLine : Qt::DashLine);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    if (isSelected()) {
        painter->setBrush(QColor(0, 90, 200));
        // A filled 1.5 mm square inside the corner, within the 2.5 mm area that starts a resize.
        painter->drawRect(QRectF(r.bottomRight() - QPointF(1.5, 1.5), QSizeF(1.5, 1.5)));
    }
}

} // namespace tarvo::report::ui
