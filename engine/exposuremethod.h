#pragma once

#include <QString>
#include <array>

// The seven exposure methods; the index is the method menu item's index, the value of the
// setting "Montage method" and the number in the properties text.
enum class ExposureMethod : int {
    ColorSpaceFocus3D = 0,
    AbsoluteColorDifference = 1,
    AverageColorDifference = 2,
    LinearColorFocus = 3,
    PreferenceRedFocus = 4,
    PreferenceGreenFocus = 5,
    PreferenceBlueFocus = 6,
};

constexpr int kExposureMethodCount = 7;

// "3D Color Space Focus" ... "Preference Blue Focus"; empty text outside 0 to 6.
QString exposureMethodCaption(int index);

// A copy of the seven method check marks, taken at the start of each montage run.
using MethodFlags = std::array<bool, kExposureMethodCount>;

// Flags with only the given method set.
inline MethodFlags methodFlagsFor(int method)
{
    MethodFlags flags{};
    if (method >= 0 && method < kExposureMethodCount)
        flags[static_cast<std::size_t>(method)] = true;
    return flags;
}

// The first method whose flag is set, or -1 when none is.
inline int firstMethod(const MethodFlags& flags) noexcept
{
    for (int k = 0; k < kExposureMethodCount; ++k)
        if (flags[static_cast<std::size_t>(k)])
            return k;
    return -1;
}

// The score of a pixel of red r, green g and blue b (0 to 255) under a method 0 to 6;
// higher is better.
inline int methodScore(int method, int r, int g, int b) noexcept
{
    auto absDiff = [](int a, int c) { return a > c ? a - c : c - a; };
    auto midTone = [](int v) { return v <= 136 ? v : 255 - v; };
    switch (method) {
    case 0:
        return -((136 - r) * (136 - r) + (136 - g) * (136 - g) + (136 - b) * (136 - b));
    case 1: {
        int best = absDiff(r, b);
        if (absDiff(r, g) > best)
            best = absDiff(r, g);
        if (absDiff(g, b) > best)
            best = absDiff(g, b);
        return best;
    }
    case 2:
        return absDiff(r, b) + absDiff(r, g) + absDiff(b, g);
    case 3: {
        const int s = r + g + b;
        return s < 765 - s ? s : 765 - s;
    }
    case 4:
        return midTone(r);
    case 5:
        return midTone(g);
    case 6:
        return midTone(b);
    default:
        return 0;
    }
}
