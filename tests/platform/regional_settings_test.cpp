/*
 * Checks how the process environment and the C library's locale data become currency, grouping and
 * date settings. Some tests set locale variables and read the settings back, expecting the neutral
 * ones where a locale is plain or missing. Others feed hand-built lconv values to the conversion
 * and format real amounts with the result, so that the chosen format numbers are tested by the
 * text they produce. The tests with compiled locales repeat those amounts through the whole path,
 * sharing one table of expected texts. The last tests cover date patterns, which need no locale at
 * all.
 */
#include "platform/regional_settings.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/date.h"
#include "platform/number_format.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/test_environment.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. That test sits in
// a nested #if because a preprocessor without __has_feature cannot parse the call, even behind a
// defined() check on the same line.
#define QUORVEL_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_LEAK_CHECKS 1
#endif
#endif
#ifdef QUORVEL_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace quorvel {
namespace {

// Sets LC_ALL for one test and puts the former value back.
class LocaleEnvironment {
public:
    explicit LocaleEnvironment(const char* value) {
        // Copied into a string before setenv, which may invalidate the pointer that getenv
        // returned.
        if (const char* former = std::getenv("LC_ALL")) former_ = former;
        setenv("LC_ALL", value, 1);
    }
    ~LocaleEnvironment() {
        // An empty former_ stands for a variable that was unset or empty. Both are restored as
        // unset, since locale lookup treats an empty LC_ALL as absent.
        if (former_.empty()) {
            unsetenv("LC_ALL");
        } else {
            setenv("LC_ALL", former_.c_str(), 1);
        }
    }

private:
    std::string former_;
};

// Uses EXPECT and not ASSERT, so one run reports each field that differs. A field added to
// RegionalSettings has to be added here too, or the tests for the neutral fallback will not notice
// it.
void ExpectSameSettings(const RegionalSettings& actual, const RegionalSettings& expected) {
    EXPECT_EQ(actual.CurrencySymbol, expected.CurrencySymbol);
    EXPECT_EQ(actual.CurrencyFormat, expected.CurrencyFormat);
    EXPECT_EQ(actual.NegCurrFormat, expected.NegCurrFormat);
    EXPECT_EQ(actual.ThousandSeparator, expected.ThousandSeparator);
    EXPECT_EQ(actual.ShortDateFormat, expected.ShortDateFormat);
    EXPECT_EQ(actual.LongDateFormat, expected.LongDateFormat);
    EXPECT_EQ(actual.ShortDayNames, expected.ShortDayNames);
    EXPECT_EQ(actual.LongDayNames, expected.LongDayNames);
    EXPECT_EQ(actual.ShortMonthNames, expected.ShortMonthNames);
    EXPECT_EQ(actual.LongMonthNames, expected.LongMonthNames);
}

TEST(RegionalSettings, NeutralHasNoSymbolNoGroupingAndEnglishNames) {
    const RegionalSettings neutral = RegionalSettings::Neutral();
    EXPECT_EQ(neutral.CurrencySymbol, "");
    EXPECT_EQ(neutral.CurrencyFormat, 0);
    EXPECT_EQ(neutral.NegCurrFormat, 1);
    EXPECT_EQ(neutral.ThousandSeparator, "");
    EXPECT_EQ(neutral.ShortDateFormat, "mm/dd/yy");
    EXPECT_EQ(neutral.LongDateFormat, "mmmm d, yyyy");
    // The name lists count from zero, with Sunday as day 0 and January as month 0, so September is
    // 8.
    EXPECT_EQ(neutral.ShortDayNames[0], "Sun");
    EXPECT_EQ(neutral.LongDayNames[6], "Saturday");
    EXPECT_EQ(neutral.ShortMonthNames[8], "Sep");
    EXPECT_EQ(neutral.LongMonthNames[11], "December");
}

TEST(RegionalSettingsFromEnvironment, GivesNeutralInTheCLocales) {
    for (const char* name : {"C", "POSIX"}) {
        const LocaleEnvironment environment(name);
        ExpectSameSettings(RegionalSettingsFromEnvironment(), RegionalSettings::Neutral());
    }
}

TEST(RegionalSettingsFromEnvironment, GivesNeutralForALocaleTheSystemLacks) {
    const LocaleEnvironment environment("xx_QQ.NONE");
    ExpectSameSettings(RegionalSettingsFromEnvironment(), RegionalSettings::Neutral());
}

TEST(RegionalSettingsFromEnvironment, LeavesTheProcessLocaleAlone) {
    // A null argument only queries the locale. The result is copied because later setlocale calls
    // may overwrite the storage it points to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const LocaleEnvironment environment("C.UTF-8");
    RegionalSettingsFromEnvironment();
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    // A zero argument asks for the calling thread's locale without changing it. LC_GLOBAL_LOCALE
    // as the answer means that no thread locale was left installed.
    EXPECT_EQ(uselocale(static_cast<locale_t>(0)), LC_GLOBAL_LOCALE);
}

// Builds an lconv with the same placement for positive and negative amounts and groups of three
// split by a dot. The casts are there because lconv has plain char* members; the strings are not
// copied, so symbol must outlive the result. Members not set here stay null or zero.
std::lconv Conventions(const char* symbol, char precedes, char spaced, char signPosition) {
    std::lconv conventions{};
    conventions.currency_symbol = const_cast<char*>(symbol);
    conventions.mon_thousands_sep = const_cast<char*>(".");
    conventions.mon_grouping = const_cast<char*>("\3");
    conventions.p_cs_precedes = conventions.n_cs_precedes = precedes;
    conventions.p_sep_by_space = conventions.n_sep_by_space = spaced;
    conventions.n_sign_posn = signPosition;
    return conventions;
}

TEST(ApplyMonetaryConventions, ChoosesTheClassicPlacementOfEachLocaleForm) {
    struct Case {
        std::lconv conventions;
        int positive, negative;
        std::string negativeText;
    };
    // The positive format is 0 for a leading and 1 for a trailing symbol, plus 2 when a space
    // parts it from the number: ("€", 0, 1) gives 1 + 2 = 3. The sign position then picks the
    // negative form: 0 parentheses, 1 sign before everything, 2 after everything, 3 just before
    // the symbol, 4 just after it. An empty symbol drops the space, so 0, 1, 1 gives 1 and 5 there
    // instead of 3 and 8. CHAR_MAX, lconv's "not specified", ends in the neutral 0 and 1.
    const Case cases[] = {
        {Conventions("$", 1, 0, 1), 0, 1, "-$1.234,50"},        // en_US
        {Conventions("€", 0, 1, 1), 3, 8, "-1.234,50 €"},       // de_DE
        {Conventions("kr.", 1, 1, 4), 2, 12, "kr. -1.234,50"},  // da_DK
        {Conventions("$", 1, 0, 0), 0, 0, "($1.234,50)"},
        {Conventions("$", 0, 0, 0), 1, 4, "(1.234,50$)"},
        {Conventions("$", 1, 1, 0), 2, 14, "($ 1.234,50)"},
        {Conventions("$", 0, 1, 0), 3, 15, "(1.234,50 $)"},
        {Conventions("$", 0, 0, 1), 1, 5, "-1.234,50$"},
        {Conventions("$", 1, 1, 1), 2, 9, "-$ 1.234,50"},
        {Conventions("$", 1, 0, 2), 0, 3, "$1.234,50-"},
        {Conventions("$", 0, 0, 2), 1, 7, "1.234,50$-"},
        {Conventions("$", 1, 1, 2), 2, 11, "$ 1.234,50-"},
        {Conventions("$", 0, 1, 2), 3, 10, "1.234,50 $-"},
        {Conventions("$", 0, 0, 3), 1, 6, "1.234,50-$"},
        {Conventions("$", 0, 1, 3), 3, 13, "1.234,50- $"},
        {Conventions("$", 1, 0, 4), 0, 2, "$-1.234,50"},
        {Conventions("", 0, 1, 1), 1, 5, "-1.234,50"},  // no symbol, no padding
        {Conventions("", CHAR_MAX, CHAR_MAX, CHAR_MAX), 0, 1, "-1.234,50"},
    };
    for (const Case& c : cases) {
        // Starts from neutral settings for each case, so nothing set by an earlier row can make a
        // later one pass.
        RegionalSettings regional = RegionalSettings::Neutral();
        ApplyMonetaryConventions(c.conventions, regional);
        EXPECT_EQ(regional.CurrencySymbol, c.conventions.currency_symbol);
        EXPECT_EQ(regional.CurrencyFormat, c.positive) << c.negativeText;
        EXPECT_EQ(regional.NegCurrFormat, c.negative) << c.negativeText;
        EXPECT_EQ(FormatCurrency(-1234.5L, regional), c.negativeText);
    }
}

TEST(ApplyMonetaryConventions, GroupsOnlyWhenTheLocaleGroups) {
    RegionalSettings regional = RegionalSettings::Neutral();
    std::lconv conventions = Conventions("", 1, 0, 1);
    ApplyMonetaryConventions(conventions, regional);
    EXPECT_EQ(regional.ThousandSeparator, ".");
    // Both strings mean no grouping: the empty one, and 0x7f, which is CHAR_MAX where char is
    // signed. The settings still hold the dot from the call above, so the first pass shows that
    // the separator is cleared and not merely left unset.
    for (const char* grouping : {"", "\x7f"}) {
        conventions.mon_grouping = const_cast<char*>(grouping);
        ApplyMonetaryConventions(conventions, regional);
        EXPECT_EQ(regional.ThousandSeparator, "") << int(grouping[0]);
    }
}

TEST(ApplyMonetaryConventions, NeverGroupsWithTheDecimalComma) {
    RegionalSettings regional = RegionalSettings::Neutral();
    std::lconv conventions = Conventions("$", 1, 0, 1);
    conventions.mon_thousands_sep = const_cast<char*>(",");
    ApplyMonetaryConventions(conventions, regional);
    EXPECT_EQ(regional.ThousandSeparator, "");
    // Amounts are shown with seven significant digits, so 1234567.5 rounds to 1234568 and the two
    // decimals are zeros.
    EXPECT_EQ(FormatCurrency(1234567.5L, regional), "$1234568,00");
}

// The monetary conventions of a few locales as glibc gives them.
struct MonetaryLocale {
    const char* name;
    const char* symbol;
    const char* decimalPoint;
    const char* thousandsSeparator;
    char precedes, spaced, signPosition;
    // 412,76 and -1234567,5: the decimal comma stays, and a thousands separator that is the
    // comma too is left out.
    std::string positive, negative;
};

// The order matters: the compiled-locale test takes the first four rows by index and pairs them
// with its list of Mondays. A new row belongs after those four unless that test and the localedef
// list change with it.
const MonetaryLocale kMonetaryLocales[] = {
    {"C", "", "", "", CHAR_MAX, CHAR_MAX, CHAR_MAX, "412,76", "-1234568,00"},
    {"en_US.UTF-8", "$", ".", ",", 1, 0, 1, "$412,76", "-$1234568,00"},
    {"de_DE.UTF-8", "€", ",", ".", 0, 1, 1, "412,76 €", "-1.234.568,00 €"},
    {"fr_FR.UTF-8", "€", ",", "\u202f", 0, 1, 1, "412,76 €", "-1\u202f234\u202f568,00 €"},
    {"de_CH.UTF-8", "CHF", ".", "’", 1, 1, 4, "CHF 412,76", "CHF -1’234’568,00"},
};

std::lconv ConventionsOf(const MonetaryLocale& locale) {
    std::lconv conventions =
        Conventions(locale.symbol, locale.precedes, locale.spaced, locale.signPosition);
    conventions.mon_decimal_point = const_cast<char*>(locale.decimalPoint);
    conventions.mon_thousands_sep = const_cast<char*>(locale.thousandsSeparator);
    // A row without a thousands separator also gets an empty grouping, as the C locale has. The
    // result points into the row's strings, so the row must outlive it.
    conventions.mon_grouping = const_cast<char*>(*locale.thousandsSeparator ? "\3\3" : "");
    return conventions;
}

TEST(ApplyMonetaryConventions, TakesSymbolPlacementAndGroupingFromOneLocale) {
    for (const MonetaryLocale& locale : kMonetaryLocales) {
        RegionalSettings regional = RegionalSettings::Neutral();
        ApplyMonetaryConventions(ConventionsOf(locale), regional);
        EXPECT_EQ(FormatCurrency(412.76L, regional), locale.positive) << locale.name;
        EXPECT_EQ(FormatCurrency(-1234567.5L, regional), locale.negative) << locale.name;
        // Eight digits before the comma no longer fit in seven, so the amount turns to exponent
        // form, with neither symbol nor grouping whatever the locale.
        EXPECT_EQ(FormatCurrency(12345678.0L, regional), "1,234568E7") << locale.name;
    }
}

// Locales compiled with localedef into a scratch directory that LOCPATH names, for the
// locales a test machine need not have.
class CompiledLocales : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        directory_ = new testing::ScratchDirectory();
        for (const char* name : {"en_US", "de_DE", "fr_FR"}) {
            const std::string command = std::string("localedef -i ") + name + " -f UTF-8 '" +
                                        (directory_->Path() / name).string() +
                                        ".UTF-8' >/dev/null 2>&1";
            // Only an exit status of 0 counts. The loop returns at the first failure, so compiled_
            // ends up true only when all three locales were built.
            compiled_ = std::system(command.c_str()) == 0;
            if (!compiled_) return;
        }
    }
    static void TearDownTestSuite() {
        delete directory_;
        directory_ = nullptr;
    }
    void SetUp() override {
        // The skip leaves SetUp at once and the test body does not run. LOCPATH is set after this
        // check, so it is not touched when the locales could not be built.
        if (!compiled_) GTEST_SKIP() << "localedef cannot compile en_US, de_DE and fr_FR here";
        path_.emplace("LOCPATH", directory_->Path().string());
    }

    static inline testing::ScratchDirectory* directory_ = nullptr;
    static inline bool compiled_ = false;
    std::optional<testing::ScopedEnvironmentVariable> path_;
};

