// Draws counter values through its own data object and prints them, one a
// line: run twice at once, it shows whether concurrent callers collide.
#include "data/datarules.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    hv::data::DataRules rules;
    QTextStream out(stdout);
    const int count = args[2].toInt();
    for (int i = 0; i < count; ++i)
        out << rules.GetUniqueID(args[1], args[3]) << '\n';
    return 0;
}
