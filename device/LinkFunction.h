#pragma once

#include <cstdint>
#include <type_traits>

// One of the link library's six functions, called through its address.
//
// The gauge's library declares its own calling convention: __stdcall (the
// callee removes its arguments) is the likely one, but a __cdecl build of the
// same functions leaves them to the caller. On 32-bit Windows a caller of the
// wrong convention finds its stack pointer off by the arguments after every
// call, and optimised code that addresses its locals through it then
// crashes. So there each call goes through CallEitherConvention, which keeps
// the stack pointer in a callee-saved register across the call and puts it
// back, whoever removed the arguments. Every argument is a 32-bit value or an
// address. Elsewhere a system has one convention and the call is direct.
#if defined(_WIN32) && defined(__i386__)
#define EMAT_LINK_EITHER_CONVENTION 1
extern "C" std::uint8_t CallEitherConvention(void* function, const std::uint32_t* arguments,
                                             std::uint32_t count);
#endif

template <typename... Arguments> class TLinkFunction {
public:
    TLinkFunction() = default;
    explicit TLinkFunction(void* address) : address_(address) {}

    std::uint8_t operator()(Arguments... arguments) const {
#ifdef EMAT_LINK_EITHER_CONVENTION
        static_assert(((sizeof(Arguments) == 4) && ...), "32-bit arguments only");
        const std::uint32_t words[sizeof...(Arguments) + 1] = {word(arguments)..., 0};
        return CallEitherConvention(address_, words, sizeof...(Arguments));
#else
        return reinterpret_cast<std::uint8_t (*)(Arguments...)>(address_)(arguments...);
#endif
    }

    void* Address() const {
        return address_;
    }
    explicit operator bool() const {
        return address_ != nullptr;
    }

private:
#ifdef EMAT_LINK_EITHER_CONVENTION
    template <typename Value> static std::uint32_t word(Value value) {
        if constexpr (std::is_pointer_v<Value>) {
            return reinterpret_cast<std::uint32_t>(value);
        } else {
            return static_cast<std::uint32_t>(value);
        }
    }
#endif
    void* address_ = nullptr;
};
