/*
 * Holds the state behind a movie card: the record, whether it was reported, and the texts and
 * picture addresses derived from them on demand. Changes to the record or the reported flag pass
 * through setState, which emits rebuilt so that views read the derived values again. A state may
 * follow another one, its card, and copies that card's record and flag whenever the card rebuilds.
 * The press handlers hand delayed steps to the timers of the services and do nothing until the
 * services are taken.
 */
#include "app/card/moviedetailswidgetstate.h"

#include "app/card/movieactions.h"
#include "app/common/appservices.h"
#include "platform/addresses.h"
#include "platform/console.h"
#include "platform/embeddedwebview.h"
#include "platform/timersource.h"
#include "platform/urllauncher.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCard, "tessarine.app.card", QtInfoMsg)

namespace tessarine {

using namespace std::chrono_literals;

namespace {
const QString imgDataKey = QStringLiteral("img_data");
}

void MovieDetailsWidgetState::servicesTaken()
{
    // The picture addresses need the settings, so the card builds again once it has them.
    emit rebuilt();
}

void MovieDetailsWidgetState::setMovieRecord(const QVariantMap &record)
{
    // An equal record causes no rebuild, so setting the same value again is silent for views and
    // followers.
    if (record == m_movieRecord)
        return;
    setState([&] { m_movieRecord = record; });
}

// Changes which state this one follows. The old card's connections go first, or its rebuilds would
// still trigger followCard, which would then copy from the new card. With null the last copied
// record and flag stay as they are.
void MovieDetailsWidgetState::setCard(MovieDetailsWidgetState *card)
{
    if (card == m_card)
        return;
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
    m_card = card;
    if (m_card) {
        connect(m_card, &MovieDetailsWidgetState::rebuilt, this, &MovieDetailsWidgetState::followCard);
        // Copies at once, since the card may not rebuild again soon; m_card must already be set
        // because followCard reads it.
        followCard();
    }
    emit cardChanged();
}

void MovieDetailsWidgetState::followCard()
{
    // Both fields change within one setState, so views see a single rebuilt and never a new record
    // with the old flag.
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

void MovieDetailsWidgetState::setState(const std::function<void()> &change)
{
    change();
    emit rebuilt();
}

bool MovieDetailsWidgetState::validRecord() const
{
    // Only the key's presence counts: a record whose `img_data` is null is valid, yet pictureList
    // gives no addresses for it.
    return m_movieRecord.contains(imgDataKey);
}

QList<QUrl> MovieDetailsWidgetState::pictureList() const
{
    QList<QUrl> pictures;
    if (!services())
        return pictures;
    // A null or non-list `img_data` holds no ids; items that are not text are skipped.
    const QVariant imgData = m_movieRecord.value(imgDataKey);
    if (imgData.typeId() != QMetaType::QVariantList)
        return pictures;
    for (const QVariant &item : imgData.toList()) {
        if (item.typeId() == QMetaType::QString)
            pictures.append(addressWithSegment(services()->settings().cdnBase, item.toString()));
    }
    return pictures;
}

QString MovieDetailsWidgetState::title() const
{
    const QVariant name = m_movieRecord.value(QStringLiteral("movie_name"));
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

QString MovieDetailsWidgetState::sizeLine() const
{
    const QVariant size = m_movieRecord.value(QStringLiteral("size_mb"));
    // Numbers are shown too, as JSON writes them (700, not 700.0).
    const bool shown = size.typeId() == QMetaType::QString || size.typeId() == QMetaType::Double
        || size.typeId() == QMetaType::Int || size.typeId() == QMetaType::LongLong;
    // The text "700" and the number 700 both give "(700 MB)"; any other type, or no size, gives an
    // empty line.
    return shown ? QStringLiteral("(") + size.toString() + QStringLiteral(" MB)") : QString();
}

void MovieDetailsWidgetState::getMoviePressed()
{
    if (!services())
        return;
    _openads();
    // The services are the timer's context object and the lambda does not capture this card, so
    // the delayed step works from the action context alone.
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
    // The link is written before the launcher is looked up, so the console shows it even where no
    // launcher exists.
    context.services->console().writeLine(*link);
    if (UrlLauncher *launcher = context.services->urlLauncher())
        launcher->openUrl(QUrl(*link, QUrl::StrictMode));
}

void MovieDetailsWidgetState::_reporter()
{
    if (m_reported || !services())
        return;
    // A local copy for the callback below, which must not reach the services through this card, as
    // the card may be gone by then.
    AppServices *services = this->services();
    const QVariant name = m_movieRecord.value(QStringLiteral("movie_name"));
    if (name.typeId() != QMetaType::QString) {
        services->console().writeLine(QStringLiteral("Failed to report: Exception: Invalid movie data"));
        return;
    }
    // The report outlives the card and the overlay if need be: its line is written even when both have gone.
    reportMovie(services->httpLink(), services, name.toString(),
        [self = QPointer(this), card = m_card, services](const ReportOutcome &outcome) {
            if (!outcome.isReported) {
                services->console().writeLine(QStringLiteral("Failed to report: ") + outcome.failure);
                return;
            }
            // Both states are marked: if only this one were, the card's next rebuild would make
            // followCard copy its unset flag back over ours. With no card followed, only this
            // state is marked.
            for (MovieDetailsWidgetState *state : { self.data(), card.data() }) {
                if (state)
                    state->markReported();
            }
            services->console().writeLine(QStringLiteral("Reported Status: ") + QString::number(*outcome.isReported));
        });
}

} // namespace tessarine
