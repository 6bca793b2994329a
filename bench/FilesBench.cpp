// Load and save of a full material file through the session against the
// bare minimum the same work needs: reading its lines with std::getline and
// std::from_chars, and writing its bytes to a flushed temporary file renamed
// into place.
#include "BenchSupport.h"
#include "Measure.h"

#include "files/RecordFields.h"
#include "session/Session.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every line read, and every number on it converted.
long bareRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    long sum = 0;
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        const char* first = line.data() + (colon == std::string::npos ? 0 : colon + 1);
        const char* last = line.data() + line.size() - (line.ends_with('\r') ? 1 : 0);
        long value = 0;
        if (std::from_chars(first, last, value).ec == std::errc()) {
            sum += value;
        }
    }
    return sum;
}

void bareWrite(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".bare";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "the bare write failed\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
    const fs::path folder = bench::TemporaryFolder();
    const std::string path = (folder / "materials.mcf").string();
    const std::string barePath = (folder / "bare.mcf").string();

    bench::QuietUi ui;
    TSession session(ui, TLinkLibrarySearch{{}, false}, TLanguage::English, TFormatSettings{'.'});
    // A full table of different names and velocities.
    const auto count = static_cast<std::uint16_t>(session.Records<TMaterialConfigs>().size());
    for (std::uint16_t number = 1; number <= count; ++number) {
        session.Rename<TMaterialConfigs>(number, "MATERIAL" + std::to_string(number));
        const std::string velocity = std::to_string(1000 + 137 * (number - 1));
        if (!session.SetValue<TMaterialConfigs>(number, VelocityField, velocity)) {
            std::fprintf(stderr, "velocity %s refused\n", velocity.c_str());
            return 1;
        }
    }
    if (!session.Save<TMaterialConfigs>(path)) {
        std::fprintf(stderr, "cannot save %s\n", path.c_str());
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    volatile long sink = 0; // keeps the bare read from being optimised away
    const bench::Ratio load = bench::SideBySide(
        rounds,
        [&] {
            if (!session.Load<TMaterialConfigs>(path)) {
                std::exit(1);
            }
        },
        [&] { sink = sink + bareRead(path); });
    const bench::Ratio save = bench::SideBySide(
        rounds,
        [&] {
            if (!session.Save<TMaterialConfigs>(path)) {
                std::exit(1);
            }
        },
        [&] { bareWrite(barePath, bytes); });
    const bench::Ratio both = {load.measured + save.measured, load.bare + save.bare};
    fs::remove_all(folder);
    const bool loadMet = bench::Report("load a material file", load, 3.0);
    const bool saveMet = bench::Report("save a material file", save, 3.0);
    const bool bothMet = bench::Report("load and save", both, 3.0);
    return loadMet && saveMet && bothMet ? 0 : 3;
}
