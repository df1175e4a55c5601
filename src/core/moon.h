// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/dates.h"
#include "core/geodesy.h"

#include <optional>
#include <vector>

namespace telvaro {

/** A vector in the Earth's own frame (ITRS): x to 0 E on the equator, z to the north pole. */
struct Vector3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

/**
 * Where the Moon and the Sun stand at one moment, as seen from the Earth's
 * centre in the frame that turns with the Earth. The places come from ERFA
 * (the IAU's SOFA routines): the Moon from eraMoon98 (3" in direction on
 * the whole, 18" at worst, over 1950-2100), the Sun from eraEpv00; the
 * celestial frame is turned into the Earth's by the IAU 2006/2000A
 * precession-nutation and the Earth rotation angle, with UT1 taken as UTC
 * (off by less than a second: under 0.005 degrees) and no polar motion
 * (under a second of arc).
 */
struct Sky {
    /** The Moon's centre, in km from the Earth's centre. */
    Vector3 moon;
    /** Towards the Sun, of length 1. */
    Vector3 sun;
};

Sky skyAt(UtcTime time);

/**
 * A place on the Earth's surface, at sea level on the WGS84 ellipsoid, with
 * the directions of its east, north and zenith in the Earth's frame.
 */
struct Site {
    explicit Site(GeoPoint point);

    GeoPoint point;
    /** km from the Earth's centre. */
    Vector3 position;
    Vector3 east;
    Vector3 north;
    Vector3 up;
};

/** Degrees: azimuth from north through east in [0, 360), elevation above the horizon. */
struct Horizontal {
    double azimuth = 0;
    double elevation = 0;
};

/**
 * A body at `body` (km from the Earth's centre) as seen from the site: the
 * line from the site, not from the Earth's centre, so the Moon's parallax
 * (up to a degree near the horizon) is in it. Geometric: no refraction.
 */
Horizontal seenFrom(const Site& site, const Vector3& body);

/** The point of the Earth where the body stands at the zenith (geocentric latitude). */
GeoPoint pointBelow(const Vector3& body);

/**
 * The Moon's place over the coming day, sampled on a fixed grid of UTC
 * times, so that the places a minute's update needs are nearly all known
 * from the update before: one update works out the Moon now and at most a
 * new sample or two at the far end.
 */
class MoonTrack {
public:
    /** Between samples the Moon moves by about 1.2 degrees across the sky. */
    static constexpr std::chrono::minutes kStep{5};
    /** How far ahead the track reaches: windows beyond it are not tonight's. */
    static constexpr std::chrono::hours kSpan{24};

    struct Sample {
        UtcTime time;
        Vector3 moon;
    };

    /** The track from now: the Moon now, then every grid time up to now + kSpan. */
    void follow(UtcTime now);
    const std::vector<Sample>& samples() const { return m_samples; }
    /** The Sun now, for the map's day and night. */
    const Vector3& sunNow() const { return m_sun; }

private:
    std::vector<Sample> m_samples;
    /** The grid's samples, kept from one update to the next. */
    std::vector<Sample> m_grid;
    Vector3 m_sun;
};

/**
 * The Moon over two horizons at once: the time from `from` on when it is
 * above both the operator's and the other station's, over the track's span.
 */
struct MoonWindow {
    enum class When {
        /** Up at both now; end says until when. */
        Now,
        /** Not up at both now; start says when it will be. */
        Later,
        /** Not up at both at any time within the track's span. */
        NotWithinSpan,
    };
    When when = When::NotWithinSpan;
    /** For Later, when the window opens. */
    std::optional<UtcTime> start;
    /** When the window closes; nothing when that lies beyond the track's span. */
    std::optional<UtcTime> end;

    bool operator==(const MoonWindow&) const = default;
};

/**
 * The Moon's elevation over a track, seen from one site, less the site's
 * horizon: a sine, positive while the Moon is up. One series for the
 * operator serves every station's window.
 */
std::vector<double> heightsOverHorizon(const MoonTrack& track, const Site& site,
                                       double horizonDegrees);

/** The window common to two series of the same track. */
MoonWindow commonWindow(const MoonTrack& track, const std::vector<double>& own,
                        const std::vector<double>& other);

} // namespace telvaro
