#pragma once

#include "platform/runtime/stage.h"
#include "shell/montagerunend.h"

class FormMontage;
struct MainModule;

// One "Create Image" run, FormMontage::CommandGo_Click: the steps in their stages, and the
// failure handling that chooses by stage. A later pass of a comparison or search (montagePass
// 2 or more) skips the reload and the placement; the project pass stops before the capture.
//
// The run keeps no pointer into a window or a store across its yields: each step looks its
// windows up again.
class CreateRun
{
public:
    explicit CreateRun(FormMontage& main);

    MontageRunEnd execute();

private:
    // Where a group of steps leaves the run.
    enum class Flow {
        Next,  // on with the following steps
        Wrap,  // on at the final stage (step 32)
        Ended, // the command ends without the final stage
    };

    Flow steps(); // steps 1 to 31
    void readIncrement();
    Flow reloadSeries();      // steps 5 to 15
    Flow loadPictures();      // steps 12 to 15
    void placeWindows();      // steps 16 to 20
    Flow displayArea();       // step 21
    void captureAndMontage(); // steps 24 to 26
    void wrapUp();            // steps 27 to 31
    void finalStage();        // step 32

    void endWithMessage(const QString& text, int flags, const QString& title);
    void reportGeneric(const std::exception& e);

    FormMontage& m_main;
    MainModule& m_mm;
    Stage m_stage;
    MontageRunEnd m_end = MontageRunEnd::Completed;
    int m_verticalShift = 0;
};
