#include "listext/ui/ListCellPainter.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace tarvo::listext::ui {

namespace {

// The characters whose width in a text is their own advance: Latin, without controls, soft
// hyphens or marks that combine. Text with others goes to the style.
constexpr char16_t PlainEnd = 0x300;

bool plainText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= PlainEnd)
            return false;
    }
    return true;
}

QPalette::ColorGroup colourGroup(bool enabled, QStyle::State state)
{
    if (!enabled)
        return QPalette::Disabled;
    return state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

} // namespace

ListCellPainter::ListCellPainter(QTableView *view) : QStyledItemDelegate(view), m_view(view)
{
    // The table strokes each grid line across the whole view pixel by pixel, a large part of a
    // repaint; two filled edges per cell draw the same pixels.
    m_grid = view->showGrid();
    view->setShowGrid(false);
}

QColor ListCellPainter::gridColour(const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    GridColour &g = m_gridColour;
    const qint64 palette = option.palette.cacheKey();
    const int group = int(option.palette.currentColorGroup());
    if (g.style != style || g.palette != palette || g.group != group) {
        g = {style, palette, group,
             QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)))};
    }
    return g.colour;
}

QRect ListCellPainter::insideGrid(QPainter *painter, const QStyleOptionViewItem &option) const
{
    // A view whose grid was turned on again draws it itself.
    if (!m_grid || !m_view || m_view->showGrid())
        return option.rect;
    const QRect &r = option.rect;
    const QColor grid = gridColour(option);
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    painter->fillRect(QRect(rightToLeft ? r.left() : r.right(), r.top(), 1, r.height()), grid);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), grid);
    return rightToLeft ? r.adjusted(1, 0, 0, -1) : r.adjusted(0, 0, -1, -1);
}

ListCellPainter::Face &ListCellPainter::face(const QFont &viewFont, bool bold) const
{
    Face &f = m_faces[bold ? 1 : 0];
    if (!f.metrics || f.base != viewFont) {
        f.base = viewFont;
        f.font = viewFont;
        if (bold)
            f.font.setBold(true);
        f.metrics.emplace(f.font);
        f.advances.fill(-1);
        f.looked.fill(false);
        // Shaped text, spacing or capitals change the widths of the characters in a text.
        f.unshaped = (f.font.styleStrategy() & QFont::PreferNoShaping) && f.font.letterSpacing() == 0 &&
                     f.font.wordSpacing() == 0 && f.font.capitalization() == QFont::MixedCase;
        // A line under, over or through the text is drawn with it.
        f.raw = QRawFont::fromFont(f.font);
        f.glyphRuns =
            f.unshaped && f.raw.isValid() && !f.font.underline() && !f.font.overline() && !f.font.strikeOut();
        // An elided text ends in the font's own ellipsis, else in three full stops.
        f.ellipsis.clear();
        f.ellipsisGlyphs.clear();
        f.ellipsisWidth = 0;
        for (const auto &[text, times] : {std::pair{QStringLiteral("\u2026"), 1}, {QStringLiteral("."), 3}}) {
            quint32 glyph = 0;
            int n = 1;
            if (!f.raw.isValid() || !f.raw.glyphIndexesForChars(text.constData(), 1, &glyph, &n) ||
                glyph == 0)
                continue;
            QPointF advance;
            f.raw.advancesForGlyphIndexes(&glyph, &advance, 1, QRawFont::SeparateAdvances);
            f.ellipsis = text.repeated(times);
            f.ellipsisGlyphs.assign(size_t(times), glyph);
            f.ellipsisWidth = times * qRound(advance.x() * 64);
            break;
        }
        f.ascent = f.metrics->ascent();
        f.lineHeight = int(std::ceil(f.metrics->ascent() + f.metrics->descent()));
    }
    return f;
}

int ListCellPainter::advanceOf(Face &face, QChar c) const
{
    // The ellipsis of an elided text, measured as the font metrics do.
    if (c.unicode() >= PlainEnd)
        return qRound(face.metrics->horizontalAdvance(c) * 64);
    int &advance = face.advances[c.unicode()];
    if (advance < 0)
        advance = qRound(face.metrics->horizontalAdvance(c) * 64);
    return advance;
}

qreal ListCellPainter::widthOf(Face &face, const QString &text) const
{
    // Unshaped text is laid out glyph after glyph, each at its own advance, without kerning.
    int width = 0;
    for (const QChar c : text)
        width += advanceOf(face, c);
    return width / 64.0;
}

bool ListCellPainter::layOut(Face &face, int width, Qt::TextElideMode mode) const
{
    const QString &text = m_look.text;
    m_glyphs.clear();
    m_positions.clear();
    int total = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!face.looked[u]) {
            quint32 glyph = 0;
            int n = 1;
            if (!face.raw.glyphIndexesForChars(&c, 1, &glyph, &n) || n != 1)
                glyph = 0;
            face.glyphs[u] = glyph;
            face.looked[u] = true;
        }
        // A character from a fallback font: the text layout places it.
        if (face.glyphs[u] == 0)
            return false;
        m_glyphs.push_back(face.glyphs[u]);
        m_positions.emplace_back(total / 64.0, 0.0);
        total += advanceOf(face, c);
    }
    m_runWidth = total;
    // Elided as the font metrics elide to the right: the characters up to the one that reaches the
    // width left beside the ellipsis, that one not included. Too narrow for the ellipsis: nothing.
    if (total <= width * 64 || mode == Qt::ElideNone || text.size() <= 1)
        return true;
    if (mode != Qt::ElideRight)
        return false;
    const int available = width * 64 - face.ellipsisWidth;
    if (available < 0) {
        m_look.text.clear();
        m_glyphs.clear();
        m_positions.clear();
        m_runWidth = 0;
        return true;
    }
    qsizetype pos = 0;
    int reached = 0;
    for (;;) {
        reached += advanceOf(face, text[pos]);
        if (pos + 1 >= text.size() || reached >= available)
            break;
        ++pos;
    }
    m_glyphs.resize(size_t(pos));
    m_positions.resize(size_t(pos));
    int x = pos > 0 ? qRound(m_positions.back().x() * 64) + advanceOf(face, text[pos - 1]) : 0;
    const int step = face.ellipsisGlyphs.empty() ? 0 : face.ellipsisWidth / int(face.ellipsisGlyphs.size());
    for (const quint32 glyph : face.ellipsisGlyphs) {
        m_glyphs.push_back(glyph);
        m_positions.emplace_back(x / 64.0, 0.0);
        x += step;
    }
    m_runWidth = x;
    m_look.text.truncate(pos);
    m_look.text += face.ellipsis;
    return true;
}