// glibc's newlocale loses the search path it builds from LOCPATH, which the leak checker must
// not take for the program's.
RegionalSettings FromLocalePath() {
#ifdef QUORVEL_LEAK_CHECKS
    // Covers allocations made during its lifetime, so it must be a named object that lives until
    // the call below has returned.
    const __lsan::ScopedDisabler glibcLosesTheSearchPath;
#endif
    return RegionalSettingsFromEnvironment();
}

TEST_F(CompiledLocales, GiveTheirMoneyAndTheirDayNames) {
    // Runs parallel to the first four rows of kMonetaryLocales. The C and en_US rows share the
    // English name.
    const std::string kMondays[] = {"Monday", "Monday", "Montag", "lundi"};
    for (std::size_t i = 0; i < 4; ++i) {
        const MonetaryLocale& locale = kMonetaryLocales[i];
        const testing::ScopedEnvironmentVariable all("LC_ALL", locale.name);
        const RegionalSettings regional = FromLocalePath();
        EXPECT_EQ(FormatCurrency(412.76L, regional), locale.positive) << locale.name;
        EXPECT_EQ(FormatCurrency(-1234567.5L, regional), locale.negative) << locale.name;
        EXPECT_EQ(regional.LongDayNames[1], kMondays[i]) << locale.name;
    }
}

