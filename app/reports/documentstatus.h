#pragma once

#include <QString>

namespace hv::reports {

// The document status a file has: 1 missing, 2 empty, 3 on this machine, 4 on a network share.
qint32 documentFileStatus(const QString &fileName);

} // namespace hv::reports
