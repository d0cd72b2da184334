#pragma once

#include <QStringList>

class QWidget;

namespace hv::test {

// The visible widgets of a window that lie, wholly or in part, outside their
// parent where the parent cannot scroll them into view; each as
// "class objectName at x,y wxh in parent". Empty when the window is whole.
QStringList cutOffWidgets(const QWidget *window);

} // namespace hv::test
