#pragma once

#include "platform/forms/form.h"
#include "platform/runtime/vberror.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class GIF;
class PictureBox;
class QCheckBox;
class QFrame;
class QPushButton;

// The small borderless window that carries out a GIF save: as soon as it is shown it writes
// the picture of the window it was given with the GIF writer, drawing a blue bar along its
// strip as the writer reports progress, tells the user the file was created and closes
// itself. A failed save shows nothing here and closes the window; the save routine reports it.
class FormGIF : public Form
{
    Q_OBJECT
public:
    // `source` is the window whose PictureFile is saved (gifForm), `target` the path chosen
    // in the save dialog (saveFileName), both fixed for this save.
    FormGIF(Form& source, QString target);
    ~FormGIF() override;

    // --- controls ------------------------------------------------------------------------
    QFrame* Picture2Frame = nullptr; // the sunken 2-pixel border of the strip
    PictureBox* Picture2 = nullptr;  // the progress strip, light grey
    QCheckBox* Check1 = nullptr;     // "Save transparent", below the client area
    QPushButton* Command1 = nullptr; // below the client area; its click is the save

    // --- event handlers --------------------------------------------------------------------
    void Form_Activate(); // the whole save; runs once per show
    void Command1_Click();
    void cGif_Progress(int Percents);

    // How the save ended: nothing when it succeeded (or has not run), else the failure.
    const std::optional<VbError>& failure() const { return m_failure; }
    bool saved() const { return m_saved; }
    // The width of the last bar drawn, in twips (0 before any progress).
    int barWidthTwips() const { return m_barTwips; }

    // The bar for a percentage of a strip of that width, rounded half to even.
    static int barWidthFor(int percents, double stripWidthTwips);

    static constexpr double kStripWidthTwips = 4125;
    static constexpr double kStripHeightTwips = 375;

private:
    QPointer<Form> m_source;
    QString m_target;
    std::unique_ptr<GIF> cGif;
    std::optional<VbError> m_failure;
    bool m_saved = false;
    bool m_activated = false;
    int m_barTwips = 0;
};
