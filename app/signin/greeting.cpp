/*
 * Writes a profile's name and email to the console, then queues name and picture to be shown one
 * at a time. Only a welcome that finds nothing shown starts the cycle; from there the timer in
 * showFront drops the front entry and calls showFront again until the queue is empty.
 */
#include "app/signin/greeting.h"

#include "platform/console.h"
#include "platform/timersource.h"
#include "service/jsontext.h"

#include <QJsonValue>

namespace tessarine {
namespace {
using namespace std::chrono_literals;
constexpr auto shownFor = 2s;
} // namespace

Greeting::Greeting(Console &console, TimerSource &timers, QObject *parent)
    : QObject(parent)
    , m_console(console)
    , m_timers(timers)
{
}

QString Greeting::valueText(const QVariant &value)
{
    return displayText(QJsonValue::fromVariant(value));
}

void Greeting::welcome(const QVariantMap &profile)
{
    const QString name = valueText(profile.value(QStringLiteral("name")));
    m_console.writeLine(QStringLiteral("Name: ") + name);
    m_console.writeLine(QStringLiteral("Email: ") + valueText(profile.value(QStringLiteral("email"))));
    const QVariant picture = profile.value(QStringLiteral("picture"));
    if (picture.typeId() != QMetaType::QString)
        return;
    m_queue.push_back({ name, QUrl(picture.toString()) });
    if (!m_shown)
        showFront();
}

void Greeting::showFront()
{
    // Set before the signal, because name() and picture() read the queue's front whenever m_shown
    // is true.
    m_shown = !m_queue.empty();
    emit changed();
    if (!m_shown)
        return;
    m_timers.singleShot(shownFor, this, [this] {
        m_queue.pop_front();
        showFront();
    });
}

} // namespace tessarine
