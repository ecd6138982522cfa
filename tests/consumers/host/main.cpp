// Links the framework and the toolkit as a host's game would; it opens no window.
#include "app/Guides.h"
#include "audio/AudioStream.h"
#include "math/Vector.h"

#include <cstdio>

int main() {
    zqut_Guides guides;
    zq_AudioStream music;
    const zq_Vector axis(1, 0, 0);
    std::printf("%d grid cells, %g long axis, music %s\n", guides.gridCount,
                axis.length() * guides.gridScale * guides.gridCount,
                music.hasSource() ? "playing" : "silent");
    return 0;
}
