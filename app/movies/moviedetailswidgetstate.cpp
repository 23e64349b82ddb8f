/*
 * Holds what a movie card or its overlay shows, and carries out the overlay's buttons. Changes to
 * the record or the reported flag pass through setState, which rebuilds the picture addresses and
 * then emits rebuilt. An overlay's state listens to that signal on its card and copies the card's
 * record and flag. The download and telegram buttons start timers whose callbacks work from a
 * captured context instead of this object, while a report marks both states when its answer comes.
 */
#include "app/movies/moviedetailswidgetstate.h"

#include "app/common/appservices.h"
#include "app/movies/movieactions.h"
#include "platform/addresses.h"
#include "platform/console.h"
#include "platform/embeddedwebview.h"
#include "platform/timersource.h"
#include "platform/urllauncher.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCard, "tessarine.app.card", QtInfoMsg)

namespace tessarine {

using namespace std::chrono_literals;

void MovieDetailsWidgetState::servicesTaken()
{
    // The picture addresses need the settings, so the card builds again once it has them.
    setState([] {});
}

void MovieDetailsWidgetState::setMovieRecord(const MovieRecord &record)
{
    if (record == m_movieRecord)
        return;
    setState([&] { m_movieRecord = record; });
}

// The old card is disconnected before m_card changes; otherwise its rebuilds would still call
// followCard, which reads the new card. A null card leaves the last record and flag in place.
void MovieDetailsWidgetState::setCard(MovieDetailsWidgetState *card)
{
    if (card == m_card)
        return;
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
    m_card = card;
    if (m_card) {
        connect(m_card, &MovieDetailsWidgetState::rebuilt, this, &MovieDetailsWidgetState::followCard);
        followCard();
    }
    emit cardChanged();
}

// Needs a card: it is called either just after setCard has checked for one or by the card's own
// signal. Going through setState makes this state emit rebuilt as well.
void MovieDetailsWidgetState::followCard()
{
    setState([&] {
        m_movieRecord = m_card->m_movieRecord;
        m_reported = m_card->m_reported;
    });
}

void MovieDetailsWidgetState::markReported()
{
    if (!m_reported)
        setState([&] { m_reported = true; });
}

// The order matters: `change` runs first so that the addresses come from the new record, and the
// signal goes last so that its listeners read a finished list. Before the services arrive the list
// stays empty, and servicesTaken calls this again to fill it.
void MovieDetailsWidgetState::setState(const std::function<void()> &change)
{
    change();
    m_pictureList.clear();
    if (services()) {
        for (const QString &id : m_movieRecord.pictureIds())
            m_pictureList.append(addressWithSegment(services()->settings().cdnBase, id));
    }
    emit rebuilt();
}

QString MovieDetailsWidgetState::sizeLine() const
{
    const auto &size = m_movieRecord.sizeMb();
    return size ? QStringLiteral("(") + *size + QStringLiteral(" MB)") : QString();
}

void MovieDetailsWidgetState::getMoviePressed()
{
    if (!services())
        return;
    _openads();
    // The services are the timer's context, not this state, so the page still opens if the overlay
    // closes within the 8 seconds. The wait is the same whether or not the advertisement step
    // found a web view.
    services()->timers().singleShot(8s, services(), [context = actionContext()] { _openUrl(context); });
}

void MovieDetailsWidgetState::telegramPressed()
{
    if (!services())
        return;
    services()->timers().singleShot(1s, services(), [context = actionContext()] { tele_openUrl(context); });
}

void MovieDetailsWidgetState::_openads()
{
    // Where the platform has no embedded web view the request fails at once, and the step ends unseen.
    EmbeddedWebView *webView = services()->embeddedWebView();
    if (!webView || !webView->requestController())
        qCDebug(lcCard) << "no embedded web view: the advertisement step ends";
}

// Static because the pressed state may be gone by now, so everything it needs comes from the
// context. A record without all three texts ends the action silently.
void MovieDetailsWidgetState::_openUrl(const ActionContext &context)
{
    const auto address = downloadPageAddress(context.services->settings().webBase, context.record());
    if (!address)
        return;
    if (UrlLauncher *launcher = context.services->urlLauncher())
        launcher->openUrl(*address);
}

void MovieDetailsWidgetState::tele_openUrl(const ActionContext &context)
{
    const auto link = telegramLink(context.services->settings().telegramBot, context.record());
    if (!link)
        return;
    // The link is written out even where there is no launcher to open it.
    context.services->console().writeLine(*link);
    if (UrlLauncher *launcher = context.services->urlLauncher())
        launcher->openUrl(QUrl(*link, QUrl::StrictMode));
}

// The flag is set only once an answer brings a number, so a failed report can be tried again from
// the same card.
void MovieDetailsWidgetState::_reporter()
{
    if (m_reported || !services())
        return;
    AppServices *services = this->services();
    const auto &name = m_movieRecord.movieName();
    if (!name) {
        services->console().writeLine(QStringLiteral("Failed to report: Exception: Invalid movie data"));
        return;
    }
    // The report outlives the card and the overlay if need be: its line is written even when both have gone.
    reportMovie(services->httpLink(), services, *name,
        [self = QPointer(this), card = m_card, services](const ReportOutcome &outcome) {
            // Tests that a number came, not what it is: an `is_reported` of 0 still marks the
            // states and is written as 0.
            if (!outcome.isReported) {
                services->console().writeLine(QStringLiteral("Failed to report: ") + outcome.failure);
                return;
            }
            // Either object may have been destroyed since the press, and `card` is null from the
            // start for a state that follows no card. When both exist, marking the card also makes
            // the overlay follow it, which copies the same true flag.
            for (MovieDetailsWidgetState *state : { self.data(), card.data() }) {
                if (state)
                    state->markReported();
            }
            services->console().writeLine(QStringLiteral("Reported Status: ") + QString::number(*outcome.isReported));
        });
}

} // namespace tessarine
