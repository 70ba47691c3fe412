// Shows a statistics file through the real open verb, for
// open_verb_on_x.sh: a program on a display, as the station is.
//
//   open_verb_probe STATISTICS_FILE
#include <widgets/OpenVerb.h>
#include <widgets/ProgramStart.h>

int main(int argc, char** argv)
{
    const auto app = Widgets::createApplication(argc, argv, QStringLiteral("open_verb_probe"));
    if (argc != 2)
        return 2;
    Widgets::showStatistics(QString::fromLocal8Bit(argv[1]));
    return 0;
}
