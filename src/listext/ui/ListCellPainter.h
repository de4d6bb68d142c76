#pragma once

#include "listext/ui/BrowseListModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

namespace tarvo::listext::ui {

// Paints the cells of a list over a BrowseListModel as the style's item delegate would, with far
// less work per cell: one question to the model per cell, the font's metrics and text widths kept,
// and the text laid out once, elided only when it does not fit. The cell with the focus frame and
// anything this painter does not draw itself go to the style.
class ListCellPainter final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit ListCellPainter(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

  private:
    // The view's font and its bold variant, with what the painter measures of them.
    struct Face {
        QFont base; // the view's font it was made of
        QFont font;
        std::optional<QFontMetricsF> metrics;
        QHash<QString, qreal> widths; // text widths measured, for short texts
        qreal ascent = 0;
        int lineHeight = 0;
    };
    Face &face(const QFont &viewFont, bool bold) const;
    qreal widthOf(Face &face, const QString &text) const;
    // Whether this painter draws the cell as the style would; the rest goes to the style.
    bool paintsItself(const QStyleOptionViewItem &option) const;

    mutable std::array<Face, 2> m_faces; // normal, bold
    mutable CellLook m_look;             // reused, so that a cell's text keeps its buffer
};

} // namespace tarvo::listext::ui
