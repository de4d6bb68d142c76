/*
 * Decides where a cell's text pixels may be kept, and keeps them in a cache bounded by byte size.
 * placeOf accepts only an image device with an integer translation, no painter clip, and a system
 * clip that covers the whole part. keep then copies the part's current pixels, so it is called
 * after the part has been painted.
 */
#include "listext/ui/ListCellPainterStrips.h"

#include <QHashFunctions>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace tarvo::listext::ui {

// Hashes every field that the defaulted operator== compares, so equal keys always hash alike.
size_t qHash(const ListCellStrips::Key &key, size_t seed)
{
    return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.x, key.y, key.pen, key.under,
                      key.bold);
}

std::optional<ListCellStrips::Place> ListCellStrips::placeOf(QPainter *painter, const QRect &rect)
{
    QPaintEngine *engine = painter->paintEngine();
    QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || painter->hasClipping() || rect.isEmpty())
        return std::nullopt;
    // A scaled device (high resolution screens) would need its own pixels: not kept.
    const QTransform transform = painter->deviceTransform();
    // Only a whole-pixel translation passes. For example, dx 3.5 would put the part across pixel
    // boundaries, and any scale or rotation changes the part's pixels.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    const QRect onDevice = rect.translated(int(transform.dx()), int(transform.dy()));
    if (!image->rect().contains(onDevice))
        return std::nullopt;
    // Pixels outside the region being painted keep what they showed before.
    const QRegion clip = engine->systemClip();
    // With one clip rectangle a containment test is enough; otherwise the part must lie wholly
    // inside the region. An empty system clip puts no limit on the part.
    if (!clip.isEmpty() && !(clip.rectCount() == 1 ? clip.boundingRect().contains(onDevice)
                                                   : QRegion(onDevice).subtracted(clip).isEmpty()))
        return std::nullopt;
    return Place{rect, onDevice, image};
}

void ListCellStrips::keep(Key key, const Place &place)
{
    // The cache owns the copy and costs it in bytes, so the 4 << 20 budget counts bytes. QCache
    // drops a part whose cost alone exceeds the budget.
    auto *part = new QImage(place.device->copy(place.onDevice));
    const qsizetype bytes = part->sizeInBytes();
    m_parts.insert(std::move(key), part, bytes);
}

} // namespace tarvo::listext::ui
