#pragma once
// What each platform file gives the rest of the engine: PlatformDesktop.cpp (Linux desktops:
// fontconfig, Xlib) or PlatformBrowser.cpp (a page in a browser), chosen by the build.
#include <functional>

namespace engine::platform {

// The desktop's resolution in dots per inch as its settings publish it (X11's Xft.dpi);
// 0 when there is none.
float DesktopDpi();
// True where the page owns the frame loop: Application::Run then hands it each frame.
bool PageRunsFrames();
// Runs `frame` once for every frame the page draws; does not return to its caller.
void RunEachPageFrame(std::function<void()> frame);
// The stored files changed (the options were saved): the platform makes them last.
void StoredFilesChanged();

}  // namespace engine::platform
