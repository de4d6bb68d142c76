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

QRect ListCellPainter::insideGrid(QPainter *painter, const QStyleOptionViewItem &option) const
{
    // A view whose grid was turned on again draws it itself.
    if (!m_grid || !m_view || m_view->showGrid())
        return option.rect;
    const QRect &r = option.rect;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QColor grid =
        QColor::fromRgba(QRgb(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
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
        // Shaped text, spacing or capitals change the widths of the characters in a text.
        f.unshaped = (f.font.styleStrategy() & QFont::PreferNoShaping) && f.font.letterSpacing() == 0 &&
                     f.font.wordSpacing() == 0 && f.font.capitalization() == QFont::MixedCase;
        f.ascent = f.metrics->ascent();
        f.lineHeight = int(std::ceil(f.metrics->ascent() + f.metrics->descent()));
    }
    return f;
}

qreal ListCellPainter::widthOf(Face &face, const QString &text) const
{
    // Unshaped text is laid out glyph after glyph, each at its own advance, without kerning.
    qreal width = 0;
    for (const QChar c : text) {
        if (c.unicode() >= PlainEnd) {
            width += face.metrics->horizontalAdvance(c); // the ellipsis of an elided text
            continue;
        }
        qreal &advance = face.advances[c.unicode()];
        if (advance < 0)
            advance = face.metrics->horizontalAdvance(c);
        width += advance;
    }
    return width;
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
    // text layout would place it.
    Face &f = *unshaped;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = display.adjusted(margin, 0, -margin, 0);
    qreal width = widthOf(f, m_look.text);
    if (width > textRect.width()) {
        m_look.text = f.metrics->elidedText(m_look.text, option.textElideMode, textRect.width());
        width = widthOf(f, m_look.text);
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
    painter->setFont(f.font);
    if (width <= textRect.width()) {
        painter->drawText(QPointF(x, top + f.ascent), m_look.text);
        return;
    }
    // Too narrow even for the ellipsis, or a list that does not elide: the style's drawing stays
    // inside the cell.
    painter->save();
    painter->setClipRect(rect);
    painter->drawText(QPointF(x, top + f.ascent), m_look.text);
    painter->restore();
}

} // namespace tarvo::listext::ui
