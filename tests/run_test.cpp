// The run object: parts made on first use, one per type, gone with the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run.h"
#include "fresh_run.h"

namespace {

struct Counter {
    int value = 0;
};

struct Named {
    std::string name;
};

// Records the order parts are destroyed in, through a list that outlives the run.
std::vector<int> *destroyed = nullptr;
template <int N> struct Noted {
    ~Noted() {
        if (destroyed != nullptr) {
            destroyed->push_back(N);
        }
    }
};

} // namespace

TEST(RunObject, PartsAreMadeOnceAndKeptApartByType) {
    RunState run;
    run.part<Counter>().value = 3;
    run.part<Named>().name = "x";
    EXPECT_EQ(run.part<Counter>().value, 3);
    EXPECT_EQ(&run.part<Counter>(), &run.part<Counter>());
    EXPECT_EQ(run.part<Named>().name, "x");
    RunState other;
    EXPECT_EQ(other.part<Counter>().value, 0);
}

TEST(RunObject, AFreshRunStartsFromNothingAndTheOldOneComesBack) {
    runPart<Counter>().value = 7;
    RunState *outer = &currentRun();
    {
        FreshRun fresh;
        EXPECT_NE(&currentRun(), outer);
        EXPECT_EQ(runPart<Counter>().value, 0);
        runPart<Counter>().value = 1;
    }
    EXPECT_EQ(&currentRun(), outer);
    EXPECT_EQ(runPart<Counter>().value, 7);
}

TEST(RunObject, PartsGoTheOtherWayRoundFromHowTheyCame) {
    std::vector<int> order;
    destroyed = &order;
    {
        RunState run;
        run.part<Noted<2>>();
        run.part<Noted<1>>();
        run.part<Noted<3>>();
    }
    destroyed = nullptr;
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}
