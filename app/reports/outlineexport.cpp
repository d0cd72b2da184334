#include "app/reports/outlineexport.h"

#include "app/session/result.h"
#include "app/reports/projectoutline.h"

#include "platform/gui/desktop.h"
#include "platform/schedule/schedulewriter.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>

namespace hv::reports {

QString OutlineExport::ExportOutlineToMSProject(const RecordArray<ProjectSummaryRecord> &projects, QWidget *parent)
{
    gui::Desktop &desktop = gui::Desktop::current();
    const QStringList chosen = desktop.choose(
        parent, {gui::FileRequest::SaveFile, QStringLiteral("Export to Microsoft Project"),
                 QDir::home().filePath(ProjectOutline::suggestedFileName()),
                 QStringLiteral("Microsoft Project XML (*.xml);;All files (*)")});
    if (chosen.isEmpty())
        return {};
    QString path = chosen.first();
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xml");
    const auto written =
        session::trapped([&] { ScheduleWriter::write(path, ProjectOutline::build(projects, desktop.now())); });
    if (written.failed()) {
        gui::Desktop::message(written.description, gui::Buttons::Ok, gui::Icon::Critical,
                              QStringLiteral("Export to Microsoft Project"), parent);
        return {};
    }
    desktop.open(path);
    return path;
}

} // namespace hv::reports
