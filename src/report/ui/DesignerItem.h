#pragma once

#include "report/ReportLayout.h"

#include <QGraphicsRectItem>

#include <functional>

namespace tarvo::report::ui {

// One object of a layout on the designer's page, in millimetres: dragged to move it, dragged at
// its lower right corner to resize it, both on the 1 mm grid. `offset` is where the object's
// coordinates start on the page (a label's corner).
class DesignerItem final : public QGraphicsRectItem {
  public:
    // The object's new rectangle (in its own coordinates) after the user moved or resized it.
    using Changed = std::function<void(DesignerItem *item, const QRectF &rect)>;

    DesignerItem(const LayoutObject &object, QPointF offset, Changed changed);

    // Shows the object as the layout now holds it.
    void show(const LayoutObject &object);
    // The rectangle in the object's coordinates.
    QRectF objectRect() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

  protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

  private:
    bool nearCorner(QPointF local) const;

    LayoutObject m_object;
    QPointF m_offset;
    Changed m_changed;
    bool m_resizing = false;
};

} // namespace tarvo::report::ui
