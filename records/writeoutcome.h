#pragma once

namespace hv {

// What a save that checks the stored row against the copy its caller loaded
// found. Only Stored wrote anything.
enum class WriteOutcome {
    Stored,  // written; the row as stored is handed back
    Changed, // the row no longer holds the loaded copy: someone saved in between
    Missing, // the row is gone (deleted or archived meanwhile)
    Failed,  // the database refused; the current error says why
};

} // namespace hv
