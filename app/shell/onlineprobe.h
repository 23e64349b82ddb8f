#pragma once

#include <QObject>
#include <QUrl>

namespace tessarine {

class Console;
class TimerSource;

// Asks the catalogue service's base address until it answers 200, only to write what it sees to the
// console: "fetched" on 200, "running" (and another try 10 s later) on any other status, "error" when
// no answer comes. Nothing reads its result.
class OnlineProbe : public QObject {
    Q_OBJECT

public:
    OnlineProbe(QUrl address, Console &console, TimerSource &timers, QObject *parent = nullptr);

    // Only the status is read, but a body that never ends must not be taken in, nor waited for, for ever.
    static constexpr qint64 maxAnswerBytes = qint64(1024) * 1024;

    // Starts the first attempt and returns at once.
    void online_test_url();

private:
    // One attempt; schedules the next one itself when the answer asks for it.
    void fetchStatus();

    QUrl m_address;
    Console &m_console;
    TimerSource &m_timers;
};

} // namespace tessarine
