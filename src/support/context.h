// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace telvaro {

class Activity;
class Clock;
class Trace;

/**
 * What most parts share: the trace they write their steps to, the activity
 * they tell what they are doing, and the clock they read. Handed to a part
 * whole, so that its constructor names what is its own. The three must
 * outlive every part given them.
 */
struct Context {
    const Trace& trace;
    Activity& activity;
    const Clock& clock;
};

} // namespace telvaro
