#pragma once

#include "app/Clock.h"

#include <vector>

// Records every wait and returns at once.
class TFakeClock : public TClock {
public:
    void Wait(int milliseconds) override { waits.push_back(milliseconds); }
    std::vector<int> waits;
};
