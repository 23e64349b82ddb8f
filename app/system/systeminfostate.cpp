/*
 * Builds the storage and version text from the query's outcome, and decides which background
 * picture shows and at what size it is decoded. A swipe becomes a one-step index change through
 * changeAsset, while a new tab size reaches setPictureSize either at once or through a settling
 * timer. Both setters stay silent when the value is unchanged.
 */
#include "app/system/systeminfostate.h"

#include "app/common/appservices.h"
#include "app/documents/wiredocuments.h"
#include "platform/timersource.h"
#include "service/jsontext.h"

#include <QJsonObject>
#include <cmath>

namespace tessarine {

const QStringList &SystemInfoState::assetList()
{
    static const QStringList assets { QStringLiteral("assets/asset1.jpg"), QStringLiteral("assets/asset4.png"),
        QStringLiteral("assets/car2.jpg"), QStringLiteral("assets/car3.jpg") };
    return assets;
}

Operation SystemInfoState::operation() const
{
    return wireOperation(WireDocument::TotalSize);
}

namespace {
// "\n" + the info line(s) for the answer's `totalsize` and `version`.
QString infoTextFor(const QJsonValue &totalsize, const QJsonValue &version)
{
    if (totalsize.isNull() || totalsize.isUndefined())
        return QStringLiteral("\nServer Size not available");
    return QStringLiteral("\nTotal Server Storage: ") + displayText(totalsize) + QStringLiteral(" MB \n Version: ")
        + displayText(version);
}
} // namespace

QString SystemInfoState::infoText() const
{
    if (content() != DataContent)
        return {};
    // The dereference relies on the DataContent test above.
    const QJsonObject &data = *outcome().data();
    return infoTextFor(data.value(QLatin1String("totalsize")), data.value(QLatin1String("version")));
}

void SystemInfoState::tabResized(const QSizeF &size, bool picturesShown)
{
    if (size.isEmpty())
        return;
    // This runs before the choice below, so a size taken at once cannot be overwritten later by an
    // older one still waiting.
    delete m_settling;
    if (!picturesShown || m_pictureSize.isEmpty() || !services()) {
        setPictureSize(size);
        return;
    }
    m_settling = new QObject(this);
    services()->timers().singleShot(resizeSettleTime, m_settling, [this, size] {
        // The object is the context of this running callback, so its deletion is deferred.
        m_settling->deleteLater();
        setPictureSize(size);
    });
}

void SystemInfoState::setPictureSize(const QSizeF &size)
{
    if (size == m_pictureSize)
        return;
    m_pictureSize = size;
    emit pictureSizeChanged();
}

void SystemInfoState::changeAsset(int index)
{
    if (index == m_assetIndex)
        return;
    m_assetIndex = index;
    emit assetIndexChanged();
}

void SystemInfoState::swipeEnded(qreal primaryVelocity)
{
    // NaN fails every comparison, so without this test it would count as a swipe to the left.
    if (std::isnan(primaryVelocity) || primaryVelocity == 0.0)
        return;
    const int count = int(assetList().size());
    const int step = primaryVelocity > 0 ? -1 : 1;
    // Adding count keeps the result from going negative: with four pictures, going back from 0
    // gives -1, then 3; going on from 3 gives 4 % 4 = 0.
    changeAsset(((m_assetIndex + step) % count + count) % count);
}

} // namespace tessarine
