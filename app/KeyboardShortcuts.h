#pragma once
// The keys that work in every scene, as on GNOME and KDE: Esc is Back, Ctrl+Q quits
// (saving as closing the window does), F11 switches full screen, Ctrl+N starts a new game,
// Ctrl+Z takes a move back. Each key presses the scene's own button for it, so a key does
// exactly what that button does. While a message box is open it answers the keys itself.
#include "engine/GameObject.h"

namespace qel {

class KeyboardShortcuts : public engine::ComponentOf<KeyboardShortcuts, engine::Behaviour> {
public:
    void Update() override;
    // Creates the one object that carries the shortcuts across scene loads.
    static void Install();

private:
    void PressPending();
    // A button to press once it shows (Ctrl+N on the board goes back to the menu first).
    std::string pending_;
    int pendingFrames_ = 0;
};

}  // namespace qel
