// libFuzzer target: text as an enemy formation file.
#include "battle/EnemyFormation.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fmfuzz::QuietStart();
    EnemyFormation f;
    if (f.Parse(fmfuzz::Text(data, size), "fuzz")) {
        if (f.size() < 1 || f.size() > EnemyFormation::kMaxSize) __builtin_trap();
        (void)f.UnitCount();
        for (int r = -1; r <= f.size(); ++r)
            for (int c = -1; c <= f.size(); ++c) (void)f.At(r, c);
    } else if (f.size() != 0) {
        __builtin_trap();  // a refused file leaves no formation behind
    }
    return 0;
}
