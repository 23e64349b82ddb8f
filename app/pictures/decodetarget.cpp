#include "app/pictures/decodetarget.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>

namespace tessarine {

namespace {
int pixelsFor(qreal logical, qreal devicePixelRatio)
{
    const qreal pixels = std::ceil(logical * devicePixelRatio);
    // Written so that NaN and a negative side give one pixel, and an infinite one the unbounded side.
    if (!(pixels >= 1))
        return 1;
    return pixels >= qreal(DecodeTarget::unbounded) ? DecodeTarget::unbounded : int(pixels);
}
} // namespace

QSize DecodeTarget::boxFor(qreal width, qreal height, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    return { pixelsFor(width, ratio), pixelsFor(height, ratio) };
}

QSize DecodeTarget::decodedSize(const QSize &natural) const
{
    if (natural.isEmpty())
        return {};
    // In floating point: an unbounded side times a natural one does not fit in an int.
    const qreal across = qreal(std::max(box.width(), 1)) / natural.width();
    const qreal down = qreal(std::max(box.height(), 1)) / natural.height();
    const qreal factor = mode == Qt::KeepAspectRatioByExpanding ? std::max(across, down) : std::min(across, down);
    if (factor >= 1)
        return natural;
    return QSize(int(std::lround(natural.width() * factor)), int(std::lround(natural.height() * factor)))
        .expandedTo({ 1, 1 });
}

size_t qHash(const DecodeTarget &target, size_t seed) noexcept
{
    return qHashMulti(seed, target.box.width(), target.box.height(), int(target.mode));
}

} // namespace tessarine
