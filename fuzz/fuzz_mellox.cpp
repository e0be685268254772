// The mellox loop against its plain model.
#include "fixedpath/loop.h"
#include "loop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzz_loop(data, size, run_mellox, model_mellox);
}
