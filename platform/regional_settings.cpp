#include "platform/regional_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace quorvel {

namespace {

constexpr std::array<std::string_view, 7> kShortDayNames = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kShortMonthNames = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kLongMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

template <std::size_t N>
std::array<std::string, N> Names(const std::array<std::string_view, N>& names) {
    std::array<std::string, N> copy;
    for (std::size_t i = 0; i < N; ++i) copy[i] = names[i];
    return copy;
}

// localeconv's "unspecified" value: the C locale gives it for every placement field.
bool Unspecified(char field) { return field == CHAR_MAX; }

int PositiveCurrencyFormat(bool precedes, bool spaced) {
    if (precedes) return spaced ? 2 : 0;
    return spaced ? 3 : 1;
}

// The classic forms for a sign position as localeconv numbers them: 0 parentheses, 1 sign
// first, 2 sign last, 3 sign right before the symbol, 4 sign right after the symbol.
int NegativeCurrencyFormat(bool precedes, bool spaced, int signPosition) {
    struct Forms {
        int precedes, follows, precedesSpaced, followsSpaced;
    };
    constexpr std::array<Forms, 5> kForms = {{
        {0, 4, 14, 15},
        {1, 5, 9, 8},
        {3, 7, 11, 10},
        {1, 6, 9, 13},
        {2, 7, 12, 10},
    }};
    const Forms& forms = kForms[signPosition >= 0 && signPosition < 5 ? signPosition : 1];
    if (precedes) return spaced ? forms.precedesSpaced : forms.precedes;
    return spaced ? forms.followsSpaced : forms.follows;
}

void AppendQuoted(std::string& pattern, std::string_view literal) {
    pattern += '"';
    pattern += literal;
    pattern += '"';
}

// The strftime conversions that the date patterns can say.
struct Conversion {
    char letter;
    std::string_view letters;
};
constexpr std::array<Conversion, 13> kConversions = {{
    {'d', "dd"},
    {'e', "d"},
    {'m', "mm"},
    {'y', "yy"},
    {'Y', "yyyy"},
    {'b', "mmm"},
    {'h', "mmm"},
    {'B', "mmmm"},
    {'a', "ddd"},
    {'A', "dddd"},
    {'D', "mm/dd/yy"},
    {'F', "yyyy-mm-dd"},
    {'%', "%"},
}};

// Installs a locale for this thread only and puts the previous one back when it ends.
class ThreadLocale {
public:
    explicit ThreadLocale(locale_t locale) : locale_(locale), previous_(uselocale(locale)) {}
    ThreadLocale(const ThreadLocale&) = delete;
    ThreadLocale& operator=(const ThreadLocale&) = delete;
    ~ThreadLocale() {
        uselocale(previous_);
        freelocale(locale_);
    }

private:
    locale_t locale_;
    locale_t previous_;
};

// One category of the environment's locale, the others those of C; null when the system lacks
// the locale the environment names for it.
locale_t EnvironmentLocale(int categoryMask) {
    return newlocale(categoryMask, "", static_cast<locale_t>(0));
}

}  // namespace

std::string DatePatternFromStrftime(std::string_view format) {
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::string pattern;
    std::size_t i = 0;
    while (i < format.size()) {
        if (isLetter(format[i])) {
            const std::size_t first = i;
            while (i < format.size() && isLetter(format[i])) ++i;
            AppendQuoted(pattern, format.substr(first, i - first));
            continue;
        }
        if (format[i] != '%') {
            // A quotation mark cannot be said inside the patterns' quotes.
            if (format[i] != '"') pattern += format[i];
            ++i;
            continue;
        }
        // Of the flags, width and E and O modifiers only "no padding" changes the pattern.
        bool unpadded = false;
        while (++i < format.size() &&
               std::string_view("-_0^#EO123456789").find(format[i]) != std::string_view::npos) {
            unpadded = unpadded || format[i] == '-' || format[i] == '_';
        }
        if (i == format.size()) break;
        const char conversion = format[i++];
        for (const auto& [letter, letters] : kConversions) {
            if (letter != conversion) continue;
            // A day or month without padding is its single letter.
            const bool single = unpadded && (letters == "dd" || letters == "mm");
            pattern += single ? letters.substr(0, 1) : letters;
        }
    }
    return pattern;
}

