#pragma once

#include "controls/tutor/storyboard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace hv::controls {

// A failed read or write of a book file, as the control reports it.
struct BookFileFailure
{
    QString action; // "Opening book file. ", "Reading book file. ", "Saving book file. "
    qint16 number = 0;
    QString description;

    // "Error ", the number, a space, the action and the description.
    QString message() const;
};

// The book file: the header, then exactly pageCount page records, little
// endian, each text a 16-bit length and Windows-1252 bytes. No signature.
class BookFile
{
public:
    static constexpr qint32 MaxPages = 32767;
    // The bytes a book may hold: far more text than any tutorial shows, and
    // a read book takes twice as much memory (its texts as UTF-16). The
    // format itself would allow some 6.4 GB.
    static constexpr qint64 MaxBookBytes = 64 * 1024 * 1024;

    // The file's bytes; nullopt (and `failure` set) when a text is too long
    // for its 16-bit length.
    static std::optional<QByteArray> encode(const BookHeader &header, const QList<PageRecord> &pages,
                                            BookFileFailure *failure = nullptr);
    // Reads a whole book into `header` and `pages` (pages 1..pageCount, page
    // 0 blank). A file that ends within the pages leaves the rest blank; a
    // short header or a page count outside 1..32767 fails.
    static std::optional<BookFileFailure> decode(QByteArrayView data, BookHeader &header,
                                                 QList<PageRecord> &pages);

    // Reads the book into the store, which changes only when the whole book
    // was read: the page indexes are then brought within the pages, the
    // working copy becomes the page on show, and the store's file name
    // becomes `name`. Only a regular file of at most MaxBookBytes is read.
    static std::optional<BookFileFailure> read(StoryBoard &store, const QString &name);
    // Writes the store's book (after the working copy went back to its page)
    // to a temporary file renamed over the book. The store's file name stays.
    static std::optional<BookFileFailure> write(StoryBoard &store, const QString &name);

    // A bare name (no folder) is looked up in the user's data folder, then in
    // the folder of shipped books; a path is taken as it is.
    static QString resolveForReading(const QString &name);
    // A bare name is written to the user's data folder.
    static QString resolveForWriting(const QString &name);
    static bool isBareName(const QString &name);
    // $XDG_DATA_HOME/Halvenor.
    static QString userBookFolder();
    // $HV_BOOK_DIR, else the folder that holds the control library.
    static QString shippedBookFolder();
};

} // namespace hv::controls
