#pragma once

#include "platform/timersource.h"

#include <QPointer>
#include <vector>

namespace tessarine::testing {

// Time stands still until a test advances it; due actions then run in the order they fall due.
class ManualTimerSource final : public TimerSource {
public:
    void singleShot(std::chrono::milliseconds delay, QObject *context, std::function<void()> action) override;

    void advance(std::chrono::milliseconds by);
    // The actions still to run: those whose context has gone never will.
    int pendingCount() const;

private:
    struct Pending {
        std::chrono::milliseconds due;
        quint64 order;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> action;
    };
    std::chrono::milliseconds m_now { 0 };
    quint64 m_nextOrder = 0;
    std::vector<Pending> m_pending;
};

} // namespace tessarine::testing
