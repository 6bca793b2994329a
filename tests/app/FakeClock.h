#pragma once

#include "app/Clock.h"

#include <functional>
#include <vector>

// Records every wait and returns at once; `onWait` sees each one as it comes.
class TFakeClock : public TClock {
public:
    void Wait(int milliseconds) override {
        waits.push_back(milliseconds);
        if (onWait) {
            onWait(milliseconds);
        }
    }
    std::vector<int> waits;
    std::function<void(int)> onWait;
};
