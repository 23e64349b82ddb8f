#include "service/oneshotbody.h"

#include <cstring>

namespace tessarine {

OneShotBody::OneShotBody(QByteArray bytes, QObject *parent)
    : QIODevice(parent)
    , m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool OneShotBody::seek(qint64 position)
{
    // Moving forward is reading on; moving back would send bytes a second time.
    return position >= pos() && QIODevice::seek(position);
}

qint64 OneShotBody::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, m_bytes.size() - pos());
    std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
    return count;
}

} // namespace tessarine
