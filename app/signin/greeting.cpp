#include "app/signin/greeting.h"

#include "platform/console.h"
#include "platform/timersource.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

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
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9007199254740992.0)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default: // a list or an object, in JSON
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    }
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
