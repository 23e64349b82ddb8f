/*
 * Sends the check on construction and pairs its answer with a callback; either may come first, as
 * both paths end in handOver(), which waits for the other.
 */
#include "app/shell/earlyversioncheck.h"

#include "app/shell/startuptimeline.h"

namespace tessarine {

EarlyVersionCheck::EarlyVersionCheck(HttpLink &link, QObject *parent)
    : QObject(parent)
{
    fetchversion(link, this, [this](const FetchedVersion &fetched) {
        markStartup("check-answered");
        m_result = fetched;
        emit checked();
        handOver();
    });
}

void EarlyVersionCheck::whenChecked(QObject *context, std::function<void(const FetchedVersion &)> done)
{
    m_context = context;
    m_done = std::move(done);
    handOver();
}

void EarlyVersionCheck::handOver()
{
    if (!m_result || !m_done || !m_context)
        return;
    // Emptied before the call, so a callback that calls whenChecked() keeps its new registration.
    const auto done = std::exchange(m_done, nullptr);
    done(*m_result);
}

} // namespace tessarine
