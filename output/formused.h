#pragma once

#include "platform/forms/form.h"

class QLabel;

// An originating-image window: the dominant-image map as white text on red. The main one
// and the extra ones of the method comparison (paired by slot with the montage windows).
class FormUsed : public Form
{
    Q_OBJECT
public:
    FormUsed();
    ~FormUsed() override;

    static QString designCaption(); // " Dominant image used for the Montage"

    QLabel* LabelUsed = nullptr; // plain text, sizes itself to its text

    // Sets the label's text and sizes the label to it.
    void setLabelText(const QString& text);
    // Height in pixels of the label's text in the window's font; one line when it is empty.
    int labelTextHeight() const;

    void formActivate() override; // Form_GotFocus: it has no control that takes the focus

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};
