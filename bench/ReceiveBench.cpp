// A receive of the 60 material records through the session against a bare
// loop of the same library calls, from the simulated gauge at 2 ms a call.
#include "BenchSupport.h"
#include "Measure.h"

#include "session/Session.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

template <typename Function> Function symbol(void* library, const char* name) {
    auto* entry = reinterpret_cast<Function>(::dlsym(library, name));
    if (entry == nullptr) {
        throw std::runtime_error(std::string("no ") + name + " in the simulator");
    }
    return entry;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    const fs::path folder = bench::TemporaryFolder();
    bench::SimulatedGaugeIn(folder);
    bench::Sim("set latency 2");

    bench::QuietUi ui;
    const std::string library = VELQUIN_SIM_LIBRARY;
    TSession session(ui, TLinkLibrarySearch{{fs::path(library).parent_path().string()}, false},
                     TLanguage::English, TFormatSettings{'.'});
    session.OpenDevice();
    if (session.DeviceState().Connected != 1) {
        std::fprintf(stderr, "the simulated gauge did not open\n");
        return 1;
    }

    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    using ServiceCall = std::uint8_t (*)(std::uint8_t*);
    using BulkCall = std::uint8_t (*)(std::uint8_t*, std::int32_t, std::int32_t, std::int32_t);
    const auto sendService = symbol<ServiceCall>(handle, "SendServiceBuffer");
    const auto checkBulk = symbol<BulkCall>(handle, "CheckBulkBuffer");

    bool ok = true;
    const bench::Ratio ratio = bench::SideBySide(
        rounds, [&] { ok = static_cast<bool>(session.Receive<TMaterialConfigs>()) && ok; },
        [&] {
            std::array<std::uint8_t, 8> service{};
            std::array<std::uint8_t, 257> bulk{};
            for (int n = 1; n <= 60; ++n) {
                service = {22, 0, static_cast<std::uint8_t>(n)};
                ok = sendService(service.data()) == 1 && ok;
                ok = checkBulk(bulk.data(), 256, 256, 0) == 1 && ok;
            }
        });
    ::dlclose(handle);
    fs::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "a receive failed during the measurement\n");
        return 1;
    }
    return bench::Report("receive 60 materials", ratio, 1.05) ? 0 : 3;
}
