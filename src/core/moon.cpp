// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/moon.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>

namespace telvaro {

namespace {

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kJulianUnixEpoch = 2440587.5;
constexpr double kMsPerDay = 86400000.0;

double dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 minus(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

/** A moment as ERFA takes it: a Julian date in two parts, whole days and the day's fraction. */
struct JulianDate {
    double day = 0;
    double fraction = 0;
};

JulianDate julianUtc(UtcTime time) {
    const auto ms = time.time_since_epoch().count();
    const auto days = static_cast<double>(ms / 86400000 - (ms % 86400000 < 0 ? 1 : 0));
    const double rest = static_cast<double>(ms) - days * kMsPerDay;
    return {kJulianUnixEpoch + days, rest / kMsPerDay};
}

JulianDate terrestrialTime(const JulianDate& utc) {
    JulianDate tai;
    JulianDate tt;
    // A year past the leap-second table's last is "dubious" to ERFA but still
    // right unless a leap second has come since: a second of the Moon's time.
    if (eraUtctai(utc.day, utc.fraction, &tai.day, &tai.fraction) < 0) {
        tai = utc;
    }
    eraTaitt(tai.day, tai.fraction, &tt.day, &tt.fraction);
    return tt;
}

/** The turn from the celestial frame (GCRS) to the Earth's (ITRS) at a moment. */
struct CelestialToEarth {
    double matrix[3][3];
};

/** rc2i: the precession-nutation of the moment (eraC2i06a); ut1 gives the Earth's rotation. */
CelestialToEarth earthTurn(double rc2i[3][3], const JulianDate& ut1) {
    double noPolarMotion[3][3];
    eraIr(noPolarMotion);
    CelestialToEarth turn;
    eraC2tcio(rc2i, eraEra00(ut1.day, ut1.fraction), noPolarMotion, turn.matrix);
    return turn;
}

Vector3 turned(CelestialToEarth turn, double p[3]) {
    double out[3];
    eraRxp(turn.matrix, p, out);
    return {out[0], out[1], out[2]};
}

Vector3 moonKm(const CelestialToEarth& turn, const JulianDate& tt) {
    double pv[2][3];
    eraMoon98(tt.day, tt.fraction, pv);
    constexpr double kKmPerAu = ERFA_DAU / 1000.0;
    double km[3] = {pv[0][0] * kKmPerAu, pv[0][1] * kKmPerAu, pv[0][2] * kKmPerAu};
    return turned(turn, km);
}

Vector3 sunDirection(const CelestialToEarth& turn, const JulianDate& tt) {
    double heliocentric[2][3];
    double barycentric[2][3];
    eraEpv00(tt.day, tt.fraction, heliocentric, barycentric);
    double towardsSun[3] = {-heliocentric[0][0], -heliocentric[0][1], -heliocentric[0][2]};
    const Vector3 sun = turned(turn, towardsSun);
    const double length = std::sqrt(dot(sun, sun));
    return {sun.x / length, sun.y / length, sun.z / length};
}

/**
 * When the height goes through zero between two samples, on the straight
 * line between them: the curve's bend over five minutes moves it by seconds.
 */
UtcTime crossing(const MoonTrack::Sample& a, double ha, const MoonTrack::Sample& b, double hb) {
    const double share = ha / (ha - hb);
    const auto span = (b.time - a.time).count();
    return a.time +
           std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(span * share)));
}

} // namespace

Sky skyAt(UtcTime time) {
    const JulianDate utc = julianUtc(time);
    const JulianDate tt = terrestrialTime(utc);
    double rc2i[3][3];
    eraC2i06a(tt.day, tt.fraction, rc2i);
    const CelestialToEarth turn = earthTurn(rc2i, utc);
    return {moonKm(turn, tt), sunDirection(turn, tt)};
}

