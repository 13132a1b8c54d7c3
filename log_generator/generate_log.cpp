// generate-log --seed N --size BYTES OUT: writes a large, realistic modem log for benchmarks.
// generate-log --calls-per-day N --seed N --size BYTES OUT: the same with N calls a day and about
// one token line in four.
// generate-log --demo DAYS OUT: writes the demo's modem log of DAYS days (28: demo/modemlog.txt).
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "log_generator/demo_log.h"
#include "log_generator/dense_log.h"
#include "log_generator/large_log.h"

namespace {

// A whole number with an optional K, M or G (powers of 1024).
std::optional<std::uint64_t> ParseCount(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    const std::string_view suffix(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (suffix.empty()) {
        return value;
    }
    if (suffix == "K") {
        return value << 10;
    }
    if (suffix == "M") {
        return value << 20;
    }
    if (suffix == "G") {
        return value << 30;
    }
    return std::nullopt;
}

// The demo log is made in memory, some 2 KB a day: a century at most.
constexpr std::uint64_t kMostDemoDays = 100 * 365;

int Usage() {
    std::cerr << "usage: generate-log [--calls-per-day N] --seed N --size BYTES[K|M|G] OUT\n"
                 "       generate-log --demo DAYS OUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::uint64_t> seed;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> days;
    std::optional<std::uint64_t> callsPerDay;
    std::optional<std::filesystem::path> out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--seed" || argument == "--size" || argument == "--demo" ||
             argument == "--calls-per-day") &&
            i + 1 < argc) {
            const auto value = ParseCount(argv[++i]);
            if (!value) {
                return Usage();
            }
            (argument == "--seed"   ? seed
             : argument == "--size" ? size
             : argument == "--demo" ? days
                                    : callsPerDay) = value;
        } else if (!out && !argument.starts_with("-")) {
            out = argument;
        } else {
            return Usage();
        }
    }
    const bool demo = days && !seed && !size;
    if (!out || (!demo && (!seed || !size || days)) ||
        (demo && (*days < 1 || *days > kMostDemoDays)) ||
        (callsPerDay && (demo || *callsPerDay < 1))) {
        return Usage();
    }

    // Written beside the target and renamed at the end, so that an interrupted run never
    // leaves a short log where a cached one is expected.
    std::filesystem::path partial = *out;
    partial += ".partial";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) {
        std::cerr << "generate-log: cannot create " << partial << ": " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    const auto write = [&file](std::string_view chunk) {
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    };
    if (demo) {
        write(quorvel::generator::DemoLog(static_cast<int>(*days)));
    } else if (callsPerDay) {
        quorvel::generator::DenseLog(*seed, *callsPerDay, *size).Write(write);
    } else {
        quorvel::generator::LargeLog(*seed, *size).Write(write);
    }
    file.close();
    if (!file) {
        std::cerr << "generate-log: cannot write " << partial << "\n";
        std::filesystem::remove(partial);
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(partial, *out, error);
    if (error) {
        std::cerr << "generate-log: cannot rename to " << *out << ": " << error.message() << "\n";
        return 1;
    }
    return 0;
}
