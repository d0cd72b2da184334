#pragma once

#include <QString>

namespace hv::shellfs {

// A special folder's name ("Personal", "Desktop", ..., matched without regard
// to case) turned into its path on this desktop: "Personal" is the XDG
// documents folder. Names without a folder of the file system (printers,
// trash, network, "Drives") and names not in the table give an empty text.
QString specialFolderPath(const QString &name);
// Whether the name is one of the table's.
bool isSpecialFolderName(const QString &name);
// Points a name at another folder (tests); an empty path removes the override.
void setSpecialFolderOverride(const QString &name, const QString &path);

} // namespace hv::shellfs
