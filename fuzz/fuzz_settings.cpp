// The settings file: any bytes as "Quorvix.ini". Every key is read and converted as start-up
// and the windows convert it; then one key (chosen by the input) is written, and it must read
// back as written while every other key reads as before.

#include "fuzz/fuzzsupport.h"
#include "shell/preferencesettings.h"
#include "shell/settingsfile.h"
#include "shell/settingskeys.h"

#include <QStringList>
#include <cmath>

namespace {

QStringList allKeys()
{
    using namespace SettingsKeys;
    QStringList keys;
    for (const char* k : {kMontageMethod, kIncrement, kOriginatingImage, kLoadImages, kTargetColor,
                          kShortcut, kRightMouse, kAutoSmooth, kEdgeFactor, kFocusFactor,
                          kDiffFactor, kEdgeFactor2, kFirstFile})
        keys << QString::fromLatin1(k);
    for (int p = 0; p < kRecentFileCount; ++p)
        keys << recentFileKey(p);
    return keys;
}

void convertAll(const SettingsFile& settings)
{
    PreferenceSettings prefs;
    readPreferenceSettings([&](const QString& key) { return settings.read(key); }, prefs);
    FUZZ_CHECK(std::isfinite(prefs.edgeFactor) && std::isfinite(prefs.focusFactor) &&
               std::isfinite(prefs.edgefactor2));
    FUZZ_CHECK(prefs.explorerMenu == 0 || prefs.explorerMenu == 1);
    const int method =
        StoredValue::toMethodIndex(settings.read(QLatin1String(SettingsKeys::kMontageMethod)));
    FUZZ_CHECK(method >= 0 && method <= 6);
    const float colour = settings.readTargetColor();
    FUZZ_CHECK(colour >= 0.0f && colour < 16777216.0f);
    (void)settings.readNumber(QLatin1String(SettingsKeys::kLoadImages));
    (void)StoredValue::toInt16(settings.read(QLatin1String(SettingsKeys::kOriginatingImage)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QStringList keys = allKeys();
    static const QString path = fuzz::scratchPath("Quorvix.ini");
    fuzz::writeBytes(path, data, size);
    const SettingsFile settings(path);

    QStringList before;
    for (const QString& key : keys) {
        int copied = -1;
        const QString value = settings.read(key, &copied);
        FUZZ_CHECK(copied >= 0 && copied < SettingsKeys::bufferSizeFor(key));
        FUZZ_CHECK(!value.contains(QChar(0)));
        before << value;
    }
    convertAll(settings);

    // One key, chosen by the input, gets a value that the program could write.
    const qsizetype chosen = size == 0 ? 0 : data[0] % keys.size();
    const QString written =
        size > 1 && (data[1] & 1) ? QStringLiteral("/pics/a 1.jpg") : QStringLiteral("-12.5");
    FUZZ_CHECK(settings.write(keys[chosen], written));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString after = settings.read(keys[i]);
        if (i == chosen)
            FUZZ_CHECK(after == written);
        else
            FUZZ_CHECK(after == before[i]);
    }
    convertAll(settings);
    return 0;
}
