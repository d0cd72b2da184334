#include "controls/shell/imagelist.h"

namespace hv::controls::shell {

int ImageList::indexOf(const QString &key) const
{
    if (key.isEmpty())
        return 0;
    for (int i = 0; i < m_images.size(); ++i)
        if (m_images[i].key == key)
            return i + 1;
    return 0;
}

ImageList::Image *ImageList::at(int index)
{
    return index >= 1 && index <= m_images.size() ? &m_images[index - 1] : nullptr;
}

const ImageList::Image *ImageList::at(int index) const
{
    return index >= 1 && index <= m_images.size() ? &m_images[index - 1] : nullptr;
}

QPixmap ImageList::pixmap(const QString &key) const
{
    const Image *image = at(indexOf(key));
    return image ? image->pixmap : QPixmap();
}

int ImageList::add(const QString &key, const QPixmap &pixmap, const QString &tag)
{
    if (pixmap.isNull())
        return InvalidPicture;
    if (key.isEmpty() || contains(key))
        return KeyNotUnique;
    QPixmap sized = pixmap;
    if (sized.width() != m_side || sized.height() != m_side)
        sized = sized.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_images.append({key, sized, tag});
    return 0;
}

int ImageList::remove(const QVariant &keyOrIndex)
{
    int index = 0;
    if (keyOrIndex.typeId() == QMetaType::QString)
        index = indexOf(keyOrIndex.toString());
    else
        index = keyOrIndex.toInt();
    if (!at(index))
        return ElementNotFound;
    m_images.removeAt(index - 1);
    return 0;
}

bool ImageList::removeTagged(const QString &tag)
{
    bool any = false;
    for (int i = int(m_images.size()) - 1; i >= 0; --i)
        if (m_images[i].tag.compare(tag, Qt::CaseInsensitive) == 0) {
            m_images.removeAt(i);
            any = true;
        }
    return any;
}

} // namespace hv::controls::shell
