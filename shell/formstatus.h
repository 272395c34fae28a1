#pragma once

#include "platform/forms/form.h"

class QLabel;

// The offset status strip: a borderless window along the bottom of the main window with one
// line listing the target-marker centre of every visible source picture. No code of its own.
class FormStatus : public Form
{
    Q_OBJECT
public:
    FormStatus();
    ~FormStatus() override;

    static QString designCaption(); // empty: the strip has no title bar

    QLabel* LabelStatus = nullptr; // plain text, sizes itself to its text

    // Sets the label's text and sizes the label to it.
    void setStatusText(const QString& text);
    QString statusText() const;
    // The label's height in twips (one line of its font).
    double labelHeightTwips() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
