#pragma once

#include "platform/values/variant.h"

#include <QString>

class QWidget;

namespace hv::gui {
class Desktop;
}

namespace hv::controls {

enum ClickActionConstants : qint16 { Do_nothing = 0, Open_Link = 1, Print_Link = 2 };

// The caption of the hyperlink label's message boxes.
inline constexpr char LibraryTitle[] = "HVcontrols4";

// The hyperlink label's decisions, apart from its widgets: the active area,
// the text colour, which target a press or a call uses, and opening or
// printing through the desktop with the failure's number and message.
class LinkRules
{
public:
    enum class ColorState { Rest, Hover, Used };

    // The label less a band of borderSize along each edge, borders included
    // (all in twips).
    static bool isInActiveArea(double x, double y, double width, double height, double borderSize);
    // The text colour after a mouse move.
    static ColorState stateAfterMove(bool inActiveArea, bool linkUsed);
    static quint32 colorOf(ColorState state, quint32 foreColor, quint32 highlightColor, quint32 usedColor);

    // A press uses LinkTo, or the caption when LinkTo is empty.
    static QString clickTarget(const QString &linkTo, const QString &caption);
    // OpenLink and PrintLink use their argument when given, else LinkTo (never
    // the caption); a Null argument raises the conversion error.
    static QString callTarget(const Variant &myLinkTo, const QString &linkTo);

    // Failure numbers as the shell gives them; above 32 is success.
    static constexpr int Succeeded = 33;
    static constexpr int FileNotFound = 2;
    static constexpr int PathNotFound = 3;
    static constexpr int AccessDenied = 5;
    static constexpr int NoAssociation = 31;

    // The message of a failure number.
    static QString messageOf(int code, bool print);
    // The text of the message box: Error 2: Unable to find file 'Plan.doc'.
    static QString boxText(int code, const QString &message, const QString &target);

    // Opens or prints the target through the desktop (its handler, or `lp`
    // with an argument list; never a shell line) and gives the failure
    // number: a local file that is missing gives 2, one that cannot be read 5,
    // printing what is no local file or a desktop that cannot do it 31.
    static int run(gui::Desktop &desktop, const QString &target, bool print);

    // The whole of ShellLink: nothing for an empty target; a failure shows
    // the message box (unless suppressed) and returns the message.
    static QString shellLink(gui::Desktop &desktop, const QString &target, bool print, bool suppressMessages,
                             QWidget *owner = nullptr);
};

} // namespace hv::controls
