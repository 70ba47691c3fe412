#pragma once

#include <QPixmap>

namespace Station {

// The station's own pictures (drawn from SVG files in the program's
// resources).
enum class WindowPicture
{
    NextArrow,  // the Next button while Next is offered
    NextLocked, // the Next button while it is withdrawn: a grey cross
    Check,      // a selected variant: a green tick
    Cross,      // a variant not selected: a red cross
    SolNo,      // a right variant the pupil missed: a sad face
    SolOk,      // a right variant the pupil chose: a smiling face
};

// Makes the pictures reachable by their resource names (":/station/...")
// for forms that name them; safe to call again.
void registerWindowPictures();

// PICTURE drawn SIZE pixels square for a screen of DEVICE_PIXEL_RATIO.
QPixmap windowPicture(WindowPicture picture, int size, qreal devicePixelRatio = 1.0);

} // namespace Station
