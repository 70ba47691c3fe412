/*
 * Renders one of the station's SVG pictures from the program's resources into a transparent square
 * pixmap, and registers those resources first on every call.
 */
#include "WindowPictures.h"

#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be initialised by name, outside any
// namespace.
static void initStationWindowsResources()
{
    Q_INIT_RESOURCE(StationWindows);
}

namespace Station {

void registerWindowPictures()
{
    // The resources are initialised once per process, however often this is called.
    static const bool initialised = [] {
        initStationWindowsResources();
        return true;
    }();
    Q_UNUSED(initialised);
}

QPixmap windowPicture(WindowPicture picture, int size, qreal devicePixelRatio)
{
    registerWindowPictures();

    const char* name = "";
    switch (picture) {
    case WindowPicture::NextArrow:
        name = "next";
        break;
    case WindowPicture::NextLocked:
        name = "next-locked";
        break;
    case WindowPicture::Check:
        name = "check";
        break;
    case WindowPicture::Cross:
        name = "cross";
        break;
    case WindowPicture::SolNo:
        name = "sad";
        break;
    case WindowPicture::SolOk:
        name = "smile";
        break;
    }
    QSvgRenderer renderer(QStringLiteral(":/station/pictures/%1.svg").arg(QLatin1String(name)));
    // Sized in device pixels: a size of 24 at ratio 1.5 makes a 36-pixel pixmap, which shows as 24
    // logical pixels once the ratio is set below.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    // A new pixmap's contents are undefined, so it is cleared before the SVG is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace Station
