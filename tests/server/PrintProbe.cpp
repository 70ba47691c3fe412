// Prints a text file's records through the server's printer destination,
// for print_on_cups.sh: lists the printers the printing system has, one a
// line, then prints.
//
//   print_probe PRINTER TEXT_FILE
// Exits 0 when the records were printed, 1 when printing failed.
#include <server/windows/RecordPrinter.h>
#include <widgets/ProgramStart.h>

#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    const auto app = Widgets::createApplication(argc, argv, QStringLiteral("print_probe"));
    if (argc != 3)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QTextStream out(stdout);
    for (const QString& name : Server::printerNames())
        out << name << '\n';
    out.flush();
    return Server::printRecords(QString::fromLocal8Bit(argv[1]), QString::fromUtf8(file.readAll()))
               ? 0
               : 1;
}
