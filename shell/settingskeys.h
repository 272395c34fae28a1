#pragma once

#include <QString>

// Every key of the settings file, declared once. The names are stored exactly as written
// here (capitals and blanks included); the file matches them regardless of case.
namespace SettingsKeys {

inline constexpr const char* kSection = "preferences";
inline constexpr const char* kFileName = "Quorvix.ini";

inline constexpr const char* kMontageMethod = "Montage method";
inline constexpr const char* kIncrement = "Increment";
inline constexpr const char* kOriginatingImage = "Originating image";
inline constexpr const char* kLoadImages = "Load images";
inline constexpr const char* kTargetColor = "Target color";
inline constexpr const char* kShortcut = "shortcut";
inline constexpr const char* kRightMouse = "rightmouse";
inline constexpr const char* kAutoSmooth = "autoSmooth";
inline constexpr const char* kEdgeFactor = "edgeFactor";
inline constexpr const char* kFocusFactor = "focusFactor";
inline constexpr const char* kDiffFactor = "diffFactor";
inline constexpr const char* kEdgeFactor2 = "edgefactor2";
inline constexpr const char* kFirstFile = "filename";
inline constexpr int kRecentFileCount = 12;

// "recent file 0" .. "recent file 11".
QString recentFileKey(int place);

// Keys that hold paths are read through a buffer long enough for any path; the others keep
// the profile functions' 255 characters.
inline constexpr int kShortBuffer = 255;
inline constexpr int kPathBuffer = 4096;
int bufferSizeFor(const QString& key);

} // namespace SettingsKeys
