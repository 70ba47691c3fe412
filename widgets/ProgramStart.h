#pragma once

#include <QApplication>

#include <memory>

namespace Widgets {

// The application object of a program with windows, named PROGRAM. Where
// no display can be shown on (none named, or one that cannot be opened) it
// prints why, naming the program, and ends the process with status 1
// instead of letting the toolkit abort. Its tooltips show as plain text.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv, const QString& program);

} // namespace Widgets