TEST_F(CompiledLocales, TakeMoneyFromLcMonetaryAndNamesFromLcTime) {
    // LC_ALL outranks the single categories, and those outrank LANG. It is set empty here so that
    // LC_MONETARY and LC_TIME take effect over the German LANG. The missing LC_TIME locale must
    // give neutral names, not fall back to LANG's German ones.
    const testing::ScopedEnvironmentVariable all("LC_ALL", "");
    const testing::ScopedEnvironmentVariable language("LANG", "de_DE.UTF-8");
    const testing::ScopedEnvironmentVariable money("LC_MONETARY", "en_US.UTF-8");
    const testing::ScopedEnvironmentVariable time("LC_TIME", "xx_QQ.NONE");
    const RegionalSettings regional = FromLocalePath();
    EXPECT_EQ(FormatCurrency(412.76L, regional), "$412,76");
    // A category whose locale is missing keeps the neutral values and spoils no other.
    EXPECT_EQ(regional.LongDayNames, RegionalSettings::Neutral().LongDayNames);
    // The second call must see the changed variable, so the settings may not be cached between
    // calls.
    const testing::ScopedEnvironmentVariable germanTime("LC_TIME", "de_DE.UTF-8");
    EXPECT_EQ(FromLocalePath().LongDayNames[0], "Sonntag");
}

