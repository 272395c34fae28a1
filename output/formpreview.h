#pragma once

#include "platform/forms/form.h"

class PictureBox;
class QFrame;

// The preview window: a 156 x 156 picture of the montage while it grows, or of the picture
// a "Show Preview of this Picture" command stretched into it.
class FormPreview : public Form
{
    Q_OBJECT
public:
    FormPreview();
    ~FormPreview() override;

    static QString designCaption(); // "Preview"

    static constexpr int kPreviewSide = 156; // the picture inside the sunken border

    QFrame* PicturePreviewFrame = nullptr; // the sunken 2-pixel border around the picture
    PictureBox* PicturePreview = nullptr;

    void formUnload(int& cancel) override; // Form_Unload

protected:
    void applyDesignState() override;

private:
    void centreOnOwnerOnce();

    bool m_placed = false;
};
