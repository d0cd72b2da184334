#include "datatier/counterrule.h"

#include "platform/values/conversion.h"
#include "platform/values/error.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

namespace hv {

namespace {
constexpr int kAttempts = 200;
}

qint32 CounterRule::draw(const QString &uniqueName, const std::function<bool(const std::shared_ptr<Recordset> &)> &open,
                         const std::function<void(const QString &)> &afterStep, qint32 count)
{
    if (count < 1)
        return 0;
    const auto step = [&](const char *name) {
        if (afterStep)
            afterStep(QString::fromLatin1(name));
    };
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        auto rs = std::make_shared<Recordset>();
        const bool opened = open(rs);
        step("Open");
        if (!opened)
            return 0; // the database cannot be reached
        qint32 value = 0;
        const bool set = tryStep([&] {
            if (rs->recordCount() == 0) {
                rs->addNew();
                rs->setValue(QStringLiteral("UniqueName"), Variant(uniqueName));
                rs->setValue(QStringLiteral("UniqueID"), Variant(count));
            } else {
                rs->setValue(QStringLiteral("UniqueID"),
                             Variant(clng(Variant(double(clng(rs->value(QStringLiteral("UniqueID")))) + double(count)))));
            }
            value = rs->value(QStringLiteral("UniqueID")).toLong() - count + 1;
        });
        const bool stored = set && tryStep([&] { rs->update(); });
        step("Update");
        if (stored)
            return value;
        if (!set)
            return 0; // the counter cannot grow (its row is unreadable or at its limit)
        // Another caller stored the counter first: read it again after a short, random pause.
        QThread::usleep(QRandomGenerator::global()->bounded(200u, 2000u + 500u * std::min(attempt, 20)));
    }
    return 0;
}

} // namespace hv
