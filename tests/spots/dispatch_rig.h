// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/signal.h"
#include "core_rig.h"
#include "fake_ports.h"
#include "manual_timer_driver.h"
#include "spots/spot_dispatch.h"
#include "times.h"

namespace telvaro::test {

/**
 * The dispatch of DL1XYZ in JO62QM on virtual time: its schedule's ticks,
 * driven by the timer driver, send the waiting reports; draws and sends are
 * scripted.
 */
struct DispatchRig : CoreRig {
    DispatchRig() {
        clock.set(local(2026, 3, 3, 9, 5, 7, 250));
        form.TBCallsign.setText("DL1XYZ");
        form.TBLocator.setText("JO62QM");
        timers.attach(form.TimerSpots);
        dispatching = form.TimerSpots.tick.connect([this] { dispatch.sendQueued(); });
    }

    ManualTimerDriver timers{&clock};
    ScriptedRandom random;
    RecordingSender sender;
    SpotDispatch dispatch = SpotDispatch([this] { return ownStation(); }, form.TimerSpots,
                                         form.TBSpots, context, formats, random, sender, "1.3.0");
    Connection dispatching;
};

} // namespace telvaro::test
