#pragma once

#include <cstdint>
#include <string>

namespace quorvel::generator {

// A modem log in date order with every kind of call that the pricing tells apart, for the
// default tokens: calls across midnight, on Saturdays and Sundays, in and out of the cheap
// period, shorter and longer than free minutes and the *173* limit, *173* calls, dials that
// never connect, two dials in a row, connections that are never hung up, and lines whose date
// or time cannot be read (one with a comma in its date). The same seed gives the same log.
std::string CallLog(std::uint32_t seed, int sessions);

}  // namespace quorvel::generator
