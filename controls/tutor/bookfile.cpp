/*
 * Converts tutor books between a StoryBoard and a binary file: a header followed by pageCount page
 * records, each field in a fixed order through binaryfile's Reader and Writer. encode and decode
 * work in memory; read and write add name resolution, the MaxBookBytes bound and store
 * bookkeeping. Page lists are indexed from 1, and slot 0 is never stored. Every failure comes back
 * as a BookFileFailure carrying an action prefix, an error number and a description.
 */
#include "controls/tutor/bookfile.h"

#include "platform/binaryfile/binaryfile.h"
#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <dlfcn.h>

namespace hv::controls {

namespace {

const QString OpeningAction = QStringLiteral("Opening book file. ");
const QString ReadingAction = QStringLiteral("Reading book file. ");
const QString SavingAction = QStringLiteral("Saving book file. ");

constexpr qint16 BadRecordNumber = 63;

BookFileFailure failure(const QString &action, qint32 number, const QString &description = {})
{
    // An empty description falls back to the standard text for the number.
    return BookFileFailure{action, qint16(number), description.isEmpty() ? errorDescription(number) : description};
}

QString tooLarge()
{
    return QStringLiteral("The book is larger than the %1 bytes a book may hold").arg(BookFile::MaxBookBytes);
}

qint16 boolean(bool value)
{
    // True is stored as -1 and false as 0; on reading, any nonzero value counts as true.
    return value ? -1 : 0;
}

bool writeText(binaryfile::Writer &w, const QString &text)
{
    return w.text16(text);
}

bool readHeader(binaryfile::Reader &r, BookHeader &h)
{
    qint16 allowExit = 0, allowMovePage = 0, allowNext = 0, allowPrevious = 0;
    quint32 linkColor = 0;
    // Stops at the first field that fails to read, leaving later fields at their defaults. The
    // flags are still set from whatever was read.
    const bool ok = r.text16(h.bookName) && r.text16(h.bookDescription) && r.i32(h.pageIndex)
                    && r.i32(h.pageCount) && r.i16(h.pageFirst) && r.i16(h.pageLast) && r.i16(h.autoPlay)
                    && r.i16(allowExit) && r.i16(allowMovePage) && r.i16(allowNext) && r.i16(allowPrevious)
                    && r.u32(linkColor) && r.text16(h.fontName) && r.f32(h.fontSize);
    h.allowExit = allowExit != 0;
    h.allowMovePage = allowMovePage != 0;
    h.allowNext = allowNext != 0;
    h.allowPrevious = allowPrevious != 0;
    h.linkColor = linkColor;
    return ok;
}

// A page read part-way keeps what it read; the rest stays blank.
void readPage(binaryfile::Reader &r, PageRecord &p)
{
    qint16 visible = 0;
    // The result is discarded; decode checks r.ok() before each further page instead.
    static_cast<void>(r.text16(p.title) && r.text16(p.textRtf) && r.f32(p.pageX1) && r.f32(p.pageY1) && r.f32(p.pageX2)
        && r.f32(p.pageY2) && r.u32(p.foreColor) && r.u32(p.backColor) && r.i16(p.pointer)
        && r.i16(p.pointerEffect) && r.u32(p.pointerColor) && r.i16(p.pointerFlash) && r.u32(p.pointerFlashColor)
        && r.f32(p.pointerSize) && r.f32(p.pointerX) && r.f32(p.pointerY) && r.f32(p.pointerStartX)
        && r.f32(p.pointerStartY) && r.text16(p.questionText) && r.i16(p.questionValue) && r.i16(visible));
    p.questionVisible = visible != 0;
}

} // namespace

QString BookFileFailure::message() const
{
    // The action ends in ". ", so a message reads like "Error 75 Saving book file. No file name".
    return QStringLiteral("Error ") + QString::number(number) + QLatin1Char(' ') + action + description;
}

std::optional<QByteArray> BookFile::encode(const BookHeader &h, const QList<PageRecord> &pages,
                                           BookFileFailure *fail)
{
    binaryfile::Writer w;
    // Only text writes are checked. Once one fails, ok stays false and the loop below writes no
    // further pages.
    bool ok = writeText(w, h.bookName) && writeText(w, h.bookDescription);
    w.i32(h.pageIndex);
    w.i32(h.pageCount);
    w.i16(h.pageFirst);
    w.i16(h.pageLast);
    w.i16(h.autoPlay);
    w.i16(boolean(h.allowExit));
    w.i16(boolean(h.allowMovePage));
    w.i16(boolean(h.allowNext));
    w.i16(boolean(h.allowPrevious));
    w.u32(h.linkColor);
    ok = ok && writeText(w, h.fontName);
    w.f32(h.fontSize);
    // Pages run from 1 to pageCount, skipping slot 0, and the loop also stops at the end of pages,
    // whichever comes first.
    for (qint32 i = 1; ok && i <= h.pageCount && i < pages.size(); ++i) {
        const PageRecord &p = pages[i];
        ok = writeText(w, p.title) && writeText(w, p.textRtf);
        w.f32(p.pageX1);
        w.f32(p.pageY1);
        w.f32(p.pageX2);
        w.f32(p.pageY2);
        w.u32(p.foreColor);
        w.u32(p.backColor);
        w.i16(p.pointer);
        w.i16(p.pointerEffect);
        w.u32(p.pointerColor);
        w.i16(p.pointerFlash);
        w.u32(p.pointerFlashColor);
        w.f32(p.pointerSize);
        w.f32(p.pointerX);
        w.f32(p.pointerY);
        w.f32(p.pointerStartX);
        w.f32(p.pointerStartY);
        ok = ok && writeText(w, p.questionText);
        w.i16(p.questionValue);
        w.i16(boolean(p.questionVisible));
    }
    if (!ok) {
        if (fail)
            *fail = failure(SavingAction, errnum::Overflow,
                            QStringLiteral("A text is longer than the 65535 bytes a book file can hold"));
        return std::nullopt;
    }
    // A book that could not be read back is not written.
    if (w.data().size() > MaxBookBytes) {
        if (fail)
            *fail = failure(SavingAction, errnum::Overflow, tooLarge());
        return std::nullopt;
    }
    return w.data();
}

std::optional<BookFileFailure> BookFile::decode(QByteArrayView data, BookHeader &header, QList<PageRecord> &pages)
{
    binaryfile::Reader r(data);
    BookHeader h;
    if (!readHeader(r, h))
        return failure(ReadingAction, 62);
    // Checked before the list is sized from pageCount, so a corrupt count never drives the
    // allocation.
    if (h.pageCount < 1 || h.pageCount > MaxPages)
        return failure(ReadingAction, BadRecordNumber,
                       QStringLiteral("The book claims %1 pages; a book holds 1 to %2").arg(h.pageCount).arg(MaxPages));
    // pageCount + 1 entries, with entry 0 left blank so page numbers index the list directly.
    QList<PageRecord> read(qsizetype(h.pageCount) + 1);
    // A short file still succeeds: pages after the point where the reader fails keep their
    // defaults.
    for (qint32 i = 1; i <= h.pageCount && r.ok(); ++i)
        readPage(r, read[i]);
    // The outputs are assigned only on success; on failure the caller's header and pages are
    // untouched.
    header = h;
    pages = std::move(read);
    return std::nullopt;
}

std::optional<BookFileFailure> BookFile::read(StoryBoard &store, const QString &name)
{
    if (name.isEmpty())
        return failure(OpeningAction, errnum::FileNotFound);
    // At most MaxBookBytes are read, and truncated reports that the file held more.
    const binaryfile::BoundedRead file = binaryfile::readRegularFile(resolveForReading(name), MaxBookBytes);
    switch (file.status) {
    case binaryfile::BoundedRead::Status::Ok:
        break;
    case binaryfile::BoundedRead::Status::Missing:
        return failure(OpeningAction, errnum::FileNotFound);
    case binaryfile::BoundedRead::Status::NotRegular:
        return failure(OpeningAction, 75);
    case binaryfile::BoundedRead::Status::Failed:
        return failure(ReadingAction, 75, file.error);
    }
    if (file.truncated)
        return failure(ReadingAction, BadRecordNumber, tooLarge());
    const QByteArray &data = file.data;
    BookHeader header;
    QList<PageRecord> pages;
    // On a decode failure the store is left as it was.
    if (auto fail = decode(data, header, pages))
        return fail;
    store.header = header;
    store.pages = std::move(pages);
    // The indices from the file go through store.clampPageIndex only after the new pages are
    // installed.
    store.clampPageIndex(store.header.pageIndex);
    store.clampPageIndex(store.header.pageFirst);
    store.clampPageIndex(store.header.pageLast);
    store.filename = name;
    store.loadCurrentPage();
    return std::nullopt;
}

std::optional<BookFileFailure> BookFile::write(StoryBoard &store, const QString &name)
{
    // The shown page is stored back first, before any check, so encoding sees its current state.
    store.storeCurrentPage();
    if (name.isEmpty())
        return failure(SavingAction, 75, QStringLiteral("No file name"));
    BookFileFailure fail;
    const auto data = encode(store.header, store.pages, &fail);
    if (!data)
        return fail;
    const QString path = resolveForWriting(name);
    // Only bare names resolve into the user folder, so only then is that folder created; a path
    // given in full must already have its folder.
    if (isBareName(name))
        QDir().mkpath(userBookFolder());
    QString error;
    if (!binaryfile::writeAtomically(path, *data, &error))
        return failure(SavingAction, 75, error);
    return std::nullopt;
}

bool BookFile::isBareName(const QString &name)
{
    // "intro.bk" is bare; "books/intro.bk", "." and ".." are not.
    return !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

QString BookFile::resolveForReading(const QString &name)
{
    if (name.isEmpty() || !isBareName(name))
        return name;
    const QString mine = QDir(userBookFolder()).filePath(name);
    // A user copy wins over a shipped book of the same name. The shipped path is returned even if
    // nothing is there, and the read then reports the file missing.
    if (QFileInfo::exists(mine))
        return mine;
    return QDir(shippedBookFolder()).filePath(name);
}

QString BookFile::resolveForWriting(const QString &name)
{
    if (name.isEmpty() || !isBareName(name))
        return name;
    // Writes never go to the shipped folder.
    return QDir(userBookFolder()).filePath(name);
}

QString BookFile::userBookFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Halvenor"));
}

QString BookFile::shippedBookFolder()
{
    // The environment variable, when set, overrides the binary's own folder.
    const QString configured = qEnvironmentVariable("HV_BOOK_DIR");
    if (!configured.isEmpty())
        return configured;
    Dl_info info{};
    // dladdr on one of this code's own functions names the binary holding it, and that binary's
    // folder is used. When neither source answers, the result is an empty string.
    if (dladdr(reinterpret_cast<const void *>(&BookFile::shippedBookFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

} // namespace hv::controls
