#pragma once

#include "app/common/servicedstate.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

namespace tessarine {

// The details overlay's carousel: its pages, how large each is drawn, and auto-play. The pages repeat the
// pictures in order, and there are enough of them for the view to wrap around endlessly with neighbours
// on both sides, so a single picture fills every page. A tick every 4 s asks the view to move on one page,
// unless the overlay is not the topmost screen; a pressed pointer stops the ticks and its release starts
// them again from the beginning. Auto-play starts once the carousel has its services, whose timers pace it.
//
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class PictureCarouselState : public tessarine::ServicedState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QUrl> pictureList READ pictureList WRITE setPictureList NOTIFY pictureListChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pictureListChanged)
    Q_PROPERTY(bool topmost READ topmost WRITE setTopmost NOTIFY topmostChanged)

public:
    static constexpr std::chrono::milliseconds autoPlayInterval { 4000 };
    static constexpr qreal enlargeFactor = 0.3;

    explicit PictureCarouselState(QObject *parent = nullptr);

    const QList<QUrl> &pictureList() const { return m_pictureList; }
    void setPictureList(const QList<QUrl> &pictureList);
    // A multiple of the picture count with at least five pages, so each page has two neighbours a side.
    int pageCount() const;
    bool topmost() const { return m_topmost; }
    void setTopmost(bool topmost);

    Q_INVOKABLE QUrl pictureAt(int page) const;
    // s = E(clamp(1 - 0.3 |d|, 0, 1)) for a page `distance` pages from the scroll position, where E is the
    // ease-out curve.
    Q_INVOKABLE qreal pageScale(qreal distance) const;

    Q_INVOKABLE void pointerPressed();
    Q_INVOKABLE void pointerReleased();
    // A page turned from the keyboard: the ticks start again from the beginning, unless a pointer holds them.
    Q_INVOKABLE void turnedByHand();

signals:
    void pictureListChanged();
    void topmostChanged();
    // Time to animate from the page nearest the scroll position to the next one.
    void advance();

private:
    void servicesTaken() override;
    void scheduleTick();

    QList<QUrl> m_pictureList;
    bool m_topmost = true;
    bool m_playing = false;
    // Ticks of an earlier run of the timer find another generation and end there.
    quint64 m_generation = 0;
    QEasingCurve m_easeOut;
};

} // namespace tessarine
