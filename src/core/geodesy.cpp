// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geodesy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace telvaro {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

constexpr double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

constexpr double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

/** The place of c in first..last, or -1. */
int letterIndex(char c, char first, char last) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return (upper >= first && upper <= last) ? upper - first : -1;
}

} // namespace

std::optional<GeoPoint> locatorCentre(std::string_view locator) {
    if (locator.size() != 4 && locator.size() != 6) {
        return std::nullopt;
    }
    const int fieldLon = letterIndex(locator[0], 'A', 'R');
    const int fieldLat = letterIndex(locator[1], 'A', 'R');
    const int squareLon = letterIndex(locator[2], '0', '9');
    const int squareLat = letterIndex(locator[3], '0', '9');
    if (fieldLon < 0 || fieldLat < 0 || squareLon < 0 || squareLat < 0) {
        return std::nullopt;
    }
    // South-west corner of the square, then half of the smallest cell given.
    double longitude = -180.0 + fieldLon * 20.0 + squareLon * 2.0;
    double latitude = -90.0 + fieldLat * 10.0 + squareLat * 1.0;
    if (locator.size() == 4) {
        return GeoPoint{latitude + 0.5, longitude + 1.0};
    }
    const int subLon = letterIndex(locator[4], 'A', 'X');
    const int subLat = letterIndex(locator[5], 'A', 'X');
    if (subLon < 0 || subLat < 0) {
        return std::nullopt;
    }
    longitude += subLon * (2.0 / 24.0);
    latitude += subLat * (1.0 / 24.0);
    return GeoPoint{latitude + 1.0 / 48.0, longitude + 1.0 / 24.0};
}

GreatCirclePath greatCircle(const GeoPoint& from, const GeoPoint& to) {
    const double phi1 = radians(from.latitude);
    const double phi2 = radians(to.latitude);
    const double dLambda = radians(to.longitude - from.longitude);
    // Haversine: well-conditioned for short paths, where the cosine rule loses digits.
    const double h = std::pow(std::sin((phi2 - phi1) / 2), 2) +
                     std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    const double angle = 2 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
    const double y = std::sin(dLambda) * std::cos(phi2);
    const double x =
        std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
    double bearing = std::fmod(degrees(std::atan2(y, x)) + 360.0, 360.0);
    if (bearing >= 360.0) {
        bearing = 0.0;
    }
    return {angle * kEarthRadiusKm, bearing};
}

} // namespace telvaro
