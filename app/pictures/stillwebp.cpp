/*
 * Decodes a still WebP with libwebp straight into a QImage of the wanted size: the header decides
 * whether to go on and which pixel format to use, then one call decodes and scales.
 */
#include "app/pictures/stillwebp.h"

#include <webp/decode.h>

namespace tessarine {

std::optional<QImage> decodeStillWebp(const QByteArray &bytes, const QSize &size)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const auto length = size_t(bytes.size());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) || WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK
        || config.input.has_animation)
        return std::nullopt;
    // Tested after the header, so bytes of another format still answer nullopt, while a still WebP
    // asked for at 0x40 gives a null image.
    if (size.isEmpty())
        return QImage();
    const bool alpha = config.input.has_alpha;
    QImage image(size, alpha ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBX8888);
    if (image.isNull())
        return QImage();
    config.options.use_scaling = 1;
    config.options.scaled_width = size.width();
    config.options.scaled_height = size.height();
    // Premultiplied, as Qt draws it fastest; an opaque picture's fourth byte is 255 either way.
    config.output.colorspace = alpha ? MODE_rgbA : MODE_RGBA;
    // The stride is Qt's own, since its rows may be padded.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const bool decoded = WebPDecode(data, length, &config) == VP8_STATUS_OK;
    // Leaves the external pixels alone; they belong to the image.
    WebPFreeDecBuffer(&config.output);
    return decoded ? image : QImage();
}

} // namespace tessarine
