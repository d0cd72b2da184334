#pragma once

#include <QString>

namespace hv::gui {

// Where the export choosers start: the user's documents folder until
// something was exported, then the folder of the last export (while it
// exists), for the rest of the run.
class ExportFolder
{
public:
    static QString folder();
    // The folder with a suggested file name, as a chooser's start.
    static QString startFor(const QString &fileName);
    // Keeps the folder of a file just written.
    static void remember(const QString &writtenFile);
    // Forgets the last export (tests).
    static void reset();
};

} // namespace hv::gui
