#pragma once

// Time as the window's slow steps see it, so that tests need not wait.
class TClock {
public:
    virtual ~TClock() = default;
    // Returns after `milliseconds`.
    virtual void Wait(int milliseconds) = 0;
};

// Blocks the calling (UI) thread for the whole time: the gauge needs its
// pause after each written record and nothing else may run meanwhile.
class TRealClock : public TClock {
public:
    void Wait(int milliseconds) override;
};
