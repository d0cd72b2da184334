// Draws counter values through its own data object and prints them, one a
// line: run twice at once, it shows whether concurrent callers collide.
// Given a project as well, it adds that many minutes to it instead and prints
// "S key" for each stored and "F" for each refused: a refused write's key is
// never used again.
#include "data/datarules.h"
#include "records/minuterecord.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5)
        return 2;
    hv::data::DataRules rules;
    QTextStream out(stdout);
    const int count = args[2].toInt();
    if (args.size() == 4) {
        for (int i = 0; i < count; ++i)
            out << rules.GetUniqueID(args[1], args[3]) << '\n';
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        hv::MinuteRecord item;
        item.ProjectID = args[4].toInt();
        item.Name = args[3];
        hv::MinuteRecord stored;
        if (rules.PutMinuteIfUnchanged(args[1], item, hv::MinuteRecord(), stored) == hv::WriteOutcome::Stored)
            out << "S " << stored.MinuteID << '\n';
        else
            out << "F\n";
    }
    return 0;
}
