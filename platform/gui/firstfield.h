#pragma once

class QWidget;

namespace hv::gui {

// The first field inside area, in Tab order, that the keyboard can reach (shown, enabled, taking Tab), or nullptr.
QWidget *firstField(QWidget *area);
// Puts the focus there, its text selected, so that a window opens with typing going into its first field (in place
// of a pre-filled text), never onto a button that the first key would press. False when area has no such field.
bool focusFirstField(QWidget *area);

} // namespace hv::gui
