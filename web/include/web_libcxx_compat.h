// The browser build's C++ library (emscripten 3.1.6) lacks a few C++20 pieces the app uses;
// this header, included ahead of every source of the browser build, adds them:
// - std::bit_cast (the compiler has the builtin);
// - std::atomic<std::shared_ptr<T>>, guarded by a mutex (the browser build has one thread);
// - std::to_chars and std::from_chars for floating point (it has the integer forms only), with the standard's
// results: the shortest text that reads back as the same value, fixed or scientific (the
// shorter, fixed on a tie) unless a format is asked for, and parsing that accepts no leading
// '+' or space.
#pragma once
#ifdef __cplusplus
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

namespace std {
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_atomic_shared_ptr)
template <class T>
class atomic<shared_ptr<T>> {
public:
    atomic() noexcept = default;
    atomic(shared_ptr<T> value) noexcept : value_(std::move(value)) {}
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;
    void operator=(shared_ptr<T> value) noexcept { store(std::move(value)); }
    operator shared_ptr<T>() const noexcept { return load(); }

    bool is_lock_free() const noexcept { return false; }
    void store(shared_ptr<T> value, memory_order = memory_order_seq_cst) noexcept {
        lock_guard lock(mutex_);
        value_.swap(value);
    }
    shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept {
        lock_guard lock(mutex_);
        return value_;
    }
    shared_ptr<T> exchange(shared_ptr<T> value, memory_order = memory_order_seq_cst) noexcept {
        lock_guard lock(mutex_);
        value_.swap(value);
        return value;
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        lock_guard lock(mutex_);
        if (value_ == expected && !value_.owner_before(expected) && !expected.owner_before(value_)) {
            value_.swap(desired);
            return true;
        }
        expected = value_;
        return false;
    }

private:
    mutable mutex mutex_;
    shared_ptr<T> value_;
};
#endif
}  // namespace std

namespace ruler_web_chars {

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

}  // namespace ruler_web_chars

namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) { return ruler_web_chars::ToChars(first, last, value, 0); }
inline to_chars_result to_chars(char* first, char* last, float value) { return ruler_web_chars::ToChars(first, last, value, 0); }
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return ruler_web_chars::ToChars(first, last, value, format == chars_format::fixed ? 1 : format == chars_format::scientific ? 2 : 0);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return ruler_web_chars::ToChars(first, last, value, format == chars_format::fixed ? 1 : format == chars_format::scientific ? 2 : 0);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) { return ruler_web_chars::FromChars(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, float& value) { return ruler_web_chars::FromChars(first, last, value); }
}  // namespace std
#endif
