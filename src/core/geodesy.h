// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace telvaro {

/** A point on the earth, in degrees: north and east positive. */
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
};

/**
 * The centre of a Maidenhead locator of four characters (its square, 2 by 1
 * degrees) or six (its subsquare, 5 by 2.5 minutes); letters in either case.
 * Nothing for anything else.
 */
std::optional<GeoPoint> locatorCentre(std::string_view locator);

/** The short way from one point to another along a great circle. */
struct GreatCirclePath {
    double km = 0;
    /** The initial bearing, degrees clockwise from true north, in [0, 360). */
    double bearing = 0;
};

/**
 * On a sphere of the earth's mean radius, 6371 km: within a few tenths of a
 * per cent of the ellipsoid's figures, as close as a locator's centre
 * stands to the station anyway.
 */
GreatCirclePath greatCircle(const GeoPoint& from, const GeoPoint& to);

} // namespace telvaro
