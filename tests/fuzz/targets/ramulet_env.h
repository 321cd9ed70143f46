// ramulet_env.h: Ramulet's front end brought up once for the fuzz targets and the replays,
// on the headless backend, with its scratch files in the fuzz scratch directory.
#pragma once
#include <string>

namespace fuzz {
// Starts the front end the first time (later calls do nothing) and forgets what the headless
// backend recorded, so that a long fuzzing run does not grow.
void RamuletUp();
// The allocations the model may hold between inputs: none beyond what start-up made.
long BaselineAllocations();
// Empties the model, unless it is empty already (no allocation of its own, every slot and entry
// free, the index live): as each input leaves it, so that one input costs one reset, not two.
void FreshModel();
// Empties the model and checks that nothing it allocated is left.
void ResetAndCheckModel(const char *target);

// While alive, the model's index answers without the cross-check of the sanitizer builds: for
// the targets whose concern is elsewhere (the callscan and callrules targets cross-check it),
// so that they run many times faster.
class NoIndexCrossCheck {
public:
    NoIndexCrossCheck();
    ~NoIndexCrossCheck();
    NoIndexCrossCheck(const NoIndexCrossCheck &) = delete;
    NoIndexCrossCheck &operator=(const NoIndexCrossCheck &) = delete;

private:
    bool was_;
};
}  // namespace fuzz
