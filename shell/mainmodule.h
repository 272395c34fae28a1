#pragma once

#include "engine/offsettable.h"
#include "shell/commandline.h"
#include "shell/preferencesettings.h"

#include <QString>
#include <array>
#include <cstdint>

// The main module: the state that start-up prepares and every window and command shares.
// There is one instance, reached through mainModule(); windows keep no shared state of
// their own. The pixel stores live in the engine, the window tables in output/.
struct MainModule
{
    // Program folder (the executable's folder), always ending in "/".
    QString appFolder;

    // Window metrics in pixels and the pixel-to-twip factor, read once at start-up.
    std::int16_t captionHeight = 0;
    std::int16_t dlgFrameHeight = 0;
    std::int16_t frameHeight = 0; // also the width of a sizing side border
    std::int16_t menuHeight = 0;
    std::int16_t twipsPerPixel = 15;

    // Reads the window metrics and the screen's twips per pixel (rounded) into the fields
    // above; start-up does this once.
    void takeWindowMetrics();

    // Layout factors against the 1024 x 768 design screen; set once at start-up.
    double screenScaleX = 1.0;
    double screenScaleY = 1.0;

    // The command line as start-up parsed it; emptied when its file does not exist.
    CommandLine commandLine;

    // Load flags and run state.
    bool silentLoad = true;      // a missing first file is passed over until the first load ends
    bool loadOnActivate = true;  // the main window's first activation loads the series
    bool projectLoading = false; // the next montage run reloads the series only
    bool evaluating = false;     // an increment search is running
    std::int16_t montagePass = 0;
    std::int16_t incrementSize = 0;
    std::array<bool, 7> methodFlags{};

    // Target-marker drag, shared by all source windows; dragX -999 means no drag.
    std::int16_t dragX = -999;
    std::int16_t dragY = 0;

    // The loaded series (the first-file box and the source windows' captions hold the rest).
    std::int16_t imageCount = 0;
    std::int16_t seriesBase = 0;
    QString imageFileName;
    QString firstFileName;
    float montageWidth = 0.0f;
    float montageHeight = 0.0f;

    // Offset table: per source slot the centre of the outer target circle, with the
    // extremes and the display-area origin.
    OffsetTable offsets;

    // Texts: the main montage's properties, one per extra montage window, the save target.
    QString propertiesString;
    std::array<QString, 11> propertiesStrings;
    QString saveFileName;

    // Best result of a comparison or search.
    float bestScore = 32000.0f;
    std::int16_t bestIncrement = 0;
    std::int16_t bestMethod = 0;

    // The preferences held in memory.
    PreferenceSettings prefs;
};

MainModule& mainModule();

// Back to the state before start-up (tests start each case from here).
void resetMainModule();
