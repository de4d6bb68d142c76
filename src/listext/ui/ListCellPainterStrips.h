#pragma once

#include <QCache>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include <optional>

class QPainter;

namespace tarvo::listext::ui {

// The pixels of the text part of list cells as they were painted, to be copied back when a cell
// with the same text is painted again in the same way: a glyph costs far more to blend than its
// pixels to copy. A part is kept only where its pixels are its own: painted on a background of
// one known colour, with no glyph reaching outside it, into a device whose pixels can be read.
class ListCellStrips final {
  public:
    // Everything the painted pixels depend on besides the device.
    struct Key {
        QString text;
        QSize size;
        int x = 0; // the text's origin in the part, in 64ths of a pixel
        int y = 0;
        QRgb pen = 0;
        QRgb under = 0; // the colour the text is painted on
        bool bold = false;
        bool operator==(const Key &other) const = default;
    };

    // Where a part of a cell stands on the painter's device, when its pixels can be kept there.
    struct Place {
        QRect rect;     // in the painter's coordinates
        QRect onDevice; // in the device's pixels
        QImage *device = nullptr;
    };
    // The part `rect` of the painter's device, when the painter draws straight into an image
    // without scaling or a clip of its own, and the part will be painted whole.
    static std::optional<Place> placeOf(QPainter *painter, const QRect &rect);

    const QImage *find(const Key &key) const { return m_parts.object(key); }
    // Keeps the part's pixels as they now stand on the device.
    void keep(Key key, const Place &place);
    void clear() { m_parts.clear(); }

  private:
    // About 200 pages of a list's short texts, or 20 of long ones.
    QCache<Key, QImage> m_parts{4 << 20};
};

size_t qHash(const ListCellStrips::Key &key, size_t seed = 0);

} // namespace tarvo::listext::ui
