#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>

namespace hv::controls::shell {

// Images of one size under unique keys, addressed by 1-based index or key,
// each with a free tag: the small and large images of the file list. Keys
// are found through a hash, so a list of thousands of images (a folder of
// many extensions) is searched in constant time.
class ImageList
{
public:
    struct Image
    {
        QString key; // changed only through setKey
        QPixmap pixmap;
        QString tag;
    };

    static constexpr int KeyNotUnique = 35602;
    static constexpr int ElementNotFound = 35601;
    static constexpr int InvalidPicture = 481;

    explicit ImageList(int side) : m_side(side) {}

    int side() const { return m_side; }
    int count() const { return int(m_images.size()); }
    bool contains(const QString &key) const { return indexOf(key) > 0; }
    // 1-based; 0 when no image has the key.
    int indexOf(const QString &key) const;
    Image *at(int index);
    const Image *at(int index) const;
    QPixmap pixmap(const QString &key) const;
    // 0, or the error number (an empty or taken key, no picture); the list is then unchanged.
    int add(const QString &key, const QPixmap &pixmap, const QString &tag = {});
    // By key (a String) or 1-based index (a number): 0, or the error number.
    int remove(const QVariant &keyOrIndex);
    // Removes every image tagged so (ignoring case); whether any went.
    bool removeTagged(const QString &tag);
    // Gives an image another key (an image's key changes only here); false
    // for no such image or a key another image holds.
    bool setKey(int index, const QString &key);

private:
    void reindex();

    int m_side;
    QList<Image> m_images;
    QHash<QString, int> m_positions; // key to 0-based position

};

} // namespace hv::controls::shell
