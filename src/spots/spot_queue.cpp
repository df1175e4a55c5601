// SPDX-License-Identifier: GPL-3.0-or-later
#include "spots/spot_queue.h"

#include "core/freshness.h"

#include <algorithm>

namespace telvaro {

SpotQueue::Added SpotQueue::add(std::string report, Decode decode, UtcTime heard) {
    Added added;
    if (m_reports.size() >= kCapacity) {
        added.dropped = std::move(m_reports);
        m_reports.clear();
        m_failing = 0;
    }
    m_reports.push_back({std::move(report), std::move(decode), heard, false, ++m_made});
    added.after = counts();
    return added;
}

void SpotQueue::startRound() {
    ++m_round;
}

bool SpotQueue::roundUnfinished() const {
    return std::any_of(m_reports.begin(), m_reports.end(),
                       [this](const Report& queued) { return queued.round != m_round; });
}

void SpotQueue::sendDue(UtcTime now, const Send& send, const Told& told, const More& more) {
    if (m_reports.empty()) {
        return;
    }
    forgetOldSends(now);
    // The queue changes only at the end, so a failure on the way cannot leave
    // it holding half a report.
    std::vector<Report> kept;
    const std::size_t count = m_reports.size();
    kept.reserve(count);
    // Failed ones among the reports not looked at yet in this part, and among those kept.
    std::size_t unseenFailing = m_failing;
    std::size_t keptFailing = 0;
    bool partOver = false;
    for (std::size_t i = 0; i < count; ++i) {
        Report& queued = m_reports[i];
        if (queued.failed) {
            --unseenFailing;
        }
        const auto keep = [&] {
            kept.push_back(queued);
            keptFailing += queued.failed ? 1 : 0;
        };
        if (now + Freshness::kLimit < queued.heard) {
            queued.heard = now;
        }
        const std::size_t unseen = count - i - 1;
        const auto after = [&] {
            return Counts{unseen + kept.size(), unseenFailing + keptFailing};
        };
        if (!Freshness::isFresh(queued.heard, now)) {
            told({Step::Kind::Dropped, queued, after()});
            continue;
        }
        // Tried in this round already, or left for its next part.
        partOver = partOver || (queued.round != m_round && !more());
        if (queued.round == m_round || partOver) {
            keep();
            continue;
        }
        queued.round = m_round;
        if (!send(queued)) {
            queued.failed = true;
            keep();
            told({Step::Kind::Failed, kept.back(), after()});
            continue;
        }
        m_recentlySent.emplace_back(queued, now);
        told({Step::Kind::Sent, queued, after()});
    }
    m_reports = std::move(kept);
    m_failing = keptFailing;
}

void SpotQueue::forgetOldSends(UtcTime now) {
    // Either way: a clock set back must not keep them for as long as it moved.
    while (!m_recentlySent.empty() && std::chrono::abs(now - m_recentlySent.front().second) >=
                                          std::chrono::milliseconds{kRefusalHeard}) {
        m_recentlySent.pop_front();
    }
}

std::optional<SpotQueue::Refusal> SpotQueue::refused(const std::string& report, UtcTime now) {
    forgetOldSends(now);
    const auto sent =
        std::find_if(m_recentlySent.begin(), m_recentlySent.end(),
                     [&report](const auto& entry) { return entry.first.report == report; });
    if (sent == m_recentlySent.end()) {
        return std::nullopt;
    }
    Report again = sent->first;
    m_recentlySent.erase(sent);
    again.failed = true;
    const auto place = std::find_if(m_reports.begin(), m_reports.end(),
                                    [&again](const Report& q) { return q.number > again.number; });
    const Report& waiting = *m_reports.insert(place, std::move(again));
    ++m_failing;
    return Refusal{waiting, counts()};
}

std::vector<SpotQueue::Report> SpotQueue::restore(const std::vector<Report>& reports, UtcTime now) {
    std::vector<Report> stale;
    m_reports.clear();
    m_failing = 0;
    for (const Report& queued : reports) {
        if (!Freshness::isFresh(queued.heard, now)) {
            stale.push_back(queued);
        } else if (m_reports.size() < kCapacity) {
            m_reports.push_back({queued.report, queued.decode, queued.heard, false, ++m_made});
        }
    }
    return stale;
}

} // namespace telvaro
