#include "analysis/token_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorvel::testing {
namespace {

std::size_t ReferenceFirstFound(const std::array<std::string_view, 4>& tokens,
                                std::string_view line) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!tokens[k].empty() && line.find(tokens[k]) != std::string_view::npos) {
            return k;
        }
    }
    return TokenSearch::kNotFound;
}

TEST(TokenSearchTest, FirstTokenInOrderWinsWherePositionDoesNot) {
    const std::array<std::string_view, 4> tokens = {"Dialing", "Connect", "", "Hang"};
    const TokenSearch search(tokens);
    EXPECT_EQ(search.FirstFoundIn("Connect then Dialing"), 0u);
    EXPECT_EQ(search.FirstFoundIn("Hang up, Connect"), 1u);
    EXPECT_EQ(search.FirstFoundIn("Hang"), 3u);
    EXPECT_EQ(search.FirstFoundIn("Han"), TokenSearch::kNotFound);
    EXPECT_EQ(search.FirstFoundIn(""), TokenSearch::kNotFound);
    EXPECT_EQ(search.FirstFoundIn("dialing connect hang"), TokenSearch::kNotFound);
    EXPECT_EQ(TokenSearch({"", "", "", ""}).FirstFoundIn("anything"), TokenSearch::kNotFound);
}

// Random lines over a small alphabet put tokens at every place, across the 16-byte blocks and
// at the very ends of lines of every length up to 80.
TEST(TokenSearchTest, AgreesWithAPlainSearch) {
    std::mt19937 random(7);
    const auto text = [&random](std::size_t length) {
        std::string result(length, ' ');
        for (char& c : result) {
            c = "abAB-"[random() % 5];
        }
        return result;
    };
    for (int round = 0; round < 20000; ++round) {
        std::array<std::string, 4> owned;
        for (std::string& token : owned) {
            token = text(random() % 5);
        }
        const std::array<std::string_view, 4> tokens = {owned[0], owned[1], owned[2], owned[3]};
        const TokenSearch search(tokens);
        const std::string line = text(random() % 81);
        ASSERT_EQ(search.FirstFoundIn(line), ReferenceFirstFound(tokens, line))
            << "line \"" << line << "\" tokens \"" << owned[0] << "\" \"" << owned[1] << "\" \""
            << owned[2] << "\" \"" << owned[3] << "\"";
    }
}

}  // namespace
}  // namespace quorvel::testing
