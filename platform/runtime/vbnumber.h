#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>

// Numbers as the original runtime treats them. Conversions to integers round halves to
// even and raise VbError 6 (Overflow) out of range; no locale is ever consulted.

// Rounds to the nearest whole number, halves to even, whatever rounding mode the FPU was
// left in (std::nearbyint follows that mode). No range check; NaN stays NaN.
double roundHalfEven(double v);

std::int16_t cint(double v);  // 16-bit Integer
std::int32_t clng(double v);  // 32-bit Long
std::uint8_t cbyte(double v); // 0..255
float csng(double v);         // Single; Overflow beyond its range

// Strict conversion of a text to a number (CInt("abc") fails with 13 Type mismatch).
double cdblStrict(QStringView text);

// The number at the start of the text: blanks ignored, "." the only decimal point, an
// optional exponent; 0 when there is none.
double val(QStringView text);

// Plain form: digits with "-" when negative, no blank. Sign-position form: a leading
// blank when not negative. Doubles print with up to 15 significant digits, Singles 7.
QString plainForm(std::int64_t v);
QString plainForm(double v);
QString plainFormSingle(float v);
QString signForm(std::int64_t v);
QString signForm(double v);
QString signFormSingle(float v);

// Integer callers (Integer and Long holders) pick these instead of an ambiguous choice.
inline QString plainForm(int v)
{
    return plainForm(static_cast<std::int64_t>(v));
}
inline QString signForm(int v)
{
    return signForm(static_cast<std::int64_t>(v));
}
inline QString plainForm(unsigned v)
{
    return plainForm(static_cast<std::int64_t>(v));
}
inline QString signForm(unsigned v)
{
    return signForm(static_cast<std::int64_t>(v));
}
// A Single prints as a Single (7 digits), not as the double it would promote to.
inline QString plainForm(float v)
{
    return plainFormSingle(v);
}
inline QString signForm(float v)
{
    return signFormSingle(v);
}
