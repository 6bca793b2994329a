#pragma once

#include <cstdint>

// The x87 unit's precision control: how many mantissa bits its results keep.
// long double arithmetic gives 80-bit extended results only at 64 bits, and a
// process does not always start there: 32-bit Windows starts its threads at
// 53 bits, and a host program or a library may change it at any time. The
// extended steps of the model therefore set it themselves.

enum class X87Precision : std::uint16_t {
    Single = 0x0000,   // 24 bits
    Double = 0x0200,   // 53 bits
    Extended = 0x0300, // 64 bits
};

#if defined(__i386__) || defined(__x86_64__)

namespace x87 {

inline constexpr std::uint16_t PrecisionBits = 0x0300;

inline std::uint16_t ControlWord() {
    std::uint16_t word = 0;
    __asm__ __volatile__("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}

inline void SetControlWord(std::uint16_t word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}

} // namespace x87

inline X87Precision CurrentX87Precision() {
    return static_cast<X87Precision>(x87::ControlWord() & x87::PrecisionBits);
}

// Sets the precision control for as long as it lives, then puts the whole
// control word back as it was. The rest of the control word (rounding,
// exception masks) is left alone.
class X87PrecisionScope {
public:
    explicit X87PrecisionScope(X87Precision precision = X87Precision::Extended)
        : saved_(x87::ControlWord()) {
        const auto wanted = static_cast<std::uint16_t>((saved_ & ~x87::PrecisionBits) |
                                                       static_cast<std::uint16_t>(precision));
        if (wanted != saved_) {
            x87::SetControlWord(wanted);
        }
    }
    ~X87PrecisionScope() {
        if (x87::ControlWord() != saved_) {
            x87::SetControlWord(saved_);
        }
    }
    X87PrecisionScope(const X87PrecisionScope&) = delete;
    X87PrecisionScope& operator=(const X87PrecisionScope&) = delete;

private:
    std::uint16_t saved_;
};

// Passes `value` through memory at this point of the program. The compiler
// knows nothing of the control word, so without this it could compute a
// value before the scope sets it, or after the scope has put it back.
template <typename T> T X87Fence(T value) {
    __asm__ __volatile__("" : "+m"(value) : : "memory");
    return value;
}

#else

// No x87 unit: nothing to set (ExtendedPrecision.cmake refuses such targets).
inline X87Precision CurrentX87Precision() {
    return X87Precision::Extended;
}
class X87PrecisionScope {
public:
    explicit X87PrecisionScope(X87Precision = X87Precision::Extended) {}
    X87PrecisionScope(const X87PrecisionScope&) = delete;
    X87PrecisionScope& operator=(const X87PrecisionScope&) = delete;
};
template <typename T> T X87Fence(T value) {
    return value;
}

#endif
