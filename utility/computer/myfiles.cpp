/*
 * Backs the file members of the front. viewFile hands a checked name to the desktop's open or
 * print action and words failures through viewFileError. convertToNetworkPath hands a name back
 * unchanged. formatInMB scales a byte count to a unit and formats it.
 */
#include "utility/computer/myfiles.h"

#include "platform/gui/desktop.h"
#include "platform/values/conversion.h"
#include "platform/values/format.h"
#include "platform/values/operators.h"

#include <QFileInfo>

namespace hv::utility::files {

namespace {

// The shell's numbers for the failures told apart.
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

} // namespace

// Codes 2 and 3 both read as a missing file, 31 as no associated program, and any other code gets
// the general message. Example: (31, "a.txt") gives "Error 31: No application associated with file
// 'a.txt'".
QString viewFileError(int code, const QString &filename)
{
    QString message;
    if (code == kNoAssociation)
        message = QStringLiteral("No application associated with file");
    else if (code == 2 || code == 3)
        message = QStringLiteral("Unable to find file");
    else
        message = QStringLiteral("Unable to view file");
    return QStringLiteral("Error %1: %2 '%3'").arg(code).arg(message, filename);
}

Variant viewFile(const Variant &filename, const Variant &windowHandle, const Variant &printIt)
{
    const QString name = cstr(filename);
    if (name.isEmpty())
        return Variant();
    // Only an argument equal to true prints; a missing one opens.
    const bool print = !printIt.isMissing() && isTrue(eq(printIt, Variant(true)));
    // A folder or an absent path fails here as not found, before the desktop is asked.
    if (!QFileInfo(name).isFile())
        return Variant(viewFileError(kFileNotFound, name));
    gui::Desktop &desktop = gui::Desktop::current();
    // The desktop answers only yes or no, so every refusal is reported as no associated program.
    const bool done = print ? desktop.print(name) : desktop.open(name);
    return Variant(done ? QString() : viewFileError(kNoAssociation, name));
}

Variant convertToNetworkPath(const QString &filename)
{
    return Variant(filename);
}

QString formatInMB(const Variant &value, const Variant &scale, const Variant &decimalPlaces)
{
    // Only the first letter counts, in any case, so "mega" is M. A missing scale means M, and any
    // other letter leaves bytes with divisor 1.
    const QString letter = scale.isMissing() ? QStringLiteral("M") : cstr(scale).left(1).toUpper();
    double divisor = 1;
    QString unit = QStringLiteral("B");
    if (letter == u"K") {
        divisor = 1024.0;
        unit = QStringLiteral("KB");
    } else if (letter == u"M") {
        divisor = 1048576.0;
        unit = QStringLiteral("MB");
    } else if (letter == u"G") {
        divisor = 1073741824.0;
        unit = QStringLiteral("GB");
    } else if (letter == u"T") {
        divisor = 1099511627776.0;
        unit = QStringLiteral("TB");
    }
    QString pattern = QStringLiteral("0");
    if (!decimalPlaces.isMissing()) {
        // Zero or negative places keep the pattern "0", a whole number.
        const qint16 places = cint(decimalPlaces);
        if (places > 0)
            pattern += u'.' + QString(places, u'0');
    }
    // Null counts as zero bytes. Example: 1572864 at scale "M" with 2 places is 1.5 over pattern
    // "0.00", followed by " MB".
    const double bytes = value.isNull() ? 0.0 : cdbl(value);
    return format(Variant(bytes / divisor), pattern) + u' ' + unit;
}

} // namespace hv::utility::files
