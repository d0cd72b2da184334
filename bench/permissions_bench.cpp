// HasPermission with long holdings and requirements (1,000 to 100,000
// tokens, all of them required, in another order and letter case), against
// the floor: going through the two texts name by name, which any answer has
// to do. Goal: 100,000 tokens well under a second, and a time that grows
// with the tokens as the floor's does.
#include "bench/benchdatabase.h"

#include "utility/tokens/permissions.h"

#include <QStringList>

#include <cstdio>

namespace {

struct Texts
{
    QString held, required;
};

const Texts &texts(int tokens)
{
    static std::map<int, Texts> made;
    Texts &t = made[tokens];
    if (t.held.isEmpty()) {
        QStringList held, required;
        for (int i = 0; i < tokens; ++i) {
            held << QStringLiteral("Token%1").arg(i);
            required << QStringLiteral("TOKEN%1").arg(tokens - 1 - i);
        }
        t.held = held.join(u',');
        t.required = required.join(u',');
    }
    return t;
}

void BM_HasPermission(benchmark::State &state)
{
    const Texts &t = texts(int(state.range(0)));
    for (auto _ : state)
        if (!hv::utility::hasPermission(t.held, t.required))
            state.SkipWithError("refused a holding that has every token");
}

void BM_SplitFloor(benchmark::State &state)
{
    const Texts &t = texts(int(state.range(0)));
    for (auto _ : state) {
        qsizetype names = 0;
        for (const QString *text : {&t.held, &t.required})
            for (const QStringView name : QStringView(*text).tokenize(u','))
                names += name.size() > 0;
        benchmark::DoNotOptimize(names);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    for (auto *b : {benchmark::RegisterBenchmark("BM_HasPermission", BM_HasPermission),
                    benchmark::RegisterBenchmark("BM_SplitFloor", BM_SplitFloor)})
        b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QList<std::tuple<QString, QString, double>> checks;
    for (int n : {1000, 10000, 100000})
        checks.append({QStringLiteral("BM_HasPermission/%1").arg(n), QStringLiteral("BM_SplitFloor/%1").arg(n), 0});
    reporter.printRatios(checks);
    const double at100k = reporter.time(QStringLiteral("BM_HasPermission/100000"));
    const double at10k = reporter.time(QStringLiteral("BM_HasPermission/10000"));
    std::printf("HasPermission with 100,000 tokens: %.1f ms (goal: well under a second, <= 250 ms)%s\n", at100k,
                at100k <= 250 ? "" : "  OVER the goal");
    std::printf("growth from 10,000 to 100,000 tokens: %.1f times (linear: about 10)\n", at100k / at10k);
    return at100k <= 250 ? 0 : 1;
}
