// The picture drawn where an image cannot be shown: our own 14 x 16
// drawing of a torn landscape, decoded once for the process.
#include <mutex>

#include "controls/html/LHTML_Renderer.h"

namespace LT {

namespace {

char const gIconBrokenPNG[] =
    "iVBORw0KGgoAAAANSUhEUgAAAA4AAAAQCAIAAACp9tltAAAAbklEQVR42mNoIBowAPGCEx/g6P///yc0NJBFIAiLUlyqsStFVv3rkg0QUUMpsQ4g"
    "4K2oVVFA5NbjBlEH50IYEIRQCpGAK0VTB+RClSJLIBuMbDyKA/A7A6r0PzYAVI3MpYZSNHU4lWKqQyglEgAApxnEWEiBVVcAAAAASUVORK5CYII=";

std::mutex gMutexIconBroken;

LBitmap const& IconLocked() {
  static LBitmap icon;
  static bool made = false;
  if (!made) {
    icon = LBitmap(gIconBrokenPNG);
    made = true;
  }
  return icon;
}

}  // namespace

LBitmap const& GetIconBroken() {
  std::lock_guard<std::mutex> lock(gMutexIconBroken);
  return IconLocked();
}

LSize DrawIconBroken(I_LDC& dc, int x, int y) {
  // Held while drawing too: one image surface read by several threads'
  // surfaces at once is not safe in cairo.
  std::lock_guard<std::mutex> lock(gMutexIconBroken);
  LBitmap const& icon = IconLocked();
  dc.DrawBitmap(icon, x, y);
  return LSize(static_cast<int>(icon.get_Width()), static_cast<int>(icon.get_Height()));
}

}  // namespace LT
