#pragma once
// Numbers with a fixed count of decimals ("0.00", "0.0000") in the running locale, written
// without touching the heap, for labels that change on every frame of a drag. The text is
// the one the shared number formatting gives: the locale's digits, decimal separator and
// minus sign are learned from it once, and the rounding follows its rule (half away from
// zero on the shortest decimal form of the value). Where the learned symbols cannot
// reproduce the shared text, every call goes to the shared formatting instead.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ruler::scale {

class FixedNumberText {
public:
    // Longest text written; longer ones (huge values) come out empty.
    static constexpr std::size_t kCapacity = 96;

    // Learns the locale's symbols when the running locale differs from the one learned
    // (allocates; call where a mode opens, not per frame). Format learns on first use.
    static void Learn();
    // Whether the learned symbols are in use (false: every call is the shared formatting).
    static bool IsExact();

    // Formats |value| or value with `decimals` decimals (0..8) into this object's buffer;
    // the view is valid until the next call on this object.
    std::string_view Format(double value, int decimals);

private:
    std::array<char, kCapacity> buffer_{};
};

}  // namespace ruler::scale
