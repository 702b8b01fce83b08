// Whether a block plays in a given pass of its pattern: always, on chosen passes of
// every n, or by a percentage decided by a hash of the pass, so that the same pass
// always gives the same answer and the editors can show it.
#pragma once

#include "ui/model/Pattern.h"

#include <cstdint>

namespace vantrel
{

/** True when a block with this chance field, start tick and mode plays in the pass. [any thread] */
bool blockPlaysInPass(std::int32_t chance, int startTick, int mode, std::int64_t pass) noexcept;

} // namespace vantrel
