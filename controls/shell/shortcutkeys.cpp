/*
 * Maps a key code and a shift state to a ShortcutCommand; any code not listed gives None.
 */
#include "controls/shell/shortcutkeys.h"

namespace hv::controls::shell {

ShortcutCommand shortcutCommand(qint16 keyCode, qint16 shift)
{
    switch (keyCode) {
    case 13:
        return ShortcutCommand::Open;
    case 46:
        // Only a shift of exactly 1 gives DeleteForGood; any other value gives plain Delete.
        return shift == 1 ? ShortcutCommand::DeleteForGood : ShortcutCommand::Delete;
    case 67:
        // An exact match on 2, so a shift of 0 or 3 gives None; the next two cases work the same
        // way.
        return shift == 2 ? ShortcutCommand::Copy : ShortcutCommand::None;
    case 86:
        return shift == 2 ? ShortcutCommand::Paste : ShortcutCommand::None;
    case 88:
        return shift == 2 ? ShortcutCommand::Cut : ShortcutCommand::None;
    case 113:
        return ShortcutCommand::Rename;
    case 116:
        return ShortcutCommand::Refresh;
    default:
        return ShortcutCommand::None;
    }
}

} // namespace hv::controls::shell
