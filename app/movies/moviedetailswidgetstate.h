#pragma once

#include "app/common/servicedstate.h"
#include "app/movies/movierecord.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <functional>

namespace tessarine {

class AppServices;

// The state of one movie card: its `_reported` flag, what the card and its details overlay show of the
// current `movieRecord`, and the actions of the overlay's buttons. The card's QML makes it, so a new record
// delivered to the same card keeps the flag, and a card built afresh starts unreported.
//
// A details overlay outlives its card (the list may drop the card while the overlay is open), so it has a
// state of its own that stands for the card: given `card`, it follows the card's record and flag while the
// card exists, keeps what it last had once the card has gone, and a report it makes marks the card as well.
//
// The base is named in full: see the README, "Qt 6.4 work-arounds".
class MovieDetailsWidgetState : public tessarine::ServicedState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tessarine::MovieRecord movieRecord READ movieRecord WRITE setMovieRecord NOTIFY rebuilt)
    Q_PROPERTY(bool _reported READ reported NOTIFY rebuilt)
    Q_PROPERTY(bool validRecord READ validRecord NOTIFY rebuilt)
    Q_PROPERTY(QList<QUrl> pictureList READ pictureList NOTIFY rebuilt)
    Q_PROPERTY(QString title READ title NOTIFY rebuilt)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY rebuilt)
    Q_PROPERTY(tessarine::MovieDetailsWidgetState *card READ card WRITE setCard NOTIFY cardChanged)

public:
    explicit MovieDetailsWidgetState(QObject *parent = nullptr)
        : ServicedState(parent)
    {
    }

    const MovieRecord &movieRecord() const { return m_movieRecord; }
    void setMovieRecord(const MovieRecord &record);
    bool reported() const { return m_reported; }
    bool validRecord() const { return m_movieRecord.isValid(); }
    // The addresses of the pictures, one for each of the record's picture ids, in order.
    const QList<QUrl> &pictureList() const { return m_pictureList; }
    // `movie_name`, or empty when it is not text.
    QString title() const { return m_movieRecord.movieName().value_or(QString()); }
    // "(" + `size_mb` + " MB)", or empty without a `size_mb` to show.
    QString sizeLine() const;

    MovieDetailsWidgetState *card() const { return m_card; }
    void setCard(MovieDetailsWidgetState *card);

    // Set-state-and-rebuild: applies `change` and has the card build itself again.
    void setState(const std::function<void()> &change);

    // The buttons of the details overlay. No press waits for anything, and no timer is ever cancelled.
    Q_INVOKABLE void getMoviePressed();
    Q_INVOKABLE void telegramPressed();
    Q_INVOKABLE void _reporter();

signals:
    void rebuilt();
    void cardChanged();

private:
    // What a delayed action keeps from its press: the card, if it still exists when the timer fires,
    // gives its record then; otherwise the record as it was at the press.
    struct ActionContext {
        QPointer<MovieDetailsWidgetState> card;
        MovieRecord recordAtPress;
        AppServices *services;
        const MovieRecord &record() const { return card ? card->movieRecord() : recordAtPress; }
    };

    ActionContext actionContext() { return { m_card ? m_card : QPointer(this), m_movieRecord, services() }; }
    void servicesTaken() override;
    void followCard();
    void markReported();
    void _openads();
    static void _openUrl(const ActionContext &context);
    static void tele_openUrl(const ActionContext &context);

    QPointer<MovieDetailsWidgetState> m_card;
    MovieRecord m_movieRecord;
    // Made at each rebuild, as the record and the picture base are known then.
    QList<QUrl> m_pictureList;
    bool m_reported = false;
};

} // namespace tessarine
