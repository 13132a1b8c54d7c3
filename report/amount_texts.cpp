#include "report/amount_texts.h"

#include <utility>

#include "platform/extended_bits.h"

namespace quorvel {

namespace {

// A few thousand distinct amounts in a log of a million calls fit with room to spare.
constexpr int kEntryBits = 13;

std::size_t Slot(const ExtendedFields& fields) {
    // Multiplicative hashing: the product's top bits depend on all of the key's.
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;
    const std::uint64_t key = fields.significand ^ (std::uint64_t{fields.signAndExponent} << 48) ^
                              (fields.significand >> 24);
    return static_cast<std::size_t>((key * kGolden) >> (64 - kEntryBits));
}

}  // namespace

AmountTexts::AmountTexts(std::function<std::string(long double)> make)
    : make_(std::move(make)), entries_(std::size_t{1} << kEntryBits) {}

const std::string& AmountTexts::Of(long double amount) {
    const ExtendedFields fields = FieldsOf(amount);
    Entry& entry = entries_[Slot(fields)];
    if (!entry.made || entry.significand != fields.significand ||
        entry.signAndExponent != fields.signAndExponent) {
        entry.text = make_(amount);
        entry.significand = fields.significand;
        entry.signAndExponent = fields.signAndExponent;
        entry.made = true;
    }
    return entry.text;
}

}  // namespace quorvel
