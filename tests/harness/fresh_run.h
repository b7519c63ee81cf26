// A test's own run: every part of the viewer's state starts from nothing while it lives,
// and the run before it comes back when it ends.
#pragma once

#include "base/run.h"

class FreshRun {
  public:
    FreshRun() : before(&currentRun()) { setCurrentRun(&run); }
    ~FreshRun() { setCurrentRun(before); }
    FreshRun(const FreshRun &) = delete;
    FreshRun &operator=(const FreshRun &) = delete;
    FreshRun(FreshRun &&) = delete;
    FreshRun &operator=(FreshRun &&) = delete;

  private:
    RunState *before;
    RunState run;
};