Site::Site(GeoPoint p) : point(p) {
    const double lat = p.latitude / kDegrees;
    const double lon = p.longitude / kDegrees;
    double xyz[3];
    eraGd2gc(ERFA_WGS84, lon, lat, 0.0, xyz);
    position = {xyz[0] / 1000.0, xyz[1] / 1000.0, xyz[2] / 1000.0};
    east = {-std::sin(lon), std::cos(lon), 0.0};
    north = {-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    up = {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

Horizontal seenFrom(const Site& site, const Vector3& body) {
    const Vector3 line = minus(body, site.position);
    const double e = dot(line, site.east);
    const double n = dot(line, site.north);
    const double u = dot(line, site.up);
    double azimuth = std::atan2(e, n) * kDegrees;
    if (azimuth < 0) {
        azimuth += 360.0;
    }
    if (azimuth >= 360.0) {
        azimuth -= 360.0;
    }
    return {azimuth, std::atan2(u, std::hypot(e, n)) * kDegrees};
}

GeoPoint pointBelow(const Vector3& body) {
    return {std::atan2(body.z, std::hypot(body.x, body.y)) * kDegrees,
            std::atan2(body.y, body.x) * kDegrees};
}

void MoonTrack::follow(UtcTime now) {
    const JulianDate utcNow = julianUtc(now);
    const JulianDate ttNow = terrestrialTime(utcNow);
    // Precession and nutation move the sky by less than 0.2" a day: the
    // day's samples share today's, and only the Earth's turn is their own.
    double rc2i[3][3];
    eraC2i06a(ttNow.day, ttNow.fraction, rc2i);
    const CelestialToEarth turnNow = earthTurn(rc2i, utcNow);
    m_sun = sunDirection(turnNow, ttNow);

    // The grid from the first step after now to the span's end.
    const auto step = std::chrono::duration_cast<std::chrono::milliseconds>(kStep);
    const auto sinceEpoch = now.time_since_epoch();
    const UtcTime first = UtcTime(sinceEpoch - (sinceEpoch % step + step) % step + step);
    const UtcTime last = now + kSpan;
    std::erase_if(m_grid, [first](const Sample& s) { return s.time < first; });
    if (!m_grid.empty() && m_grid.front().time != first) {
        m_grid.clear(); // the clock jumped
    }
    for (UtcTime t = m_grid.empty() ? first : m_grid.back().time + step; t <= last; t += step) {
        const JulianDate utc = julianUtc(t);
        m_grid.push_back({t, moonKm(earthTurn(rc2i, utc), terrestrialTime(utc))});
    }
    while (!m_grid.empty() && m_grid.back().time > last) {
        m_grid.pop_back();
    }
    m_samples.clear();
    m_samples.reserve(m_grid.size() + 1);
    m_samples.push_back({now, moonKm(turnNow, ttNow)});
    m_samples.insert(m_samples.end(), m_grid.begin(), m_grid.end());
}

std::vector<double> heightsOverHorizon(const MoonTrack& track, const Site& site,
                                       double horizonDegrees) {
    const double horizon = std::sin(horizonDegrees / kDegrees);
    std::vector<double> heights;
    heights.reserve(track.samples().size());
    for (const MoonTrack::Sample& sample : track.samples()) {
        const Vector3 line = minus(sample.moon, site.position);
        heights.push_back(dot(line, site.up) / std::sqrt(dot(line, line)) - horizon);
    }
    return heights;
}

MoonWindow commonWindow(const MoonTrack& track, const std::vector<double>& own,
                        const std::vector<double>& other) {
    const auto& samples = track.samples();
    const std::size_t count = std::min({samples.size(), own.size(), other.size()});
    MoonWindow window;
    if (count == 0) {
        return window;
    }
    const auto up = [&](std::size_t i) { return own[i] >= 0 && other[i] >= 0; };
    std::size_t i = 0;
    if (up(0)) {
        window.when = MoonWindow::When::Now;
    } else {
        while (i + 1 < count && !up(i + 1)) {
            ++i;
        }
        if (i + 1 == count) {
            return window;
        }
        // It opens when the later of the two rises: whichever was down before.
        UtcTime opens = samples[i].time;
        for (const std::vector<double>* series : {&own, &other}) {
            const auto& h = *series;
            if (h[i] < 0) {
                opens = std::max(opens, crossing(samples[i], h[i], samples[i + 1], h[i + 1]));
            }
        }
        window.when = MoonWindow::When::Later;
        window.start = opens;
        ++i;
    }
    while (i + 1 < count && up(i + 1)) {
        ++i;
    }
    if (i + 1 == count) {
        return window;
    }
    // It closes when the first of the two sets.
    std::optional<UtcTime> closes;
    for (const std::vector<double>* series : {&own, &other}) {
        const auto& h = *series;
        if (h[i + 1] < 0) {
            const UtcTime sets = crossing(samples[i], h[i], samples[i + 1], h[i + 1]);
            closes = closes ? std::min(*closes, sets) : sets;
        }
    }
    window.end = closes;
    return window;
}

} // namespace telvaro
