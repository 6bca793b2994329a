#include "sim/Velquin.h"

#include "sim/Gauge.h"

#include <cstdio>
#include <exception>

namespace {

sim::Gauge& gauge() {
    static sim::Gauge instance;
    return instance;
}

// Nothing may cross the C boundary; a fault of the simulator is told on
// stderr and answered with `failed`.
template <typename Call> uint8_t guarded(const char* function, uint8_t failed, Call call) {
    try {
        return call();
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "libVelquin: %s: %s\n", function, fault.what());
    } catch (...) {
        std::fprintf(stderr, "libVelquin: %s: unknown fault\n", function);
    }
    return failed;
}

} // namespace

extern "C" {

uint8_t VELQUIN_CALL InitUSB(void) {
    return guarded("InitUSB", 0, [] { return gauge().InitUSB(); });
}

uint8_t VELQUIN_CALL CloseUSB(void) {
    return guarded("CloseUSB", sim::InternalFault, [] { return gauge().CloseUSB(); });
}

uint8_t VELQUIN_CALL SendServiceBuffer(uint8_t* serviceBuffer) {
    return guarded("SendServiceBuffer", sim::InternalFault,
                   [=] { return gauge().SendServiceBuffer(serviceBuffer); });
}

uint8_t VELQUIN_CALL CheckServiceBuffer(uint8_t* serviceBuffer) {
    return guarded("CheckServiceBuffer", sim::InternalFault,
                   [=] { return gauge().CheckServiceBuffer(serviceBuffer); });
}

// The fourth argument is always 0 and carries nothing; anything else is refused.
uint8_t VELQUIN_CALL CheckBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex, int32_t length,
                                     int32_t zero) {
    return guarded("CheckBulkBuffer", sim::InternalFault,
                   [=] { return gauge().CheckBulkBuffer(bulkBuffer, highestIndex, length, zero); });
}

uint8_t VELQUIN_CALL SendBulkBuffer(uint8_t* bulkBuffer, int32_t highestIndex, int32_t length,
                                    int32_t zero) {
    return guarded("SendBulkBuffer", sim::InternalFault,
                   [=] { return gauge().SendBulkBuffer(bulkBuffer, highestIndex, length, zero); });
}

} // extern "C"
