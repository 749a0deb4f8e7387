#include "console/power_of_ten.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int largestExactPower = 18;

constexpr std::array<std::uint64_t, largestExactPower + 1> exactPowers = [] {
    std::array<std::uint64_t, largestExactPower + 1> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

Working largePowerOfTen(int exponent) {
    return correctlyRoundedExp2(Working(exponent) * binaryLogarithmOfTen());
}

// The number reader asks for powers up to 10^324 at most. Each is worked
// out once, when first asked for: the exact power of two is the costly step.
constexpr int largestKeptPower = 324;

class LargePowers {
public:
    Working get(int exponent) {
        const auto index = static_cast<std::size_t>(exponent);
        if (!known_[index]) {
            powers_[index] = largePowerOfTen(exponent);
            known_[index] = true;
        }
        return powers_[index];
    }

private:
    std::array<Working, largestKeptPower + 1> powers_{};
    std::bitset<largestKeptPower + 1> known_{};
};

} // namespace

Working binaryLogarithmOfTen() {
    static const Working logarithm = correctlyRoundedLog2(10);
    return logarithm;
}

Working powerOfTen(int exponent) {
    if (exponent <= largestExactPower) {
        return exactPowers[static_cast<std::size_t>(exponent)];
    }
    if (exponent > largestKeptPower) {
        return largePowerOfTen(exponent);
    }
    // One thread reads numbers; the table needs no lock.
    static LargePowers powers;
    return powers.get(exponent);
}
