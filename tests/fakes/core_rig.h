// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/locale_formats.h"
#include "fake_clock.h"
#include "form/form.h"
#include "spots/spot_dispatch.h"
#include "status/activity.h"
#include "support/data_folder.h"
#include "support/trace.h"
#include "temp_dir.h"

namespace telvaro::test {

/**
 * The window model with a trace file in a temporary data folder, a hand-set
 * clock and the activity the parts report to.
 */
struct CoreRig {
    TempDir dir;
    Form form;
    FakeClock clock;
    LocaleFormats formats = LocaleFormats::fixed();
    DataFolder folder{dir.path().string()};
    Trace trace{form.CBTrace.asSwitch(), folder, clock, formats};
    Activity activity{clock};
    Context context{trace, activity, clock};

    /** The identity boxes, as the dispatch asks for them. */
    OwnStation ownStation() const { return {form.TBCallsign.text(), form.TBLocator.text()}; }
};

} // namespace telvaro::test
