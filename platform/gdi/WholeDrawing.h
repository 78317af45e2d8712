#pragma once
// A drawing into an image of its own, run whole on one thread. The toolkit's
// raster painter splits every fill of more than about a hundred spans among
// the threads of its pool unless it already runs on one of them; on the small
// images the program draws (icons, control faces) the split, the wake-ups and
// the waits cost far more processor time than the fills themselves.
#include <functional>

namespace whole_drawing {

// Whether fills drawn on the calling thread are drawn there, whole (true on
// a thread of the painter's pool).
bool FillsWhole();

// Runs ADraw on a thread of that pool while the caller waits, so its fills
// are never split; where fills are whole already, or no thread of the pool
// is free, it runs on the calling thread (it never waits behind other work).
// What ADraw raises reaches the caller. ADraw must draw only into images no
// other thread uses meanwhile and must not wait for the calling thread.
void Run(const std::function<void()>& ADraw);

}  // namespace whole_drawing
