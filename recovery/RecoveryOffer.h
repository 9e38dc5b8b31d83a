// The offer at start: when runs that did not end normally left recovery copies, one dialog
// lists them (through Prompts, so tests answer it). Recover opens each chosen page as a
// changed page with its path and encoding (one never saved as a new untitled page), Discard
// deletes the chosen copies; closing the dialog deletes nothing, and the next start asks again.
// A copy that cannot be read is named and kept. With no copies left behind nothing is shown.
#pragma once

class RecoveryCopies;
class RecoveryPages;
class RecoveryStore;

// Recovered pages open among pages, and copies keeps theirs. Returns whether the dialog was
// shown.
bool offerRecovery(RecoveryPages& pages, RecoveryStore& store, RecoveryCopies& copies);
