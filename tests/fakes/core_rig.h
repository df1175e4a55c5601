#pragma once

#include "fake_clock.h"
#include "form/form.h"
#include "platform/locale_formats.h"
#include "support/data_folder.h"
#include "support/panes.h"
#include "support/trace.h"
#include "temp_dir.h"

namespace telvaro::test {

/** The window model with a trace file in a temporary data folder and a hand-set clock. */
struct CoreRig {
    TempDir dir;
    Form form;
    FakeClock clock;
    LocaleFormats formats = LocaleFormats::fixed();
    DataFolder folder{dir.path().string()};
    Trace trace{form.CBTrace, folder, clock, formats};
    Panes panes{form};
};

} // namespace telvaro::test
