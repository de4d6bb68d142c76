#pragma once

#include "report/ReportLayout.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

#include <memory>
#include <unordered_map>

class QPainter;
class QTextLayout;

namespace tarvo::report {

// The texts of a table's cells drawn as QPainter::drawText draws a line that does not wrap, with
// each text laid out once per font and resolution and kept for the pages after: a list's statuses,
// programs, names and dates come again on every page, and the layout (shaping, font metrics) is
// most of a text's cost. A text that fits its box is drawn without a clip; one that does not is
// clipped to the box, as drawText clips it. A text with a line break, a tab or a space at its end,
// and every text of a painter set to lay out from right to left, goes through drawText.
// One painter's thread uses an instance; at most `capacity` texts are kept, so memory stays flat.
class TextLayouts final {
  public:
    explicit TextLayouts(int capacity = 1024);
    ~TextLayouts();
    TextLayouts(const TextLayouts &) = delete;
    TextLayouts &operator=(const TextLayouts &) = delete;

    // The layout font for the painter: the QFont of the face, set on the painter.
    void setFont(QPainter &painter, const TextFont &font);
    // One line of text at the top of box (device units), aligned, in the font last set.
    void drawLine(QPainter &painter, const QRectF &box, Qt::Alignment align, const QString &text);

    // How many texts are laid out and kept, and how many times a kept one was drawn again.
    int kept() const { return int(m_lines.size()); }
    qint64 reused() const { return m_reused; }

  private:
    struct Line;
    // What the layout depends on: the face as the kind of device at its resolution resolves it,
    // the painter's direction and the text.
    struct Key {
        TextFont font;
        int device = 0;
        int dpiX = 0;
        int dpiY = 0;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        QString text;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key &key) const noexcept;
    };

    // The text's layout in the painter's font; null when drawText has to draw it.
    const Line *lineFor(QPainter &painter, const QString &text);

    int m_capacity;
    TextFont m_font;
    QHash<TextFont, QFont> m_fonts;
    std::unordered_map<Key, std::unique_ptr<const Line>, KeyHash> m_lines;
    qint64 m_reused = 0;
};

size_t qHash(const TextFont &font, size_t seed = 0) noexcept;

} // namespace tarvo::report
