/*
 * Keeps one Element per index in a hash and drives each through the clock. schedule cancels any
 * pending call and, when the element is enabled with a positive interval, books a callback that
 * clears the stored call id, records its due time, runs Timer_Timer and books the next tick.
 * Changing enabled or the interval reschedules from now. Unloading cancels the pending call before
 * erasing, and the callback rechecks the hash before touching its element.
 */
#include "DelayTimerArray.h"

#include "platform/media/Clock.h"

#include <algorithm>

namespace kelbrin {

void DelayTimerArray::Load(std::int32_t index) {
    if (!m_elements.contains(index))
        m_elements.insert(index, Element{});
}

void DelayTimerArray::Unload(std::int32_t index) {
    auto it = m_elements.find(index);
    if (it == m_elements.end())
        return;
    cancel(*it);
    m_elements.erase(it);
}

void DelayTimerArray::UnloadAll() {
    for (Element& e : m_elements)
        cancel(e);
    // Each pending call is cancelled before the elements go, so none fires afterwards.
    m_elements.clear();
}

void DelayTimerArray::cancel(Element& e) {
    if (e.call)
        m_clock.cancel(e.call);
    // Zeroed so a later cancel or schedule finds nothing to cancel.
    e.call = 0;
}

void DelayTimerArray::schedule(std::int32_t index) {
    // operator[] would insert a default Element; every caller has already found the index.
    Element& e = m_elements[index];
    cancel(e);
    // A timer with no interval does not tick.
    if (!e.enabled || e.interval <= 0)
        return;
    // Clock at 10000 ms, interval 250: due at 10250, which becomes tickDueMs even if the callback
    // runs at 10260.
    e.dueMs = m_clock.milliseconds() + e.interval;
    e.call = m_clock.callAfter(e.interval, [this, index] {
        auto it = m_elements.find(index);
        if (it == m_elements.end())
            return;
        // Cleared first so the schedule below does not cancel the call now running.
        it->call = 0;
        it->tickDueMs = it->dueMs;
        Timer_Timer(index);
        schedule(index);
    });
}

void DelayTimerArray::SetEnabled(std::int32_t index, bool enabled) {
    auto it = m_elements.find(index);
    if (it == m_elements.end())
        return;
    // Setting the state it already has does nothing, so the interval is not restarted.
    if (it->enabled == enabled)
        return;
    it->enabled = enabled;
    schedule(index);
}

bool DelayTimerArray::Enabled(std::int32_t index) const {
    auto it = m_elements.constFind(index);
    return it != m_elements.cend() && it->enabled;
}

bool DelayTimerArray::AnyEnabled() const {
    return std::any_of(m_elements.cbegin(), m_elements.cend(), [](const Element& e) { return e.enabled; });
}

void DelayTimerArray::SetInterval(std::int32_t index, std::int64_t ms) {
    auto it = m_elements.find(index);
    if (it == m_elements.end())
        return;
    // A negative interval is stored as 0, which stops the ticks.
    it->interval = std::max<std::int64_t>(0, ms);
    schedule(index); // a new interval starts afresh
}

std::int64_t DelayTimerArray::Interval(std::int32_t index) const {
    // An unloaded index reads as a default Element: interval 0, empty tag, tickDueMs -1.
    return m_elements.value(index).interval;
}

void DelayTimerArray::SetTag(std::int32_t index, const QString& tag) {
    auto it = m_elements.find(index);
    if (it != m_elements.end())
        it->tag = tag;
}

QString DelayTimerArray::Tag(std::int32_t index) const { return m_elements.value(index).tag; }

std::int64_t DelayTimerArray::TickDueMs(std::int32_t index) const { return m_elements.value(index).tickDueMs; }

void DelayTimerArray::SetGapFromMs(std::int32_t index, std::int64_t ms) {
    auto it = m_elements.find(index);
    if (it != m_elements.end())
        it->gapFromMs = ms;
}

std::int64_t DelayTimerArray::GapFromMs(std::int32_t index) const {
    auto it = m_elements.constFind(index);
    return it != m_elements.cend() ? it->gapFromMs : -1;
}

void DelayTimerArray::Timer_Timer(std::int32_t index) {
    auto it = m_elements.find(index);
    if (it != m_elements.end())
        it->tag = QStringLiteral("0");
}

} // namespace kelbrin