std::string LongDatePatternFor(std::string_view shortPattern) {
    char leading = 'm';
    for (std::size_t i = 0; i < shortPattern.size(); ++i) {
        const char c = shortPattern[i];
        if (c == '"') {
            i = std::min(shortPattern.find('"', i + 1), shortPattern.size());
        } else if (c == 'd' || c == 'm' || c == 'y') {
            leading = c;
            break;
        }
    }
    if (leading == 'd') return "d mmmm yyyy";
    if (leading == 'y') return "yyyy mmmm d";
    return "mmmm d, yyyy";
}

RegionalSettings RegionalSettings::Neutral() {
    RegionalSettings neutral;
    neutral.ShortDayNames = Names(kShortDayNames);
    neutral.LongDayNames = Names(kLongDayNames);
    neutral.ShortMonthNames = Names(kShortMonthNames);
    neutral.LongMonthNames = Names(kLongMonthNames);
    return neutral;
}

void ApplyMonetaryConventions(const std::lconv& conventions, RegionalSettings& regional) {
    regional.CurrencySymbol = conventions.currency_symbol;
    // Without a symbol a space would only pad the amount.
    const bool symbol = !regional.CurrencySymbol.empty();
    const auto precedes = [](char field) { return Unspecified(field) || field != 0; };
    const auto spaced = [symbol](char field) {
        return symbol && !Unspecified(field) && field != 0;
    };
    regional.CurrencyFormat = PositiveCurrencyFormat(precedes(conventions.p_cs_precedes),
                                                     spaced(conventions.p_sep_by_space));
    regional.NegCurrFormat = NegativeCurrencyFormat(
        precedes(conventions.n_cs_precedes), spaced(conventions.n_sep_by_space),
        Unspecified(conventions.n_sign_posn) ? 1 : conventions.n_sign_posn);
    // The decimal separator stays the comma of the whole run, also in amounts of money.
    const std::string_view grouping = conventions.mon_grouping;
    const bool grouped =
        !grouping.empty() && grouping.front() > 0 && !Unspecified(grouping.front());
    // Grouping with the decimal comma itself would make 1234,5 read as "1,234,50".
    const std::string_view separator = conventions.mon_thousands_sep;
    regional.ThousandSeparator = grouped && separator != "," ? separator : "";
}

RegionalSettings RegionalSettingsFromEnvironment() {
    RegionalSettings regional = RegionalSettings::Neutral();
    if (const locale_t monetary = EnvironmentLocale(LC_MONETARY_MASK)) {
        const ThreadLocale installed(monetary);
        ApplyMonetaryConventions(*localeconv(), regional);
    }
    if (const locale_t time = EnvironmentLocale(LC_TIME_MASK)) {
        const ThreadLocale installed(time);
        const std::string shortPattern = DatePatternFromStrftime(nl_langinfo(D_FMT));
        if (!shortPattern.empty()) {
            regional.ShortDateFormat = shortPattern;
            regional.LongDateFormat = LongDatePatternFor(shortPattern);
        }
        for (int day = 0; day < 7; ++day) {
            regional.ShortDayNames[std::size_t(day)] = nl_langinfo(ABDAY_1 + day);
            regional.LongDayNames[std::size_t(day)] = nl_langinfo(DAY_1 + day);
        }
        for (int month = 0; month < 12; ++month) {
            regional.ShortMonthNames[std::size_t(month)] = nl_langinfo(ABMON_1 + month);
            regional.LongMonthNames[std::size_t(month)] = nl_langinfo(MON_1 + month);
        }
    }
    return regional;
}

}  // namespace quorvel
