// SPDX-License-Identifier: GPL-3.0-or-later
#include "status/status_line.h"

#include "base/text.h"
#include "base/time_texts.h"
#include "status/activity.h"

#include <cstdio>
#include <optional>

namespace telvaro {

namespace {

/** "21:14:05 UTC"; with the date in front when it is not today's. */
std::string utcTime(UtcTime time, UtcTime now) {
    const std::string date = dateOf(time) != dateOf(now) ? isoDate(time) + " " : std::string();
    return date + clockTime(time) + " UTC";
}

/** Whole seconds until due, rounded up, so that "0 s" means it is happening. */
std::string secondsUntil(UtcTime due, UtcTime now) {
    const auto wait = std::chrono::ceil<std::chrono::seconds>(due - now);
    return std::to_string(wait.count() > 0 ? wait.count() : 0) + " s";
}

std::string byteSize(std::uint64_t bytes) {
    if (bytes < 1000) {
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    }
    const char* const units[] = {"kB", "MB", "GB", "TB"};
    double size = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    while (size >= 999.95 && unit + 1 < std::size(units)) {
        size /= 1000;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", size, units[unit]);
    return text;
}

std::string newLines(std::size_t count) {
    if (count == 0) {
        return "no new lines";
    }
    return std::to_string(count) + (count == 1 ? " new line" : " new lines");
}

/**
 * The last send failed, or reports wait past the tick that should have sent
 * them (the timer could not be armed, or its tick is held up).
 */
bool spotsNotLeaving(const Activity::Reports& reports, UtcTime now) {
    if (!reports.lastSendError.empty()) {
        return true;
    }
    if (reports.waiting == 0) {
        return false;
    }
    // A tick runs a moment after it is due; only a clear delay counts.
    constexpr std::chrono::seconds kLate{5};
    return !reports.next || now - *reports.next > kLate;
}

/**
 * A look at the log has not come back for a few seconds: the file system
 * holds it up (a network share whose server went away). An ordinary look
 * takes milliseconds, one on a slow share a second or two.
 */
std::optional<UtcTime> heldUpSince(const std::optional<UtcTime>& since, UtcTime now) {
    constexpr std::chrono::seconds kHeldUp{5};
    if (since && now - *since >= kHeldUp) {
        return since;
    }
    return std::nullopt;
}

std::optional<UtcTime> logHeldUpSince(const Activity::Looks& looks, UtcTime now) {
    return heldUpSince(looks.runningSince, now);
}

StatusField stateField(const Activity& activity, UtcTime now) {
    switch (activity.monitoring()) {
    case Activity::Monitoring::Running:
        // What the operator must act on first: spots that do not reach the
        // service are lost after a quarter of an hour.
        if (spotsNotLeaving(activity.reports(), now)) {
            return {"state", "Monitoring - spots not leaving", Severity::Warning};
        }
        if (logHeldUpSince(activity.looks(), now)) {
            return {"state", "Monitoring - log not answering", Severity::Warning};
        }
        if (heldUpSince(activity.dataFolderWaitingSince(), now)) {
            return {"state", "Monitoring - data folder not answering", Severity::Warning};
        }
        if (activity.log().missing) {
            return {"state", "Monitoring - log missing", Severity::Warning};
        }
        return {"state", "Monitoring", Severity::Ok};
    case Activity::Monitoring::StoppedByError:
        return {"state", "Stopped by an error: " + activity.monitoringError(), Severity::Error};
    case Activity::Monitoring::Stopped:
        break;
    }
    return {"state", "Stopped", Severity::Normal};
}

StatusField logField(const Activity::Log& log, const Activity::Looks& looks, UtcTime now) {
    if (const auto since = logHeldUpSince(looks, now)) {
        return {"log", "Receive log not answering since " + utcTime(*since, now),
                Severity::Warning};
    }
    if (!log.readable) {
        return {"log", "Receive log: not looked at yet"};
    }
    if (!*log.readable) {
        return {"log", "Receive log not readable: " + log.error, Severity::Warning};
    }
    std::string text = "Receive log found: " + byteSize(log.size);
    if (log.lastChanged) {
        text += ", last grew " + utcTime(*log.lastChanged, now);
    }
    return {"log", text};
}

StatusField lookField(const Activity::Looks& looks, const Activity::Log& log, UtcTime now) {
    if (!looks.last) {
        return {"look", looks.next ? "First look in " + secondsUntil(*looks.next, now)
                                   : std::string("No look yet")};
    }
    std::string text =
        "Last look " + utcTime(*looks.last, now) + ": " +
        (log.readable == false ? "could not read the log" : newLines(looks.newLines));
    if (looks.next) {
        text += ", next in " + secondsUntil(*looks.next, now);
    }
    return {"look", text};
}

StatusField reportsField(const Activity::Reports& reports, const std::string& stateError,
                         const std::optional<UtcTime>& dataFolderHeldUp, UtcTime now) {
    StatusField field{"reports", "Reports: " + std::to_string(reports.made) + " made, " +
                                     std::to_string(reports.sent) + " sent, " +
                                     std::to_string(reports.waiting) + " waiting"};
    // Each report counts once however often it was tried, so the numbers
    // read as stations.
    if (reports.failing > 0) {
        field.text += reports.failing == reports.waiting
                          ? std::string(" (failed, retrying)")
                          : " (" + std::to_string(reports.failing) + " failed, retrying)";
        field.severity = Severity::Warning;
    }
    // Only after a long outage: say so, as those stations went unreported.
    if (reports.dropped > 0) {
        field.text += ", " + std::to_string(reports.dropped) + " dropped";
    }
    // What a restart would lose: the waiting reports and the stations held back.
    if (dataFolderHeldUp) {
        field.text +=
            "; state not saved: data folder not answering since " + utcTime(*dataFolderHeldUp, now);
        field.severity = Severity::Warning;
    } else if (!stateError.empty()) {
        field.text += "; state not saved: " + stateError;
        field.severity = Severity::Warning;
    }
    return field;
}

/** Names the host the reports go to, so a build for the wrong one shows. */
StatusField sendField(const Activity::Reports& reports, const std::string& host, UtcTime now) {
    // The dispatch timer keeps running once armed; its countdown only means
    // something while reports wait for it.
    const bool due = reports.waiting > 0 && reports.next;
    if (!reports.lastSend) {
        return {"send", due ? "Next send to " + host + " in " + secondsUntil(*reports.next, now)
                            : "No send yet; reports go to " + host};
    }
    StatusField field{"send", ""};
    if (reports.lastSendError.empty()) {
        // Handed to the network: UDP tells no more, unless the host refuses it.
        field.text = "Last send to " + host + " " + utcTime(*reports.lastSend, now) + ": sent";
    } else {
        // The error's words first, where a narrow field does not cut them.
        field.text = "Send failed: " + reports.lastSendError + " (to " + host + ", " +
                     utcTime(*reports.lastSend, now) + ")";
        field.severity = Severity::Warning;
    }
    if (due) {
        field.text += ", next in " + secondsUntil(*reports.next, now);
    }
    return field;
}

/** Only while decodes are shared: to whom, and whether it seems to hear them. */
std::optional<StatusField> sharingField(const Activity::Sharing& sharing) {
    if (sharing.server.empty()) {
        return std::nullopt;
    }
    const std::string text = "Decodes shared with " + sharing.server;
    if (!sharing.answering) {
        return StatusField{"sharing", text + " not answering", Severity::Warning};
    }
    return StatusField{"sharing", text};
}

} // namespace

StatusField moonField(const std::optional<MoonSeen>& moon, double horizonDegrees) {
    if (!moon) {
        return {"moon", "Moon: enter your locator to see it"};
    }
    // Azimuth 359.96 reads as 360.0 at one decimal: it is north, 0.0.
    const double azimuth = moon->azimuth >= 359.95 ? 0.0 : moon->azimuth;
    std::string text =
        "Moon: azimuth " + tenths(azimuth) + ", elevation " + tenths(moon->elevation);
    if (moon->elevation < horizonDegrees) {
        text += horizonDegrees == 0 ? ", below the horizon"
                                    : ", below your horizon of " + tenths(horizonDegrees);
    }
    return {"moon", text};
}

StatusLine StatusLine::describe(const Activity& activity, const std::string& spotHost,
                                UtcTime utcNow) {
    StatusLine line{stateField(activity, utcNow),
                    {logField(activity.log(), activity.looks(), utcNow),
                     lookField(activity.looks(), activity.log(), utcNow),
                     reportsField(activity.reports(), activity.stateError(),
                                  heldUpSince(activity.dataFolderWaitingSince(), utcNow), utcNow),
                     sendField(activity.reports(), spotHost, utcNow)}};
    if (auto sharing = sharingField(activity.sharing())) {
        line.details.push_back(std::move(*sharing));
    }
    return line;
}

} // namespace telvaro
