#pragma once
// An editor's save of an item it loaded: written only while the stored row
// still holds what the editor loaded, so a save by another user meanwhile is
// asked about (overwrite, or keep theirs) and a removed item may be stored
// anew. The minute and document editors ask the same questions.

#include "platform/gui/desktop.h"
#include "records/writeoutcome.h"

#include <QString>

namespace hv::details {

struct GuardedSaveTexts
{
    QString failed;   // "The ... could not be saved."
    QString removed;  // the "store it as new" question
    QString modified; // the "overwrite those changes" question
};

enum class GuardedSave {
    Saved,      // `record` is the row as stored
    KeptTheirs, // declined to overwrite: `stored` is the other user's row
    NotSaved,   // refused, failed, or declined to store a removed item anew
};

// `put(record, asLoaded, stored)` makes the guarded write and returns a
// session result of a WriteOutcome; `clearKey(record)` makes it a new item.
template <typename Record, typename Put, typename ClearKey>
GuardedSave saveGuarded(Record &record, Record asLoaded, Record &stored, const GuardedSaveTexts &texts, Put put,
                        ClearKey clearKey)
{
    const QString title = QStringLiteral("Corvena");
    for (;;) {
        auto outcome = put(record, asLoaded, stored);
        if (outcome.failed() || outcome.value == WriteOutcome::Failed) {
            gui::Desktop::message(texts.failed + QStringLiteral("\r\n") + outcome.errorText(), gui::Buttons::Ok,
                                  gui::Icon::Exclamation, title);
            return GuardedSave::NotSaved;
        }
        if (outcome.value == WriteOutcome::Stored) {
            record = stored;
            return GuardedSave::Saved;
        }
        if (outcome.value == WriteOutcome::Missing) {
            if (gui::Desktop::message(texts.removed, gui::Buttons::YesNo, gui::Icon::Question, title)
                != gui::Answer::Yes)
                return GuardedSave::NotSaved;
            clearKey(record);
            asLoaded = Record();
            continue;
        }
        if (gui::Desktop::message(texts.modified, gui::Buttons::YesNo, gui::Icon::Question, title) != gui::Answer::Yes)
            return GuardedSave::KeptTheirs;
        asLoaded = stored; // overwrite what the question named, and nothing saved after it
    }
}

} // namespace hv::details
