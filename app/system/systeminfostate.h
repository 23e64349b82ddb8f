#pragma once

#include "app/query/queryboundstate.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSizeF>
#include <QStringList>
#include <chrono>

namespace tessarine {

// The System tab: the server's storage and version over one of four background pictures that a
// horizontal swipe steps through, over the outcomes of the `totalsize` query.
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class SystemInfoState : public tessarine::QueryBoundState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int _assetIndex READ assetIndex NOTIFY assetIndexChanged)
    Q_PROPERTY(QString asset READ asset NOTIFY assetIndexChanged)
    Q_PROPERTY(QStringList assetList READ assetList CONSTANT)
    Q_PROPERTY(QString infoText READ infoText NOTIFY outcomeChanged)
    Q_PROPERTY(QSizeF pictureSize READ pictureSize NOTIFY pictureSizeChanged)

public:
    explicit SystemInfoState(QObject *parent = nullptr)
        : QueryBoundState(parent)
    {
    }

    static const QStringList &assetList();

    int assetIndex() const { return m_assetIndex; }
    QString asset() const { return assetList().at(m_assetIndex); }
    QString infoText() const;

    // The size the background pictures are decoded at: the tab's size, taken at once until the pictures are on
    // show and, after that, once the tab has kept one size for `resizeSettleTime`, so a window being resized does
    // not decode the four pictures again at every step (the last decode, scaled, shows meanwhile).
    QSizeF pictureSize() const { return m_pictureSize; }
    Q_INVOKABLE void tabResized(const QSizeF &size, bool picturesShown);
    static constexpr std::chrono::milliseconds resizeSettleTime { 250 };

    Q_INVOKABLE void changeAsset(int index);
    // The end of a horizontal drag: right goes back a picture, left goes on, cyclically; 0 or NaN nothing.
    Q_INVOKABLE void swipeEnded(qreal primaryVelocity);

signals:
    void assetIndexChanged();
    void pictureSizeChanged();

protected:
    Operation operation() const override;

private:
    void setPictureSize(const QSizeF &size);

    int m_assetIndex = 0;
    QSizeF m_pictureSize;
    // The context of the settling wait; replaced, and so cancelled, by each further size.
    QPointer<QObject> m_settling;
};

} // namespace tessarine
