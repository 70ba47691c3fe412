#pragma once

#include <QByteArray>
#include <QString>

namespace Questions {

// A question's picture as it is stored: the name of its graphic class
// ("TBitmap", "TJPEGImage", "TMetafile"; "TIcon" only from the compiler)
// and the bytes of the image file.
struct TPicture
{
    QString ClassName;
    QByteArray Data;
};

} // namespace Questions
