#pragma once

#include "listext/ui/BrowseListModel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPointer>
#include <QRawFont>
#include <QStyledItemDelegate>
#include <QTableView>

#include <array>
#include <optional>
#include <vector>

namespace tarvo::listext::ui {

// Paints the cells of a list over a BrowseListModel as the style's item delegate and the table's
// grid would, with far less work per cell: one question to the model per cell, the font's glyphs
// and their advances kept by character, so that a text is placed, elided and drawn as a run of
// glyphs without a text layout; the grid drawn as two filled edges of each cell, in a colour asked
// of the style once. The cell with the focus frame and anything this painter does not draw itself
// go to the style.
class ListCellPainter final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // Paints the view's cells and takes over its grid.
    explicit ListCellPainter(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

  private:
    // The view's font and its bold variant, with what the painter measures of them. Widths are in
    // 64ths of a pixel, as the font's advances are.
    struct Face {
        QFont base; // the view's font it was made of
        QFont font;
        std::optional<QFontMetricsF> metrics;
        QRawFont raw;                      // the font's own glyphs, without fallback fonts
        std::array<int, 0x300> advances;   // by character; negative: not measured yet
        std::array<quint32, 0x300> glyphs; // by character; 0: not in the font itself
        std::array<bool, 0x300> looked;    // the character's glyph was looked up
        bool unshaped = false;             // a text's width is the sum of its characters' advances
        bool glyphRuns = false;            // texts are drawn as runs of the font's own glyphs
        QString ellipsis;                  // what an elided text ends in, as the font metrics elide
        std::vector<quint32> ellipsisGlyphs;
        int ellipsisWidth = 0;
        qreal ascent = 0;
        int lineHeight = 0;
    };
    Face &face(const QFont &viewFont, bool bold) const;
    qreal widthOf(Face &face, const QString &text) const;
    int advanceOf(Face &face, QChar c) const;
    // The glyphs of the cell's text (m_look.text), elided to `width` as the font metrics elide;
    // false when one of its characters is not in the font itself.
    bool layOut(Face &face, int width, Qt::TextElideMode mode) const;
    // The grid's colour, asked of the style when the palette or the style changed.
    QColor gridColour(const QStyleOptionViewItem &option) const;
    // Whether this painter draws the cell as the style would; the rest goes to the style.
    bool paintsItself(const QStyleOptionViewItem &option) const;

    // The cell's rectangle inside the grid; the grid's lines drawn when this painter draws them.
    QRect insideGrid(QPainter *painter, const QStyleOptionViewItem &option) const;

    QPointer<QTableView> m_view;
    bool m_grid = false; // the view showed a grid: this painter draws it while the view's is off
    mutable std::array<Face, 2> m_faces; // normal, bold
    mutable CellLook m_look;             // reused, so that a cell's text keeps its buffer
    // The cell's glyphs and their positions from the text's start, and their width (64ths).
    mutable std::vector<quint32> m_glyphs;
    mutable std::vector<QPointF> m_positions;
    mutable int m_runWidth = 0;
    mutable QGlyphRun m_run;
    struct GridColour {
        const QStyle *style = nullptr;
        qint64 palette = 0;
        int group = -1;
        QColor colour;
    };
    mutable GridColour m_gridColour;
};

} // namespace tarvo::listext::ui
