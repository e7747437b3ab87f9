#pragma once
// The player's own background picture through the system's file dialog (a page's), where
// the game's picker does not browse folders. The chosen copy is looked at as the picker
// looks at a file: a picture it can show becomes the background, and the copy kept before
// goes; one it cannot show is refused in the picker's own words, its copy goes, and the
// background stays as it was.
#include "engine/Platform.h"

namespace qel {

// True when the system's dialog opened (its answer comes in a later frame); false where
// the game's own picker is the way.
bool ChoosePictureWithSystemDialog();

// What becomes of a copy the dialog made (tests hand in their own files).
void TakeChosenPicture(const engine::ChosenPicture& picture);

}  // namespace qel
