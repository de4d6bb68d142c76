#include "report/TextLayouts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace tarvo::report {

namespace {

// Characters drawText treats on its own (line breaks, tabs, the marks of length variants), and
// spaces at the end, which a right to left text counts apart: a text holding one is drawn by
// drawText itself.
bool plainLine(const QString &text)
{
    if (text.isEmpty() || text.back().isSpace()) {
        return false;
    }
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == 0x9c || u == QChar::LineSeparator ||
            u == QChar::ParagraphSeparator) {
            return false;
        }
    }
    return true;
}

} // namespace

// A text laid out on one line as drawText lays it out: its own width (for the clip) and advance
// (for the alignment) and height.
struct TextLayouts::Line {
    std::unique_ptr<QTextLayout> layout; // null: drawText draws the text
    mutable qint64 drawn = 0;            // times drawn from the kept layout
    qreal width = 0;
    qreal advance = 0;
    qreal height = 0;
};

size_t qHash(const TextFont &font, size_t seed) noexcept
{
    return qHashMulti(seed, font.family, font.pointSize, int(font.bold) | int(font.italic) << 1);
}

size_t TextLayouts::KeyHash::operator()(const Key &key) const noexcept
{
    return qHashMulti(0, key.font, key.device, key.dpiX, key.dpiY, int(key.direction), key.text);
}

TextLayouts::TextLayouts(int capacity) : m_capacity(std::max(1, capacity)) {}

TextLayouts::~TextLayouts() = default;

void TextLayouts::setFont(QPainter &painter, const TextFont &font)
{
    m_font = font;
    auto it = m_fonts.constFind(font);
    if (it == m_fonts.constEnd()) {
        QFont qfont(font.family);
        qfont.setPointSizeF(font.pointSize);
        qfont.setBold(font.bold);
        qfont.setItalic(font.italic);
        it = m_fonts.insert(font, qfont);
    }
    painter.setFont(*it);
}

const TextLayouts::Line *TextLayouts::lineFor(QPainter &painter, const QString &text)
{
    const QPaintDevice *device = painter.device();
    Key key{m_font,
            device != nullptr ? device->devType() : 0,
            device != nullptr ? device->logicalDpiX() : 0,
            device != nullptr ? device->logicalDpiY() : 0,
            painter.layoutDirection(),
            text};
    if (auto found = m_lines.find(key); found != m_lines.end()) {
        ++m_reused;
        ++found->second->drawn;
        return found->second->layout ? found->second.get() : nullptr;
    }
    if (int(m_lines.size()) >= m_capacity) {
        // The texts that came once (a row's number, its description) make room; those that come
        // again stay, unless they alone fill half the room.
        std::erase_if(m_lines, [](const auto &kept) { return kept.second->drawn == 0; });
        if (int(m_lines.size()) >= m_capacity / 2) {
            m_lines.clear();
        }
    }
    auto line = std::make_unique<Line>();
    if (plainLine(text)) {
        // The painter's font is the face as the device resolves it, as drawText uses it.
        auto layout = std::make_unique<QTextLayout>(text, painter.font());
        QTextOption option;
        option.setTextDirection(painter.layoutDirection());
        option.setAlignment(Qt::AlignLeft);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine first = layout->createLine();
        first.setLineWidth(0x01000000);
        first.setPosition(QPointF(0, 0));
        const bool oneLine = !layout->createLine().isValid();
        layout->endLayout();
        if (oneLine) {
            line->width = first.naturalTextWidth();
            line->advance = first.horizontalAdvance();
            line->height = first.height();
            line->layout = std::move(layout);
        }
    }
    const Line *kept = line->layout ? line.get() : nullptr;
    m_lines.emplace(std::move(key), std::move(line));
    return kept;
}

void TextLayouts::drawLine(QPainter &painter, const QRectF &box, Qt::Alignment align, const QString &text)
{
    if (text.isEmpty()) {
        return;
    }
    // Right to left, drawText turns the alignment round first.
    const Line *line = painter.layoutDirection() != Qt::RightToLeft ? lineFor(painter, text) : nullptr;
    if (line == nullptr) {
        painter.drawText(box, int(align | Qt::AlignTop), text);
        return;
    }
    qreal x = 0;
    if (align & Qt::AlignRight) {
        x = box.width() - line->advance;
    } else if (align & Qt::AlignHCenter) {
        x = (box.width() - line->advance) / 2;
    }
    // A text that reaches the box's edge is clipped there; a dot of room decides for the clip when
    // in doubt, which then changes nothing that is seen.
    const bool fits = line->width < box.width() - 1 && line->height < box.height() - 1;
    if (!fits) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    line->layout->lineAt(0).draw(&painter, QPointF(box.x() + x, box.y()));
    if (!fits) {
        painter.restore();
    }
}

} // namespace tarvo::report
