#pragma once

#include "platform/recordset/recordset.h"

class QComboBox;
class QListWidget;

namespace hv::shell {

// Fills a list control from a code list: cleared first, "*Any*" with item
// data -1 first when asked, then one item per row in list order, its Name as
// text and its ID as item data (Qt::UserRole).
void FillListControl(Recordset *list, QComboBox *control, bool includeAny = false);
void FillListControl(Recordset *list, QListWidget *control, bool includeAny = false);

} // namespace hv::shell
