#include "analysis/token_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/analysis/analysis_support.h"

namespace quorvel::testing {
namespace {

std::size_t FirstFound(const TokenSearch& search, std::string_view line) {
    TokenSearch::Marks marks;
    search.Mark(line, marks);
    return search.FirstFoundIn(line, marks, 0);
}

TEST(TokenSearchTest, FirstTokenInOrderWinsWherePositionDoesNot) {
    const std::array<std::string_view, 4> tokens = {"Dialing", "Connect", "", "Hang"};
    const TokenSearch search(tokens);
    EXPECT_EQ(FirstFound(search, "Connect then Dialing"), 0u);
    EXPECT_EQ(FirstFound(search, "Hang up, Connect"), 1u);
    EXPECT_EQ(FirstFound(search, "Hang"), 3u);
    EXPECT_EQ(FirstFound(search, "Han"), TokenSearch::kNotFound);
    EXPECT_EQ(FirstFound(search, ""), TokenSearch::kNotFound);
    EXPECT_EQ(FirstFound(search, "dialing connect hang"), TokenSearch::kNotFound);
    EXPECT_EQ(FirstFound(TokenSearch({"", "", "", ""}), "anything"), TokenSearch::kNotFound);
}

// Random lines over a small alphabet, of every length up to 80, cut one after the other from
// one marked text: tokens fall at every place, across the 16-byte blocks and the 64-byte words
// of the marks, at the very ends of lines, and across the ends into the next line.
TEST(TokenSearchTest, AgreesWithAPlainSearch) {
    std::mt19937 random(7);
    const auto text = [&random](std::size_t length) {
        std::string result(length, ' ');
        for (char& c : result) {
            c = "abAB-"[random() % 5];
        }
        return result;
    };
    for (int round = 0; round < 2000; ++round) {
        std::array<std::string, 4> owned;
        for (std::string& token : owned) {
            token = text(random() % 5);
        }
        const std::array<std::string_view, 4> tokens = {owned[0], owned[1], owned[2], owned[3]};
        const TokenSearch search(tokens);
        std::vector<std::size_t> starts = {0};
        std::string all;
        for (int line = 0; line < 10; ++line) {
            all += text(random() % 81);
            starts.push_back(all.size());
        }
        TokenSearch::Marks marks;
        search.Mark(all, marks);
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            const std::string_view line =
                std::string_view(all).substr(starts[i], starts[i + 1] - starts[i]);
            ASSERT_EQ(search.FirstFoundIn(line, marks, starts[i]), FirstTokenIn(tokens, line))
                << "line \"" << line << "\" at " << starts[i] << " tokens \"" << owned[0] << "\" \""
                << owned[1] << "\" \"" << owned[2] << "\" \"" << owned[3] << "\"";
        }
    }
}

}  // namespace
}  // namespace quorvel::testing
