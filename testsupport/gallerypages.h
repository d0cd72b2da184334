#pragma once
// One check for a folder's gallery pages: each page builds, its picture is
// written (into HV_GALLERY_OUT when set, for a person to look at) and is at
// least the given size. `extra` runs on each built page for a folder's own checks.

#include "platform/gui/gallery.h"

#include <QSize>

#include <functional>

class QWidget;

namespace hv::test {

void expectGalleryPagesPaint(qsizetype expectedPages, QSize minimum,
                             const std::function<void(const gui::GalleryPage &, QWidget *)> &extra = {});

} // namespace hv::test
