#pragma once

#include "records/projectrecord.h"
#include "platform/values/variant.h"

#include <QString>

namespace hv::reports {

// The project fields a wizard step may write, by the lower-case names the
// steps' Field column uses. A name outside the table changes nothing.
class AnswerTargets
{
public:
    // The ProjectRecord field a target name writes (blanks around it and
    // letter case ignored); empty when the name writes nothing.
    static QString fieldFor(const QString &target);
    // Every target name, in the table's order.
    static QStringList names();
    // Whether "INCREMENT" and "NEXT" act on the target.
    static bool steps(const QString &target);

    // Writes the value into the target's field with the field's conversion.
    // Raises (13, 6, 94) when the value does not convert; the field then
    // keeps its value.
    static void SetProjectField(ProjectRecord &project, const QString &target, const Variant &value);
    // Raises the target's field by one, but not above limit (a field already
    // above it drops to it). Other targets are left alone.
    static void NextFieldValue(ProjectRecord &project, const QString &target, double limit);
};

} // namespace hv::reports
