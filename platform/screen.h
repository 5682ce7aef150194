// The phone's screen as the headless front end keeps it: one RGB565 framebuffer of the configured
// size, written by the form window on the user-interface thread and read by whoever saves it.
//
// Every access holds the screen's lock, so a save taken from another thread (the input script's
// "save", the end of a run) never sees half a copy. Sizes come from MIVO_SCREEN ("WxH") or the
// default 240x320 before the user-interface thread starts; a reconfiguration clears the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mivo::platform {

constexpr int32_t kDefaultScreenWidth = 240;
constexpr int32_t kDefaultScreenHeight = 320;
// Larger screens than this are refused: the framebuffer is a plain vector.
constexpr int32_t kMaxScreenSide = 2048;

// Sets the screen size as it is at orientation 0 and clears it to black (turned by 90 or 270
// degrees the screen is height x width); false (nothing changed) for a size outside
// 1..kMaxScreenSide.
bool ConfigureScreen(int32_t width, int32_t height);
// Turns the screen to 0, 90, 180 or 270 degrees (other angles are ignored): between portrait and
// landscape it swaps width and height and clears to black (the observer hears of a resize);
// a half turn changes nothing here.
void SetScreenOrientation(int32_t degrees);
// Parses "WxH"; false for anything else.
bool ParseScreenSize(const std::string& text, int32_t* width, int32_t* height);
int32_t ScreenWidth();
int32_t ScreenHeight();

// Copies a w x h block of RGB565 rows (stride in bytes) to (x, y) of the screen, clipped to it.
void BlitToScreen(const uint16_t* pixels, int32_t stride, int32_t w, int32_t h, int32_t x, int32_t y);
// Fills a rectangle, clipped to the screen.
void FillScreen(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t pixel);
// A copy of the whole screen, row after row.
std::vector<uint16_t> ScreenPixels();
// The same with the screen's size, taken under one hold of the lock (the size may change between
// two calls otherwise).
std::vector<uint16_t> ScreenSnapshot(int32_t* width, int32_t* height);

// Told of every change of the screen: the rectangle that changed (clipped, never empty), or the
// whole screen with resized set after ConfigureScreen. It runs under the screen's lock, so it must
// not call back into the screen; it only notes the change (the window front end's link sends it
// later). One observer at a time; null removes it. Without one the screen works as before.
using ScreenObserver = void (*)(int32_t x, int32_t y, int32_t w, int32_t h, bool resized);
void SetScreenObserver(ScreenObserver observer);
// Counts the copies made to the screen since the start (tests and the bench read it).
uint64_t ScreenFlushCount();

// Writes the screen as an 8-bit RGB PNG; false with the reason in *error.
bool SaveScreenPng(const std::string& path, std::string* error);
// Encodes RGB565 pixels as an 8-bit RGB PNG (zlib at its default level; deterministic).
std::vector<uint8_t> EncodePng(const uint16_t* pixels, int32_t width, int32_t height);

}  // namespace mivo::platform
