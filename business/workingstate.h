#pragma once

#include "platform/recordset/recordset.h"
#include "platform/values/error.h"

#include <QString>

#include <memory>

namespace hv::business {

// What a refresh and an expert opinion work on: the project's rows, the
// phase list and the database they came from. Filled by RefreshProject and
// GetExpertOpinion and handed to every step; the business object keeps one
// per thread, shared by every business object of that thread.
struct WorkingState
{
    QString databaseName;
    std::shared_ptr<Recordset> phases; // usable rows of ListPhases
    qint32 phaseCount = 0;
    std::shared_ptr<Recordset> project; // one live, editable row of Projects
    std::shared_ptr<Recordset> milestones;
    std::shared_ptr<Recordset> minutes;
    std::shared_ptr<Recordset> documents;

    // The project row; raises 91 when there is none, like any missing object.
    Recordset &projectRow() const
    {
        if (!project)
            raiseError(errnum::ObjectNotSet);
        return *project;
    }
};

} // namespace hv::business
