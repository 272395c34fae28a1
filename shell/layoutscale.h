#pragma once

#include <QString>

class Form;
struct ScreenInfo;

// The windows were laid out for 1024 x 768 pixels at 15 twips per pixel. Two factors keep
// each window and control at the share of the screen it has on that design screen; within
// 20 pixels of the design size only the twips-per-pixel difference is applied.
struct ScreenScale
{
    double x = 1.0;
    double y = 1.0;
};

// The factors for `screen`, or for the size a "RESOLUTION<width>X<height>" switch in
// `switches` names (any case). A switch is taken only when both sizes lie between 100 and
// 100000 pixels; otherwise the real screen counts.
ScreenScale screenScaleFor(const QString& switches, const ScreenInfo& screen);

// Scales a window's font, position and size and those of its controls (those inside frames
// too, relative to their frame). "TextIncrement" sizes with its font; "Label1" and
// "LabelSmooth" keep their size.
void scaleForm(Form& form, const ScreenScale& scale);
