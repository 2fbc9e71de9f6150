#pragma once
// Pieces of C++20 that not every C++ library the app builds with has, under names of our own:
// `bit_cast`, `AtomicSharedPtr<T>` (std::atomic<std::shared_ptr<T>>), and `to_chars` /
// `from_chars` including their floating-point forms. On the desktop they are the standard
// library's own. The browser build's library (emscripten 3.1.6) lacks them, so there they are
// written here: an atomic shared pointer guarded by a mutex (that build has one thread), and
// floating-point text with the standard's results: the shortest text that reads back as the
// same value, fixed or scientific (the shorter, fixed on a tie) unless a format is asked for,
// and parsing that accepts no leading '+' or space.
#include <atomic>
#include <charconv>
#include <memory>
#include <system_error>

#if !defined(__EMSCRIPTEN__)
#include <bit>
#else
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#endif

namespace ruler::gaps {

using std::from_chars;
using std::to_chars;

#if !defined(__EMSCRIPTEN__)

using std::bit_cast;
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;

#else

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() noexcept = default;
    AtomicSharedPtr(std::shared_ptr<T> value) noexcept : value_(std::move(value)) {}
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;
    void operator=(std::shared_ptr<T> value) noexcept { store(std::move(value)); }
    operator std::shared_ptr<T>() const noexcept { return load(); }

    bool is_lock_free() const noexcept { return false; }
    void store(std::shared_ptr<T> value, std::memory_order = std::memory_order_seq_cst) noexcept {
        std::lock_guard lock(mutex_);
        value_.swap(value);
    }
    std::shared_ptr<T> load(std::memory_order = std::memory_order_seq_cst) const noexcept {
        std::lock_guard lock(mutex_);
        return value_;
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> value, std::memory_order = std::memory_order_seq_cst) noexcept {
        std::lock_guard lock(mutex_);
        value_.swap(value);
        return value;
    }
    bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired, std::memory_order = std::memory_order_seq_cst) noexcept {
        std::lock_guard lock(mutex_);
        if (value_ == expected && !value_.owner_before(expected) && !expected.owner_before(value_)) {
            value_.swap(desired);
            return true;
        }
        expected = value_;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

namespace detail {

// The shortest digits (no point) and decimal exponent that read back as `value` in T.
template <class T>
inline int ShortestDigits(T value, char* digits, int& exponent) {
    char buf[40];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
        const bool same = sizeof(T) == sizeof(float) ? std::strtof(buf, nullptr) == static_cast<float>(value)
                                                     : std::strtod(buf, nullptr) == static_cast<double>(value);
        if (same || precision == 17) break;
    }
    int n = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[n++] = *p;
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (n > 1 && digits[n - 1] == '0') --n;
    digits[n] = '\0';
    return n;
}

inline std::string Fixed(const char* digits, int n, int exponent) {
    std::string out;
    if (exponent < 0) {
        out = "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, static_cast<std::size_t>(n));
        return out;
    }
    for (int i = 0; i <= exponent; ++i) out += i < n ? digits[i] : '0';
    if (n > exponent + 1) {
        out += '.';
        out.append(digits + exponent + 1, static_cast<std::size_t>(n - exponent - 1));
    }
    return out;
}

inline std::string Scientific(const char* digits, int n, int exponent) {
    std::string out(1, digits[0]);
    if (n > 1) {
        out += '.';
        out.append(digits + 1, static_cast<std::size_t>(n - 1));
    }
    char e[8];
    std::snprintf(e, sizeof e, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return out + e;
}

template <class T>
inline std::to_chars_result ToChars(char* first, char* last, T value, int format /* 0 plain, 1 fixed, 2 scientific */) {
    std::string text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        char digits[24];
        int exponent = 0;
        const int n = value == 0 ? (digits[0] = '0', digits[1] = '\0', 1) : ShortestDigits(std::fabs(value), digits, exponent);
        const std::string fixed = format == 2 ? std::string() : Fixed(digits, n, exponent);
        const std::string scientific = format == 1 ? std::string() : Scientific(digits, n, exponent);
        text = format == 1 ? fixed : format == 2 ? scientific : fixed.size() <= scientific.size() ? fixed : scientific;
        if (std::signbit(value)) text.insert(text.begin(), '-');
    }
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

template <class T>
inline std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    // strtod needs a terminated string and skips spaces and '+', which from_chars does not.
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') return {first, std::errc::invalid_argument};
    std::string text(first, last);
    // Hexadecimal is not the general format: from_chars reads "0x1p3" as the 0 alone.
    const std::size_t digit = text[0] == '-' ? 1 : 0;
    if (text.size() > digit + 1 && text[digit] == '0' && (text[digit + 1] == 'x' || text[digit + 1] == 'X'))
        text.resize(digit + 1);
    char* end = nullptr;
    errno = 0;
    const double parsed = sizeof(T) == sizeof(float) ? std::strtof(text.c_str(), &end) : std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, std::errc{}};
}

}  // namespace detail

inline std::to_chars_result to_chars(char* first, char* last, double value) { return detail::ToChars(first, last, value, 0); }
inline std::to_chars_result to_chars(char* first, char* last, float value) { return detail::ToChars(first, last, value, 0); }
inline std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format format) {
    return detail::ToChars(first, last, value, format == std::chars_format::fixed ? 1 : format == std::chars_format::scientific ? 2 : 0);
}
inline std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format format) {
    return detail::ToChars(first, last, value, format == std::chars_format::fixed ? 1 : format == std::chars_format::scientific ? 2 : 0);
}
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) { return detail::FromChars(first, last, value); }
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) { return detail::FromChars(first, last, value); }

#endif

}  // namespace ruler::gaps
