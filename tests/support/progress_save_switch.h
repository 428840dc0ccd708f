#pragma once
// The progress file's write switch held for one scope. Tests that end runs or apply command lines
// would otherwise write the player's file in the shared test preference folder, or leave the
// switch changed for the tests that run after them in the same process.
#include "game/records/progress.h"

namespace testsupport {

class ProgressSaveSwitch {
public:
    // Sets the switch; the destructor puts back what it was before.
    explicit ProgressSaveSwitch(bool enabled) : was_(game::progressSaveEnabled()) {
        game::setProgressSaveEnabled(enabled);
    }
    ~ProgressSaveSwitch() { game::setProgressSaveEnabled(was_); }
    ProgressSaveSwitch(const ProgressSaveSwitch&) = delete;
    ProgressSaveSwitch& operator=(const ProgressSaveSwitch&) = delete;

private:
    bool was_;
};

}  // namespace testsupport
