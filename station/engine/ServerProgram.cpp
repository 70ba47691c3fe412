/*
 * Finds the Scorehall executable, first in the station's folder and then on the search path, and
 * starts it detached, without arguments.
 */
#include "ServerProgram.h"

#include <QProcess>
#include <QStandardPaths>

namespace Station {

bool startServerProgram(const QString& folder)
{
    const QString name = QStringLiteral("Scorehall");
    QString program = QStandardPaths::findExecutable(name, {folder});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(name);
    return !program.isEmpty() && QProcess::startDetached(program, {});
}

} // namespace Station