TEST(DatePatternFromStrftime, TranslatesConversionsAndKeepsLiterals) {
    struct Case {
        std::string format, pattern;
    };
    // Padded %d gives dd, while %e, %-d and %_d give the bare d. Literal letters are quoted
    // because they could be read as pattern codes; other literals stay as they are. In the row
    // with %H and %M, %d gives dd, %% gives a percent sign, both time conversions vanish, the
    // colon stays and the double quote is dropped. A lone % at the end gives nothing.
    const Case cases[] = {
        {"%m/%d/%y", "mm/dd/yy"},
        {"%d.%m.%Y", "dd.mm.yyyy"},
        {"%Y-%m-%d", "yyyy-mm-dd"},
        {"%e %b %Y", "d mmm yyyy"},
        {"%A, %B %d", "dddd, mmmm dd"},
        {"%a %h", "ddd mmm"},
        {"%D", "mm/dd/yy"},
        {"%F", "yyyy-mm-dd"},
        {"%-d/%-m/%Ey", "d/m/yy"},
        {"%Y年%m月%d日", "yyyy年mm月dd日"},
        {"%d de %B", "dd \"de\" mmmm"},
        {"%_d.%_m.%Y", "d.m.yyyy"},
        {"%d%%%H:%M\"", "dd%:"},
        {"%", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DatePatternFromStrftime(c.format), c.pattern) << c.format;
    // The quoted letters stay literal when the pattern is used.
    EXPECT_EQ(FormatDateTime(DatePatternFromStrftime("%d de %B"), EncodeDate(1998, 3, 15),
                             RegionalSettings::Neutral()),
              "15 de March");
}

// The first date field outside quotes decides the order. The last row shows why quoted text must
// be passed over: the y of "year" would otherwise select the year-first pattern, though the date
// starts with the month.
TEST(LongDatePatternFor, FollowsTheShortDateOrder) {
    EXPECT_EQ(LongDatePatternFor("mm/dd/yy"), "mmmm d, yyyy");
    EXPECT_EQ(LongDatePatternFor("dd.mm.yyyy"), "d mmmm yyyy");
    EXPECT_EQ(LongDatePatternFor("yyyy-mm-dd"), "yyyy mmmm d");
    EXPECT_EQ(LongDatePatternFor("\"day\" dd.mm.yyyy"), "d mmmm yyyy");
    EXPECT_EQ(LongDatePatternFor("\"year\" mm/dd/yy"), "mmmm d, yyyy");
}

}  // namespace
}  // namespace quorvel
