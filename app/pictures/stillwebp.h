#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

namespace tessarine {

// A still WebP picture decoded straight to `size`, row by row, so its own size costs no memory: Qt's WebP reader
// decodes every picture whole before it can be scaled. Nothing when `bytes` are no still WebP (another format, or an
// animation, which Qt's reader shows by its first frame); a null image when they are one that does not decode.
std::optional<QImage> decodeStillWebp(const QByteArray &bytes, const QSize &size);

} // namespace tessarine
