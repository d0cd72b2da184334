#include "app/shell/startup.h"

#include "app/session/result.h"
#include "app/shell/logon/logonwindow.h"
#include "app/shell/programstate.h"

#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"

namespace hv::shell {

Startup::Outcome Startup::IniData(ProgramState &state, LogonWindow &logon, QWidget *parent,
                                  const std::function<void()> &loadHidden)
{
    const Variant status = logon.TryToLogon(state.ThisUserRecord, state.ThisDatabase, state.ThisServer);
    const auto loggedOn = session::trapped([&] { return !status.isEmpty() && !status.isNull() && cbool(status); });
    if (loggedOn.failed() || !loggedOn.value || !state.ThisUserRecord)
        return Outcome::LogonEnded;

    gui::BusyPointer busy;
    state.takeUserRecord();
    state.OptionsRead();
    if (!state.CreateBusinessObjectAndLists(parent))
        return Outcome::NoBusinessObject;
    if (loadHidden)
        loadHidden();
    return Outcome::Running;
}

} // namespace hv::shell
