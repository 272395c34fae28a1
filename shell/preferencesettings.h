#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// The settings that live in memory while the program runs. Read once at start-up and
// written back by the preferences window's OK.
struct PreferenceSettings
{
    std::int16_t showOriginatingImage = 0; // "Originating image"
    std::int16_t autoSmooth = 0;           // "autoSmooth"
    std::int16_t makeShortcut = 0;         // "shortcut": only exactly 1 renews the shortcut
    std::int16_t explorerMenu = 0;         // "rightmouse", 0 or 1
    float edgeFactor = 0.0f;               // "edgeFactor" / 100
    float focusFactor = 0.0f;              // "focusFactor" / 100
    std::int16_t diffFactor = 0;           // "diffFactor"
    float edgefactor2 = 0.0f;              // "edgefactor2" / 10
};

// Conversions of a stored text to its holder. A hand-edited value outside a holder's range
// never stops the program: 16-bit holders are clamped, singles are kept finite.
namespace StoredValue {

// The numeric value of a stored text. Never throws: a number past the range of a double
// reads as the infinity of its sign.
double number(const QString& text);

std::int16_t toInt16(const QString& text); // numeric value, halves to even, clamped
std::int16_t toFlag(const QString& text);  // as toInt16, then anything but 0 is 1
float toSingle(const QString& text, double divisor);
int toMethodIndex(const QString& text);   // 0..6; anything else gives 0
float toTargetColor(const QString& text); // rounded, taken modulo 2^24

} // namespace StoredValue

// Fills the holders from the keys, in the start-up order: "autoSmooth", "edgeFactor",
// "focusFactor", "diffFactor", "edgefactor2", "shortcut", "rightmouse". read returns a
// key's stored text.
void readPreferenceSettings(const std::function<QString(const QString& key)>& read,
                            PreferenceSettings& into);
