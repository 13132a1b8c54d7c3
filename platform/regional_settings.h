#pragma once

#include <array>
#include <clocale>
#include <string>
#include <string_view>

namespace quorvel {

// The user's regional settings as the program uses them. Read once at start-up and passed in,
// so that tests can give their own.
struct RegionalSettings {
    std::string CurrencySymbol;
    // Placement of the symbol for positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    int CurrencyFormat = 0;
    // Placement of sign and symbol for negative amounts, the sixteen classic forms:
    // 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
    // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
    int NegCurrFormat = 1;
    std::string ThousandSeparator;  // empty: no grouping
    // Date patterns of d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy and literal characters.
    std::string ShortDateFormat = "mm/dd/yy";
    std::string LongDateFormat = "mmmm d, yyyy";
    std::array<std::string, 7> ShortDayNames;  // index 0 is Sunday
    std::array<std::string, 7> LongDayNames;
    std::array<std::string, 12> ShortMonthNames;  // index 0 is January
    std::array<std::string, 12> LongMonthNames;

    // The C/POSIX locale's values: no currency symbol, no grouping, English names.
    static RegionalSettings Neutral();
};

// Reads the environment's locale (as setlocale(LC_ALL, "") would choose it) with localeconv
// and nl_langinfo: everything about money from the LC_MONETARY category alone, dates and names
// from LC_TIME alone. The locale is installed for the calling thread only while it is read, so
// the process locale never changes; nothing else in the program depends on it. A category whose
// locale the system lacks keeps the values of Neutral().
RegionalSettings RegionalSettingsFromEnvironment();

// The steps of RegionalSettingsFromEnvironment that translate a locale's conventions, open to
// tests with any locale's values.
// Symbol, placements (the nearest classic forms) and thousands separator of the currency; the
// decimal separator stays the comma of the whole run.
void ApplyMonetaryConventions(const std::lconv& conventions, RegionalSettings& regional);
// A strftime date format as date pattern letters: "%d.%m.%Y" gives "dd.mm.yyyy". Letters outside
// a conversion are quoted; conversions the patterns cannot say are dropped.
std::string DatePatternFromStrftime(std::string_view format);
// A long date in the short date's order with the month's long name: "mmmm d, yyyy" when the
// month comes first, "d mmmm yyyy" when the day does, "yyyy mmmm d" when the year does.
std::string LongDatePatternFor(std::string_view shortDatePattern);

}  // namespace quorvel
