#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringView>

#include <functional>

namespace Server {

// What the page layout needs to know of a font on the output device, in
// device pixels.
struct TextMetrics
{
    // The height of a line's text.
    int textHeight = 0;
    int averageCharWidth = 0;
    // The advance of a piece of text.
    std::function<int(QStringView)> width;
};

// A piece of text drawn at (x, y), the top-left corner of its text, on a
// page counted from 0; coordinates are relative to the printable area.
struct TextRun
{
    int page = 0;
    int x = 0;
    int y = 0;
    QString text;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Lays out TEXT, lines separated by "\r\n" or "\n", on pages whose
// printable area is PAGE, the way a printer's text channel does:
// - lines are placed from the top-left corner of the printable area, each
//   below the previous one by its text height plus two device pixels;
// - a line wider than the page goes on on the next line, broken after the
//   last character that fits (at least one character goes on each line);
// - a tab advances to the next multiple of eight average character widths;
// - a new page begins when the next line would come within two text
//   heights of the bottom edge.
// An empty line takes its room but gives no run.
QList<TextRun> layOutText(const QString& text, const TextMetrics& metrics, QSize page);

} // namespace Server
