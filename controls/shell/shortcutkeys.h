#pragma once

#include <QtGlobal>

namespace hv::controls::shell {

// The commands the shell controls run when a key comes up.
enum class ShortcutCommand { None, Open, Delete, DeleteForGood, Copy, Paste, Cut, Rename, Refresh };

// The command of a key code with a shift state (1 Shift, 2 Ctrl): Enter
// opens, Delete deletes (for good with Shift), Ctrl+C/V/X copy, paste and
// cut, F2 renames, F5 refreshes.
ShortcutCommand shortcutCommand(qint16 keyCode, qint16 shift);

} // namespace hv::controls::shell
