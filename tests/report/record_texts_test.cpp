/*
 * Checks the text forms of amounts, dates and times, and the writers that lay texts out as CSV or
 * as an aligned table. The writers go to string streams, so that quotes, padding and line ends are
 * compared exactly. AmountTexts gets a function that notes each amount it is asked to make, which
 * shows when a kept text was used.
 */
#include "report/record_texts.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/real48.h"
#include "report/amount_texts.h"
#include "report/csv_writer.h"
#include "report/text_table.h"

namespace quorvel {
namespace {

TEST(RecordTextsTest, MoneyKeepsTheWindowsCentsWithAPointAndItsStoredValue) {
    // Seven significant digits are kept: 1234567.891 loses its cents and becomes 1234568.00, and
    // from eight digits before the point the text turns to an exponent.
    const std::pair<long double, std::string> cents[] = {
        {0, "0.00"},
        {1.6, "1.60"},
        {0.375, "0.38"},
        {-0.25, "-0.25"},
        {12345.678, "12345.68"},
        {1234567.891, "1234568.00"},
        {12345678.9, "1.234568E7"},
    };
    for (const auto& [amount, text] : cents) {
        EXPECT_EQ(CentsText(amount), text);
    }
    // A 6-byte value reads back exactly as a double from its shortest text.
    for (long double value : {1.6L, 4.08L, 7.380000000001L, 1e-30L, 123456789.125L}) {
        const Real48 stored = Real48::FromExtended(value);
        // A Real48 has 40 significant bits and a double 53, so std::stod can give the stored value
        // without loss.
        EXPECT_EQ(std::stod(StoredValueText(stored.Value())), stored.Value());
    }
    EXPECT_EQ(StoredValueText(0.1), "0.1");
}

TEST(RecordTextsTest, DatesAreIsoAndTimesAsOnTheCallLine) {
    EXPECT_EQ(IsoDate({1998, 3, 5}), "1998-03-05");
    EXPECT_EQ(IsoDate({1, 1, 1}), "0001-01-01");
    EXPECT_EQ(IsoDateOf({"03-05-1998", EncodeDate(1998, 3, 5), EncodeDate(1998, 3, 5)}),
              "1998-03-05");
    // The day it is counted on does not replace a date that could not be read.
    EXPECT_EQ(IsoDateOf({"03-32-1998", std::nullopt, EncodeDate(1998, 3, 5)}), std::nullopt);
    EXPECT_EQ(TimeText(9, 5), "09:05");
    // "-5" already fills two places, so it gets no zero in front.
    EXPECT_EQ(TimeText(99, -5), "99:-5");
}

TEST(CsvWriterTest, QuotesOnlyFieldsThatNeedItAndEndsRecordsWithCrLf) {
    std::ostringstream out;
    CsvWriter csv(out);
    // Blanks at the ends of a field need no quotes, and a line feed inside quotes stays as it is.
    csv.Row({"plain", "a,b", "say \"hi\"", "two\nlines", "", " blank "});
    csv.Row({"x"});
    // Field by field, a record starting with an empty field, and one with none.
    for (const char* field : {"", "cr\r", "\"", "\\;"}) {
        csv.Field(field);
    }
    csv.EndRow();
    csv.Row({});
    // A single empty field gives the same bare line end as a record without fields.
    csv.Row({""});
    EXPECT_EQ(out.str(),
              "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",, blank \r\nx\r\n"
              ",\"cr\r\",\"\"\"\",\\;\r\n\r\n\r\n");
}

TEST(AmountTextsTest, MakesEachAmountsTextOnceAndTellsZeroFromMinusZero) {
    std::vector<long double> made;
    AmountTexts texts([&made](long double amount) {
        made.push_back(amount);
        return StoredValueText(amount);
    });
    // More amounts than are kept, so that some are made again.
    for (int round = 0; round < 2; ++round) {
        for (int cents = -20000; cents <= 20000; ++cents) {
            const long double amount = cents / 100.0L;
            ASSERT_EQ(texts.Of(amount), StoredValueText(amount));
        }
    }
    // 40001 amounts are asked for twice. More calls than that mean some texts were dropped and
    // made again; fewer than 80002 mean some were still kept.
    EXPECT_GT(made.size(), 40001u);
    EXPECT_LT(made.size(), 2 * 40001u);
    EXPECT_EQ(texts.Of(0.0L), "0");
    // 0.0 and -0.0 are equal under ==, so a lookup by value alone would find the "0" made just
    // before.
    EXPECT_EQ(texts.Of(-0.0L), "-0");
    const std::size_t before = made.size();
    EXPECT_EQ(texts.Of(1.26L), "1.26");
    EXPECT_EQ(texts.Of(1.26L), "1.26");
    // One call for two requests: the text from the loop was no longer kept, and the second request
    // found the new one.
    EXPECT_EQ(made.size(), before + 1);
}

TEST(TextTableTest, AlignsTheFirstColumnLeftTheOthersRightAndLetsNotesRunOn) {
    std::ostringstream out;
    // "€" is three bytes in UTF-8 but takes one place. The long message does not widen its column,
    // and the empty last cell leaves no blanks at the line's end.
    WriteAlignedTable(out, {{"Name", "Total", "€"},
                            {"a.ini", "1,60", "€€"},
                            {"long-name.ini", "a message wider than any column"},
                            {"b", "12,00", ""}});
    EXPECT_EQ(out.str(),
              "Name           Total   €\n"
              "a.ini           1,60  €€\n"
              "long-name.ini  a message wider than any column\n"
              "b              12,00\n");
}

}  // namespace
}  // namespace quorvel
