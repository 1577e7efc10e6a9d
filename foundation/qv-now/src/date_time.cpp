/*
 * Converts wall-clock times to and from RFC 3339 text. Writing splits the time into a day number
 * and the milliseconds within that day, then fills fixed positions in a 29-character array.
 * Reading walks the text once with a Cursor, checks the ranges, and joins days, time of day,
 * fraction and offset into one time point. Both directions rest on a pair of day-count functions
 * that are inverses of each other.
 */
#include <qv_now/date_time.hpp>

#include <cstdint>
#include <string>

namespace qv_now {
namespace {

using std::int64_t;

// Days since 1970-01-01 to a civil date, and back; valid for every day of the proleptic
// Gregorian calendar.
struct Civil {
    int64_t year;
    unsigned month, day;
};

// Counts days from 0000-03-01, so that a leap day falls at the end of its year, and splits them
// into 400-year eras of 146097 days. Day 0 becomes 719468: era 4, day 135080 of the era, year 369
// of the era, day 306 of the March-based year, month index 10, which is January 1. January and
// February belong to the next civil year, hence 1600 + 369 + 1 = 1970.
Civil civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down. January
    // of year 0 has y = -1 here, giving era -1 and year 399 of that era.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void put2(char* at, unsigned v) {
    at[0] = static_cast<char>('0' + v / 10 % 10);
    at[1] = static_cast<char>('0' + v % 10);
}

bool is_leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be known to be 1 to 12, as it indexes the table.
unsigned days_in_month(int64_t y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool digits(std::size_t n, unsigned& out) {
        // The subtraction cannot wrap because pos_ never passes the end. On failure the position
        // stays put, though out may have been overwritten.
        if (s_.size() - pos_ < n) return false;
        out = 0;
        for (std::size_t i = 0; i < n; ++i) {
            char c = s_[pos_ + i];
            if (c < '0' || c > '9') return false;
            out = out * 10 + static_cast<unsigned>(c - '0');
        }
        pos_ += n;
        return true;
    }
    bool one_of(std::string_view chars, char* which = nullptr) {
        if (pos_ >= s_.size() || chars.find(s_[pos_]) == std::string_view::npos) return false;
        if (which) *which = s_[pos_];
        ++pos_;
        return true;
    }
    bool at_digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }
    bool done() const { return pos_ == s_.size(); }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

Rfc3339Text rfc3339_utc_millis(WallTime time) noexcept {
    using namespace std::chrono;
    // Floor and the adjusted division below both round down, so times before the epoch keep a
    // non-negative time of day: -1 ms becomes day -1 and 86,399,999 ms, printed as
    // 1969-12-31T23:59:59.999.
    const int64_t ms = floor<milliseconds>(time).time_since_epoch().count();
    int64_t days = ms >= 0 ? ms / 86'400'000 : (ms - 86'399'999) / 86'400'000;
    int64_t in_day = ms - days * 86'400'000;
    Civil c = civil_from_days(days);
    Rfc3339Text t{};
    // Clamping keeps the year within the four characters reserved for it.
    auto year = static_cast<unsigned>(c.year < 0 ? 0 : c.year > 9999 ? 9999 : c.year);
    put2(&t[0], year / 100);
    put2(&t[2], year % 100);
    t[4] = '-';
    put2(&t[5], c.month);
    t[7] = '-';
    put2(&t[8], c.day);
    t[10] = 'T';
    put2(&t[11], static_cast<unsigned>(in_day / 3'600'000));
    t[13] = ':';
    put2(&t[14], static_cast<unsigned>(in_day / 60'000 % 60));
    t[16] = ':';
    put2(&t[17], static_cast<unsigned>(in_day / 1000 % 60));
    t[19] = '.';
    auto millis = static_cast<unsigned>(in_day % 1000);
    t[20] = static_cast<char>('0' + millis / 100);
    put2(&t[21], millis % 100);
    constexpr std::string_view kOffset = "+00:00";
    for (std::size_t i = 0; i < kOffset.size(); ++i) t[23 + i] = kOffset[i];
    return t;
}

Result<WallTime, json::Error> parse_rfc3339(std::string_view text) {
    auto invalid = [&] {
        return Err{json::invalid_value(json::Value(std::string(text)), DateTimeVisitor::expecting)};
    };
    Cursor in(text);
    unsigned year, month, day, hour, minute, second;
    if (!in.digits(4, year) || !in.one_of("-") || !in.digits(2, month) || !in.one_of("-") ||
        !in.digits(2, day) || !in.one_of("Tt") || !in.digits(2, hour) || !in.one_of(":") ||
        !in.digits(2, minute) || !in.one_of(":") || !in.digits(2, second))
        return invalid();
    // The month is tested before days_in_month() is called, and the short circuit keeps a bad
    // month out of its table. A second of 60 is refused.
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return invalid();
    int64_t nanos = 0;
    if (in.one_of(".")) {
        if (!in.at_digit()) return invalid();
        // Each digit is worth a tenth of the one before: .07 adds 0 and then 7 * 10,000,000 ns.
        // After nine digits the scale is 0, so further digits are read but add nothing.
        int64_t scale = 100'000'000;
        unsigned digit;
        while (in.at_digit()) {
            in.digits(1, digit);
            nanos += scale * digit;
            scale /= 10;
        }
    }
    int64_t offset_seconds = 0;
    char sign;
    if (in.one_of("+-", &sign)) {
        unsigned oh, om;
        if (!in.digits(2, oh) || !in.one_of(":") || !in.digits(2, om) || oh > 23 || om > 59) return invalid();
        offset_seconds = (sign == '-' ? -1 : 1) * static_cast<int64_t>(oh * 3600 + om * 60);
    } else if (!in.one_of("Zz")) {
        return invalid();
    }
    if (!in.done()) return invalid();
    // Local time minus its offset is UTC: 05:06:07+02:00 becomes 03:06:07.
    int64_t seconds = days_from_civil(year, month, day) * 86'400 + hour * 3600 + minute * 60 + second - offset_seconds;
    // The clock counts nanoseconds in 64 bits: about the years 1678 to 2261 are representable.
    using namespace std::chrono;
    // One second is held back so that adding up to 999,999,999 ns still fits.
    constexpr int64_t kLimit = duration_cast<std::chrono::seconds>(WallTime::duration::max()).count() - 1;
    if (seconds > kLimit || seconds < -kLimit) return invalid();
    return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(seconds) +
                                                                   std::chrono::nanoseconds(nanos)));
}

json::ReadResult<WallTime> DateTimeVisitor::read(const json::Value& value) {
    // get_ref throws on a value of another type, so this check has to come first.
    if (!value.is_string()) return Err{json::invalid_type(value, expecting)};
    return parse_rfc3339(value.get_ref<const std::string&>());
}

}  // namespace qv_now
