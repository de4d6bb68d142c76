#pragma once

#include "listext/ui/BrowseListModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <optional>

namespace tarvo::listext::ui {

// Paints the cells of a list over a BrowseListModel as the style's item delegate and the table's
// grid would, with far less work per cell: one question to the model per cell, the font's metrics
// and its characters' advances kept, the text laid out once and elided only when it does not fit,
// and the grid drawn as two filled edges of each cell. The cell with the focus frame and anything this
// painter does not draw itself go to the style.
class ListCellPainter final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // Paints the view's cells and takes over its grid.
    explicit ListCellPainter(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

  private:
    // The view's font and its bold variant, with what the painter measures of them.
    struct Face {
        QFont base; // the view's font it was made of
        QFont font;
        std::optional<QFontMetricsF> metrics;
        std::array<qreal, 0x300> advances; // by character; negative: not measured yet
        bool unshaped = false;             // a text's width is the sum of its characters' advances
        qreal ascent = 0;
        int lineHeight = 0;
    };
    Face &face(const QFont &viewFont, bool bold) const;
    qreal widthOf(Face &face, const QString &text) const;
    // Whether this painter draws the cell as the style would; the rest goes to the style.
    bool paintsItself(const QStyleOptionViewItem &option) const;

    // The cell's rectangle inside the grid; the grid's lines drawn when this painter draws them.
    QRect insideGrid(QPainter *painter, const QStyleOptionViewItem &option) const;

    QPointer<QTableView> m_view;
    bool m_grid = false; // the view showed a grid: this painter draws it while the view's is off
    mutable std::array<Face, 2> m_faces; // normal, bold
    mutable CellLook m_look;             // reused, so that a cell's text keeps its buffer
};

} // namespace tarvo::listext::ui
