/*
 * Keeps images in insertion order, with a hash from key to 0-based position, while callers see
 * 1-based indexes and 0 for none. Adding appends and records the new position directly; removing
 * shifts later images, so the whole hash is rebuilt; setKey edits a single entry. A picture whose
 * size differs from the list's square side is scaled before it is stored.
 */
#include "controls/shell/imagelist.h"

namespace hv::controls::shell {

int ImageList::indexOf(const QString &key) const
{
    // An empty key is never put in the hash, so it gives 0 at once.
    if (key.isEmpty())
        return 0;
    const auto it = m_positions.constFind(key);
    // The hash holds 0-based positions, and adding 1 gives the caller's index.
    return it == m_positions.constEnd() ? 0 : *it + 1;
}

void ImageList::reindex()
{
    m_positions.clear();
    m_positions.reserve(m_images.size());
    // Images with an empty key, which setKey allows, stay out of the hash.
    for (int i = 0; i < m_images.size(); ++i)
        if (!m_images[i].key.isEmpty())
            m_positions.insert(m_images[i].key, i);
}

ImageList::Image *ImageList::at(int index)
{
    // Index 1 is the first image; 0, negative indexes and indexes past the end give null.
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
    // An empty key or a key already in use is refused before anything changes.
    if (key.isEmpty() || contains(key))
        return KeyNotUnique;
    QPixmap sized = pixmap;
    // Scaling keeps the shape within the square: with side 16, a 32×16 picture becomes 16×8.
    if (sized.width() != m_side || sized.height() != m_side)
        sized = sized.scaled(m_side, m_side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The size before the append is the 0-based position the new image will have.
    m_positions.insert(key, int(m_images.size()));
    m_images.append({key, sized, tag});
    return 0;
}

int ImageList::remove(const QVariant &keyOrIndex)
{
    int index = 0;
    // A string is taken as a key and anything else as a 1-based index. An unknown key gives 0,
    // which at() rejects.
    if (keyOrIndex.typeId() == QMetaType::QString)
        index = indexOf(keyOrIndex.toString());
    else
        index = keyOrIndex.toInt();
    if (!at(index))
        return ElementNotFound;
    m_images.removeAt(index - 1);
    // The images after it move up one place.
    reindex();
    return 0;
}

bool ImageList::removeTagged(const QString &tag)
{
    // Compared case-insensitively, so tags that differ only in letter case are removed together.
    const auto removed = m_images.removeIf([&](const Image &image) { return image.tag.compare(tag, Qt::CaseInsensitive) == 0; });
    if (removed > 0)
        reindex();
    return removed > 0;
}

bool ImageList::setKey(int index, const QString &key)
{
    Image *image = at(index);
    if (!image)
        return false;
    const int holder = indexOf(key);
    // A key held by another image refuses the change; the image's own key, or a free key, passes.
    if (holder > 0 && holder != index)
        return false;
    // The old key is removed from the hash only while it points at this image.
    if (m_positions.value(image->key, -1) == index - 1)
        m_positions.remove(image->key);
    image->key = key;
    if (!key.isEmpty())
        m_positions.insert(key, index - 1);
    return true;
}

} // namespace hv::controls::shell
