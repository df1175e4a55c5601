// SPDX-License-Identifier: GPL-3.0-or-later
#include "ports/background.h"

namespace telvaro {

Background& inlineBackground() {
    class Inline : public Background {
    public:
        void run(std::function<void()> work, std::function<void()> done) override {
            work();
            done();
        }
    };
    static Inline background;
    return background;
}

} // namespace telvaro
