/*
 * Holds the command's usage and help as two string literals and hands them out as views. The
 * literals live as long as the program, so a caller may keep a view without copying the text.
 * Nothing here is built from the option parser: an option, a limit or a word list changed in
 * ParseArguments or its helpers has to be changed in these texts by hand.
 */
#include "cli/report_usage.h"

namespace quorvel {

// Both texts fit a terminal of 80 columns.

std::string_view ReportUsage() {
    // The brackets show which options depend on another: --month-start and --budget stand inside
    // those of --summary, as CheckCombinations accepts them only with --summary month. Other
    // refused pairs, such as --top with --summary, do not show here. Continued lines are indented
    // by 22 columns, the width of "Usage: quorvel-report ", so a longer command name would move
    // them all.
    return "Usage: quorvel-report [--settings FILE] [--log FILE] [--temp FILE]\n"
           "                      [--from DATE] [--to DATE] [--extended] [--statistics]\n"
           "                      [--keep-log] [--format text|csv|json]\n"
           "                      [--summary month|weekday|hour [--month-start DAY]\n"
           "                       [--budget AMOUNT]] [--top N] [--compare FILE...]\n"
           "       quorvel-report -h|--help|--version\n";
}

std::string_view ReportOptionHelp() {
    // Descriptions start after 19 columns. An option whose name and value fill those, such as
    // --month-start DAY, has its description begin on the next line. The bounds 1 to 28 repeat the
    // test in MonthStartDay, and the two date forms those of DateNamed. In the crontab example the
    // test of $? must come right after the report command, because a command between them would
    // replace the status; the semicolon, unlike &&, lets the test run although status 3 counts as
    // a failure.
    return "Analyses the modem log as the window does when it opens and prints the\n"
           "information window and the totals, or the calls as CSV or JSON, a summary or a\n"
           "tariff comparison; message boxes go to the error output.\n"
           "  --settings FILE  read the settings from FILE instead of quorvel.ini\n"
           "  --log FILE       analyse FILE instead of the modem log of the settings\n"
           "  --temp FILE      use FILE as the temporary file\n"
           "  --from DATE      first date of the range, as MM-DD-YYYY (the log's form) or\n"
           "                   YYYY-MM-DD (default: the log's first date)\n"
           "  --to DATE        last date of the range (default: the log's last date)\n"
           "  --extended       with extended information\n"
           "  --statistics     end with the statistics report\n"
           "  --keep-log       do not reduce the modem log\n"
           "  --format FORMAT  text (the default), csv (one row per call) or json (one\n"
           "                   document)\n"
           "  --summary GROUP  one row per month, weekday or hour of the day, then the\n"
           "                   totals\n"
           "  --month-start DAY\n"
           "                   with --summary month: months start on DAY (1 to 28,\n"
           "                   default 1)\n"
           "  --budget AMOUNT  with --summary month: the budget of each billing month, as\n"
           "                   12,50 (default: BUDGET in the settings' [SUMMARY]); adds the\n"
           "                   budget, each month's share of it and the last month's\n"
           "                   projection to its end while today falls within it\n"
           "  --top N          the N most expensive calls, dearest first (of calls that\n"
           "                   cost the same, the earlier)\n"
           "  --compare FILE...\n"
           "                   price the same calls under the tariff of each settings FILE,\n"
           "                   the one in use first; reads only: the log is not reduced, no\n"
           "                   settings file is written, and the temporary file is a\n"
           "                   private scratch file\n"
           "  -h, --help       show this help\n"
           "  --version        show the version and the licence\n"
           "An option's value may also follow it after '=', as in --format=csv.\n"
           "Exit status: 0, 1 when a message box was shown, 2 for unusable arguments, 3\n"
           "when the last billing month of --summary month with a budget costs, or is\n"
           "projected to cost, more than the budget (1 wins over 3: its figures cannot be\n"
           "trusted), 130, 143 or 129 after SIGINT, SIGTERM or SIGHUP: while the log is\n"
           "read the run stops with the log as it was and prints nothing more; after that\n"
           "it finishes and prints all first.\n"
           "Examples:\n"
           "  quorvel-report --from 03-01-1998 --to 03-31-1998 --keep-log\n"
           "  quorvel-report --format csv --keep-log > calls.csv\n"
           "  quorvel-report --format json --statistics --keep-log\n"
           "  quorvel-report --summary month --month-start 15\n"
           "  quorvel-report --compare other-tariff.ini cheaper.ini\n"
           "  quorvel-report --top 10 --keep-log\n"
           "  quorvel-report --summary month --budget 100 --keep-log\n"
           "In a crontab, a mail when this month is over budget or heading there:\n"
           "  0 8 * * * quorvel-report --summary month --budget 100 --keep-log >/dev/null;\n"
           "  [ $? -eq 3 ] && echo Over budget | mail -s Quorvel \"$USER\"   (one line)\n";
}

}  // namespace quorvel
