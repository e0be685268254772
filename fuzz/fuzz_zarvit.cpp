// The zarvit loop against its plain model.
#include "interpreter/loop.h"
#include "loop_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzz_loop(data, size, run_zarvit, model_zarvit);
}
