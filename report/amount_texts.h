#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvel {

// The text of each amount, made once: a report's calls cost the same few amounts over and over
// (so many minutes at a rate), and finding a text again costs far less than making it from the
// digits. Amounts are told apart by their bits, so 0 and -0 are two. Holds a bounded number of
// texts, a few for each place an amount may land; a new one there takes the oldest one's place.
class AmountTexts {
public:
    explicit AmountTexts(std::function<std::string(long double)> make);

    // What `make` gives for `amount`; valid until the next call.
    const std::string& Of(long double amount);

private:
    struct Key {
        std::uint64_t significand = 0;
        std::uint16_t signAndExponent = 0;
        bool made = false;
    };

    std::function<std::string(long double)> make_;
    // The texts of each place side by side, the newest first; the keys apart from the texts,
    // so that a search reads few cache lines.
    std::vector<Key> keys_;
    std::vector<std::string> texts_;
};

}  // namespace quorvel
