/*
 * Converts between numbers and text and narrows doubles to smaller types, reporting failures by
 * throwing VbError. The integer conversions share one rounding and range check. Both text parsers,
 * the strict one and the lenient one, use the same decimal scanner and radix reader and differ in
 * what they do with characters left over. Printing goes through one formatter whose digit count
 * depends on the type. No state is kept between calls.
 */
#include "platform/runtime/vbnumber.h"

#include "platform/runtime/vberror.h"

#include <cfloat>
#include <cmath>
#include <limits>

double roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    double r = std::floor(v);
    const double diff = v - r;
    // The floor is the lower neighbour for negatives too: 2.5 has floor 2, which is even, and
    // stays 2; -2.5 has floor -3, which is odd, and goes up to -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0))
        r += 1.0;
    return r;
}

namespace {

// Refuses anything that does not land inside [lo, hi] once rounded.
double roundedInRange(double v, double lo, double hi)
{
    if (std::isnan(v))
        throw VbError(kErrOverflow);
    const double r = roundHalfEven(v);
    // The range is tested after rounding, so -32768.5 rounds to -32768 and fits an Integer, while
    // 32767.5 rounds to 32768 and overflows. Infinities pass the rounding unchanged and are
    // refused here.
    if (!(r >= lo && r <= hi))
        throw VbError(kErrOverflow);
    return r;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int d = -1;
    if (u >= u'0' && u <= u'9')
        d = u - u'0';
    else if (u >= u'a' && u <= u'f')
        d = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        d = u - u'A' + 10;
    return d < radix ? d : -1;
}

// "&H1F" and "&O17": 16-bit when the digits fit in 16 bits, 32-bit otherwise, both read as
// two's complement ("&HFFFF" is -1), as the original runtime does.
double radixNumber(QStringView digits, int radix)
{
    std::uint64_t acc = 0;
    for (QChar c : digits) {
        // Callers pass checked digits only; the -1 that digitValue gives for a bad one would turn
        // into a huge unsigned value here.
        acc = acc * static_cast<unsigned>(radix) + static_cast<unsigned>(digitValue(c, radix));
        // Testing after each digit keeps the 64-bit accumulator from wrapping, however long the
        // text is.
        if (acc > 0xFFFFFFFFull)
            throw VbError(kErrOverflow);
    }
    // The value decides the width, not the digit count: "&H8000" gives -32768 and "&H10000" gives
    // 65536. No digits at all give 0.
    if (acc <= 0xFFFF)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(acc));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
}

// Scans a decimal number from a text that holds no blanks. Returns the count of characters
// used (0 when no digit was found) and the value in *out.
qsizetype scanDecimal(QStringView s, double* out)
{
    QByteArray ascii; // ASCII copy for the C-locale conversion below
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ascii.append(static_cast<char>(s[i++].unicode()));
    qsizetype mantissaDigits = 0;
    // isDigit() also accepts digits of other scripts, which would not survive the cast to char;
    // the bound of 128 keeps them out.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        ascii.append(static_cast<char>(s[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == u'.') {
        ascii.append('.');
        ++i;
        while (i < s.size() && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
            ascii.append(static_cast<char>(s[i++].unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    qsizetype used = i;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        QByteArray exp("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp.append(static_cast<char>(s[j++].unicode()));
        const qsizetype expStart = j;
        while (j < s.size() && s[j].unicode() >= u'0' && s[j].unicode() <= u'9')
            exp.append(static_cast<char>(s[j++].unicode()));
        // An exponent mark without digits is left unused: for "12e" the count is 2, so val()
        // returns 12 and cdblStrict() refuses the text.
        if (j > expStart) {
            ascii.append(exp);
            used = j;
        }
    }
    bool ok = false;
    // QByteArray::toDouble always uses the C locale.
    const double v = ascii.toDouble(&ok);
    if (!ok || std::isinf(v))
        throw VbError(kErrOverflow);
    *out = v;
    return used;
}

QString withoutBlanks(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s.append(c);
    return s;
}

QString formDouble(double v, int digits)
{
    if (v == 0.0)
        return QStringLiteral("0"); // no "-0"
    // C-locale 'G' gives the original's "1E+15" and "1E-05" and drops trailing zeros.
    return QString::number(v, 'G', digits);
}

} // namespace

std::int16_t cint(double v)
{
    return static_cast<std::int16_t>(roundedInRange(v, -32768.0, 32767.0));
}

std::int32_t clng(double v)
{
    return static_cast<std::int32_t>(roundedInRange(v, -2147483648.0, 2147483647.0));
}

std::uint8_t cbyte(double v)
{
    return static_cast<std::uint8_t>(roundedInRange(v, 0.0, 255.0));
}

float csng(double v)
{
    if (std::isnan(v))
        throw VbError(kErrOverflow);
    // Values from here on would round to infinity: 2^128 - 2^103 is halfway past FLT_MAX.
    constexpr double kLimit = 340282356779733661637539395458142568448.0;
    if (std::fabs(v) >= kLimit)
        throw VbError(kErrOverflow);
    return static_cast<float>(v);
}

double cdblStrict(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        throw VbError(kErrTypeMismatch);
    if (t.size() > 2 && t[0] == u'&' &&
        (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        const int radix = (t[1] == u'H' || t[1] == u'h') ? 16 : 8;
        const QStringView digits = t.mid(2);
        // The digits are checked before radixNumber() runs, so a bad one is a type mismatch even
        // where the value would also overflow.
        for (QChar c : digits)
            if (digitValue(c, radix) < 0)
                throw VbError(kErrTypeMismatch);
        return radixNumber(digits, radix);
    }
    double v = 0.0;
    const qsizetype used = scanDecimal(t, &v);
    // Leftover characters are an error here: "12abc" uses 2 of 5 characters and fails, where val()
    // returns 12.
    if (used == 0 || used != t.size())
        throw VbError(kErrTypeMismatch);
    return v;
}

double val(QStringView text)
{
    // Blanks go from the whole text, not just its ends, so "1 2" reads as 12.
    const QString s = withoutBlanks(text);
    if (s.size() >= 2 && s[0] == u'&') {
        int radix = 0;
        if (s[1] == u'H' || s[1] == u'h')
            radix = 16;
        else if (s[1] == u'O' || s[1] == u'o')
            radix = 8;
        if (radix != 0) {
            qsizetype end = 2;
            while (end < s.size() && digitValue(s[end], radix) >= 0)
                ++end;
            // Scanning stops at the first character that is no digit of the radix: "&HFFxyz" reads
            // FF and gives 255.
            return radixNumber(QStringView(s).mid(2, end - 2), radix);
        }
    }
    double v = 0.0;
    if (scanDecimal(s, &v) == 0)
        return 0.0;
    return v;
}

QString plainForm(std::int64_t v)
{
    return QString::number(v);
}

QString plainForm(double v)
{
    return formDouble(v, 15);
}

QString plainFormSingle(float v)
{
    // Seven digits hide the noise of widening: 0.1f becomes about 0.10000000149 as a double and
    // prints as 0.1.
    return formDouble(static_cast<double>(v), 7);
}

QString signForm(std::int64_t v)
{
    return v < 0 ? plainForm(v) : QLatin1Char(' ') + plainForm(v);
}

QString signForm(double v)
{
    return v < 0 ? plainForm(v) : QLatin1Char(' ') + plainForm(v);
}

QString signFormSingle(float v)
{
    return v < 0 ? plainFormSingle(v) : QLatin1Char(' ') + plainFormSingle(v);
}