bool ListCellPainter::paintsItself(const QStyleOptionViewItem &option) const
{
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (option.direction != Qt::LeftToRight || option.features & QStyleOptionViewItem::WrapText ||
        option.decorationPosition != QStyleOptionViewItem::Left)
        return false;
    if (option.state & QStyle::State_Selected) {
        // A style that highlights the text alone, not the whole cell, draws the selection itself.
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        return style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, option.widget) != 0;
    }
    return true;
}

void ListCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QRect rect = insideGrid(painter, option);
    const auto *model = qobject_cast<const BrowseListModel *>(index.model());
    Face *unshaped = nullptr;
    if (model && paintsItself(option) && model->cellLook(index.row(), index.column(), m_look) &&
        plainText(m_look.text))
        if (Face &f = face(option.font, m_look.bold); f.unshaped)
            unshaped = &f;
    if (!unshaped) {
        QStyleOptionViewItem cell = option;
        cell.rect = rect;
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QStyle::State state = option.state;
    const bool selected = state & QStyle::State_Selected;

    // The background: the selection over the whole cell, else the cell's own colour.
    if (selected)
        painter->fillRect(
            rect, option.palette.brush(
                      colourGroup(widget ? widget->isEnabled() : bool(state & QStyle::State_Enabled), state),
                      QPalette::Highlight));
    else if (m_look.background.isValid())
        painter->fillRect(rect, m_look.background);

    // The icon first, centred in its place with the style's margins; the text beside it.
    QRect display = rect;
    if (m_look.icon && !m_look.icon->isNull()) {
        const QIcon::Mode mode = !(state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : selected                       ? QIcon::Selected
                                                                  : QIcon::Normal;
        const QIcon::State iconState = state & QStyle::State_Open ? QIcon::On : QIcon::Off;
        const QSize size =
            option.decorationSize.boundedTo(m_look.icon->actualSize(option.decorationSize, mode, iconState));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
        const QRect place(rect.x(), rect.y(), size.width() + 2 * margin, rect.height());
        const QRect iconRect = QStyle::alignedRect(Qt::LeftToRight, option.decorationAlignment, size, place);
        if (rect.contains(iconRect)) {
            m_look.icon->paint(painter, iconRect, option.decorationAlignment, mode, iconState);
        } else {
            // The style keeps a cell's drawing inside the cell.
            painter->save();
            painter->setClipRect(rect);
            m_look.icon->paint(painter, iconRect, option.decorationAlignment, mode, iconState);
            painter->restore();
        }
        display.setLeft(place.right() + 1);
    }
    if (m_look.text.isEmpty())
        return;

    // The text in the style's margins, elided only when it does not fit, placed where the style's
    // text layout would place it: as a run of the font's glyphs where the font has them all.
    Face &f = *unshaped;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = display.adjusted(margin, 0, -margin, 0);
    const bool glyphRun = f.glyphRuns && layOut(f, textRect.width(), option.textElideMode);
    qreal width = 0;
    if (glyphRun) {
        width = m_runWidth / 64.0;
        if (m_look.text.isEmpty())
            return;
    } else {
        width = widthOf(f, m_look.text);
        if (width > textRect.width()) {
            m_look.text = f.metrics->elidedText(m_look.text, option.textElideMode, textRect.width());
            width = widthOf(f, m_look.text);
        }
    }
    qreal x = textRect.x();
    if (m_look.alignment & Qt::AlignRight)
        x += textRect.width() - width;
    else if (m_look.alignment & Qt::AlignHCenter)
        x += (textRect.width() - width) / 2;
    int top = textRect.y();
    if (m_look.alignment & Qt::AlignBottom)
        top += textRect.height() - f.lineHeight;
    else if (m_look.alignment & Qt::AlignVCenter)
        top += (textRect.height() - f.lineHeight) / 2;
    const QPalette::ColorGroup group = colourGroup(bool(state & QStyle::State_Enabled), state);
    if (selected)
        painter->setPen(option.palette.color(group, QPalette::HighlightedText));
    else if (m_look.foreground.isValid())
        painter->setPen(m_look.foreground);
    else
        painter->setPen(option.palette.color(group, QPalette::Text));
    const QPointF at(x, top + f.ascent);
    const auto draw = [&] {
        if (glyphRun) {
            m_run.setRawFont(f.raw);
            m_run.setRawData(m_glyphs.data(), m_positions.data(), int(m_glyphs.size()));
            painter->drawGlyphRun(at, m_run);
        } else {
            painter->setFont(f.font);
            painter->drawText(at, m_look.text);
        }
    };
    if (width <= textRect.width()) {
        draw();
        return;
    }
    // Too narrow even for the ellipsis, or a list that does not elide: the style's drawing stays
    // inside the cell.
    painter->save();
    painter->setClipRect(rect);
    draw();
    painter->restore();
}

} // namespace tarvo::listext::ui
