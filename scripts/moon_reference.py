# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes tests/data/moon/astropy.txt, the table the Moon's tests check
Telvaro's Moon against: its azimuth and elevation for a few places and
times, and the windows in which it stands above two stations' horizons at
once, all worked out by Astropy (Debian's python3-astropy). Run through
scripts/moon-reference, once, when the table is to change; the tests read
the table and need no Python.

Works without the network: Astropy's download of the IERS tables is off, so
it takes the Earth's rotation (UT1 - UTC) and polar motion from the IERS-B
table that Debian's package ships, and beyond that table's end (December
2022) holds its last values. UT1 - UTC stays under 0.9 s, which turns the
sky by under 0.004 degrees, and polar motion under 1": together far below
the 0.3 degrees the tests allow, and under a second of a window's times.
"""

import os
import warnings

import numpy as np
from astropy import units as u
from astropy.coordinates import AltAz, EarthLocation, get_body
from astropy.time import Time
from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None
iers.conf.iers_degraded_accuracy = "ignore"
# The times of the table lie past the IERS-B table's end on purpose: they
# are the years the program runs in.
warnings.simplefilter("ignore")

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "moon",
                   "astropy.txt")

# Centres of locators: where the program puts a station.
PLACES = [
    ("JO62QM", 52.52083, 13.37500),
    ("FN20", 40.5, -75.0),
    ("QF56", -33.5, 151.0),
    ("KP20", 60.5, 25.0),
    ("KG44", -25.5, 29.0),
    ("PM95", 35.5, 139.0),
    ("BP64", 64.5, -147.0),
    ("FI09", -0.5, -79.0),
    ("RB32", -77.5, 167.0),
]

TIMES = [
    "2024-01-15T03:00:00", "2024-06-21T12:30:00", "2025-03-29T21:45:00",
    "2025-09-07T18:10:00", "2026-03-03T10:00:00", "2026-03-10T10:00:00",
    "2026-08-12T00:00:00", "2026-12-31T23:59:00", "2027-05-20T06:20:00",
    "2027-11-02T15:05:00",
]

# Pairs of stations: the operator's place and horizon, the other's place
# (horizon 0), and the moment the window is looked for from.
WINDOWS = [
    ((52.52083, 13.375), 0.0, (40.5, -75.0), "2026-03-03T10:00:00"),
    ((52.52083, 13.375), 0.0, (40.5, -75.0), "2026-03-10T10:00:00"),
    ((52.52083, 13.375), 0.0, (-33.5, 151.0), "2026-03-03T10:00:00"),
    ((52.52083, 13.375), 0.0, (35.5, 139.0), "2026-08-12T00:00:00"),
    ((52.52083, 13.375), 10.0, (-25.5, 29.0), "2026-03-10T10:00:00"),
    ((52.52083, 13.375), 0.0, (51.5, 13.0), "2026-03-03T10:00:00"),
    ((52.52083, 13.375), 0.0, (51.5, 13.0), "2026-03-03T20:00:00"),
    ((40.5, -75.0), 0.0, (35.5, 139.0), "2025-09-07T18:10:00"),
    ((60.5, 25.0), 5.0, (64.5, -147.0), "2027-05-20T06:20:00"),
    ((-33.5, 151.0), 0.0, (-0.5, -79.0), "2024-06-21T12:30:00"),
    # Nearly opposite sides of the Earth: the Moon is never up at both.
    ((40.5, -3.0), 0.0, (-40.5, 177.0), "2026-03-03T10:00:00"),
]

SPAN_MINUTES = 24 * 60
# Past the span, to find the end of a window that opens near its end.
LOOK_MINUTES = 36 * 60


def place(lat, lon):
    return EarthLocation.from_geodetic(lon * u.deg, lat * u.deg, 0 * u.m)


def horizontal(location, times):
    # No air: the program reckons the Moon's geometric elevation.
    frame = AltAz(obstime=times, location=location, pressure=0 * u.hPa)
    return get_body("moon", times, location).transform_to(frame)


def iso(t):
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def crossings(heights, times):
    """Times at which heights goes through zero, by the line between minutes."""
    out = []
    for i in range(len(heights) - 1):
        a, b = heights[i], heights[i + 1]
        if (a >= 0) != (b >= 0):
            share = a / (a - b)
            out.append((i, times[i] + share * (times[i + 1] - times[i])))
    return out


def window(own, own_horizon, other, start):
    t0 = Time(start, scale="utc")
    times = t0 + np.arange(LOOK_MINUTES + 1) * u.min
    h_own = horizontal(place(*own), times).alt.deg - own_horizon
    h_other = horizontal(place(*other), times).alt.deg
    both = np.minimum(h_own, h_other)
    if both[0] >= 0:
        kind, opens = "now", None
        i = 0
    else:
        rising = [(i, t) for i, t in crossings(both, times) if both[i] < 0]
        if not rising or rising[0][1] > t0 + SPAN_MINUTES * u.min:
            return "none", None, None
        i, opens = rising[0]
        kind = "later"
    setting = [(j, t) for j, t in crossings(both, times) if j >= i and both[j] >= 0]
    closes = setting[0][1] if setting else None
    if closes is not None and closes > t0 + SPAN_MINUTES * u.min:
        closes = None
    return kind, opens, closes


def main():
    lines = [
        "# The Moon by Astropy " + __import__("astropy").__version__ +
        " (made by scripts/moon-reference; do not edit by hand).",
        "# moon <UTC> <latitude> <longitude> <azimuth> <elevation>: geometric, topocentric.",
        "# window <latitude> <longitude> <horizon> <latitude> <longitude> <from UTC>"
        " <now|later|none> <start|-> <end|->: the Moon above both horizons.",
    ]
    times = Time(TIMES, scale="utc")
    for name, lat, lon in PLACES:
        seen = horizontal(place(lat, lon), times)
        for t, az, el in zip(times, seen.az.deg, seen.alt.deg):
            lines.append(f"moon {iso(t)} {lat:.5f} {lon:.5f} {az:.4f} {el:.4f}")
    for own, own_horizon, other, start in WINDOWS:
        kind, opens, closes = window(own, own_horizon, other, start)
        lines.append(
            f"window {own[0]:.5f} {own[1]:.5f} {own_horizon:.1f} {other[0]:.5f} {other[1]:.5f} "
            f"{start}Z {kind} {iso(opens) if opens is not None else '-'} "
            f"{iso(closes) if closes is not None else '-'}")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")
    print("Wrote", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
