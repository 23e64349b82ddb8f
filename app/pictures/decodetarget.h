#pragma once

#include <QSize>
#include <QtGlobal>
#include <limits>

namespace tessarine {

// The pixels a picture is decoded to for one place it is shown at: its natural size scaled down, its aspect ratio
// kept, until it fits in `box` (KeepAspectRatio) or until it just covers `box` (KeepAspectRatioByExpanding), never
// enlarged. `box` is in device pixels; by default it is unbounded, so the picture keeps its natural size.
struct DecodeTarget {
    static constexpr int unbounded = std::numeric_limits<int>::max();

    QSize box { unbounded, unbounded };
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;

    // The box of a place of `logicalSize` (either side may be infinite) on a screen of `devicePixelRatio`, each side
    // rounded up and at least one pixel.
    static QSize boxFor(qreal width, qreal height, qreal devicePixelRatio);
    // The decoded size of a picture of `natural` size; empty when `natural` is.
    QSize decodedSize(const QSize &natural) const;

    friend bool operator==(const DecodeTarget &, const DecodeTarget &) = default;
};

size_t qHash(const DecodeTarget &target, size_t seed = 0) noexcept;

} // namespace tessarine
