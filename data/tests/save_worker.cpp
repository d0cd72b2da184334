// Saves one project and one minute over and over through the guarded write,
// as a person would who reloads and saves again when told of another save:
// worker 0 counts up the project's BaselineWork and the minute's Name, worker
// 1 its ActualWork and Who. Prints the saves stored and the saves refused and
// tried again. Run twice at once, it shows whether any stored save was lost.
#include "data/datarules.h"
#include "records/recordarray.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr int kMaxRetries = 100000;

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString dsn = args[1];
    const bool first = args[2] == u"0";
    const int count = args[3].toInt();
    hv::data::DataRules rules;
    int stored = 0;
    int refused = 0;
    const auto save = [&](const auto &attempt) {
        for (;;) {
            const hv::WriteOutcome outcome = attempt();
            if (outcome == hv::WriteOutcome::Stored)
                return ++stored, true;
            if (outcome == hv::WriteOutcome::Missing || ++refused > kMaxRetries)
                return false;
        }
    };
    for (int i = 0; i < count; ++i) {
        const bool projectSaved = save([&] {
            const hv::Variant read = rules.GetProject(dsn, QStringLiteral("1"));
            const hv::ProjectRecord loaded = *read.recordAs<hv::ProjectRecord>();
            hv::ProjectRecord mine = loaded;
            (first ? mine.BaselineWork : mine.ActualWork) += 1;
            hv::ProjectRecord after;
            return rules.PutProjectIfUnchanged(dsn, mine, loaded, after);
        });
        const bool minuteSaved = save([&] {
            const hv::MinuteRecord loaded = hv::RecordArray<hv::MinuteRecord>::fromVariant(rules.GetProjectMinutes(dsn, 1))[1];
            hv::MinuteRecord mine = loaded;
            QString &field = first ? mine.Name : mine.Who;
            field = QString::number(field.toInt() + 1);
            hv::MinuteRecord after;
            return rules.PutMinuteIfUnchanged(dsn, mine, loaded, after);
        });
        if (!projectSaved || !minuteSaved)
            return 3;
    }
    QTextStream(stdout) << stored << ' ' << refused << '\n';
    return 0;
}
