#pragma once

#include <memory>

namespace hv::shell {
class MainWindow;
class ProgramState;
class ProgramWindows;
}
namespace hv::templates {
class TemplateContext;
}

namespace hv::details {

class DetailsContext;
class ProjectWindow;

// The main program's windows joined up: the project window gets the shell's
// shared routines (rights, document files, history graph, pickers, the list,
// the refresh dialog, the one report window), and the list, the template
// window and the report window get the project window and its document
// editor. Lives as long as the main window.
class ProgramWiring
{
public:
    ProgramWiring(shell::ProgramState &state, shell::MainWindow &main, shell::ProgramWindows &windows,
                  templates::TemplateContext &templates);
    ~ProgramWiring();

    DetailsContext &context() { return *m_context; }
    // The one project window, made at its first use and kept (hidden when closed).
    ProjectWindow &projectWindow();

private:
    void wireDetailsHooks();

    shell::ProgramState &m_state;
    shell::MainWindow &m_main;
    shell::ProgramWindows &m_windows;
    std::unique_ptr<DetailsContext> m_context;
    ProjectWindow *m_details = nullptr;
};

} // namespace hv::details
